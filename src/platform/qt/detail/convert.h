#pragma once
// Conversions between the window models and Qt: twips and pixels (15 twips per pixel, the
// platform's 96 dots per inch), colours, fonts, texts, keys and mouse buttons. Internal to
// the binding.

#ifndef PONTIVO_BUILDING_PLATFORM_QT
#error "platform/qt/detail/ is private to its library"
#endif

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QString>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/formkit/color.h"
#include "platform/formkit/font.h"

namespace pontivo::qtbind::detail {

inline constexpr double kTwipsPerPixel = 15.0;

inline int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double PxF(double twips) { return twips / kTwipsPerPixel; }
inline int Twips(int pixels) { return pixels * 15; }
inline double TwipsF(double pixels) { return pixels * kTwipsPerPixel; }

QColor ToQColor(formkit::Color color);
QFont ToQFont(const formkit::Font& font);

inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string S(const QString& text) { return text.toStdString(); }

// Key code (vbKey...), shift mask and typed character of a key event, as the classic events
// receive them; the character is 0 for keys that type nothing.
int VbKeyCode(const QKeyEvent& event);
int VbShift(Qt::KeyboardModifiers modifiers);
int VbAscii(const QKeyEvent& event);
// Button mask of the classic mouse events.
int VbButtons(Qt::MouseButtons buttons);

// Qt alignment of a grid cell with the flex-grid alignment code (general: numbers right).
Qt::Alignment FlexAlignment(int flex_alignment, const QString& text);

}  // namespace pontivo::qtbind::detail
