/*
 * Turns model values into Qt values on the way to the widgets (colours, fonts, cell alignment) and
 * Qt input into classic values on the way back (key codes, shift masks, characters, mouse
 * buttons). The functions hold no state and can be called in any order. A key press is translated
 * twice, by VbKeyCode for the key and by VbAscii for the character it types, and either result may
 * be 0 while the other is not.
 */
#include "platform/qt/detail/convert.h"

#include "platform/formkit/grid.h"
#include "platform/formkit/keys.h"

namespace pontivo::qtbind::detail {

QColor ToQColor(formkit::Color color) {
  const formkit::Color c = formkit::ToRgb(color);
  return QColor(formkit::RedOf(c), formkit::GreenOf(c), formkit::BlueOf(c));
}

namespace {

// The windows are laid out for the classic Windows faces. Linux has none of them; the Liberation
// faces have the same widths as Arial, Times New Roman and Courier New, so captions fit the
// places the windows give them. Liberation Mono stands in for every fixed-pitch face.
QString FaceFor(const std::string& name) {
  QString face = Q(name);
  const QString key = face.toLower();
  if (key == QLatin1String("ms sans serif") || key == QLatin1String("microsoft sans serif") ||
      key == QLatin1String("arial") || key == QLatin1String("tahoma") ||
      key == QLatin1String("verdana") || key == QLatin1String("ms shell dlg")) {
    return QStringLiteral("Liberation Sans");
  }
  if (key == QLatin1String("times new roman") || key == QLatin1String("ms serif")) {
    return QStringLiteral("Liberation Serif");
  }
  if (key == QLatin1String("courier new") || key == QLatin1String("courier") ||
      key == QLatin1String("consolas") || key == QLatin1String("lucida console")) {
    return QStringLiteral("Liberation Mono");
  }
  return face;
}

}  // namespace

QFont ToQFont(const formkit::Font& font) {
  QFont f(FaceFor(font.name));
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeout);
  return f;
}

int VbKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  // Qt gives a digit the same key code on the main row and on the keypad; only the modifier tells
  // them apart. Keypad 5 becomes kKeyNumpad0 + 5, the 5 of the main row kKey0 + 5.
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return formkit::kKeyA + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return (keypad ? formkit::kKeyNumpad0 : formkit::kKey0) + (key - Qt::Key_0);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return formkit::kKeyF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return formkit::kKeyReturn;
    case Qt::Key_Escape:
      return formkit::kKeyEscape;
    case Qt::Key_Backspace:
      return formkit::kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return formkit::kKeyTab;
    case Qt::Key_Space:
      return formkit::kKeySpace;
    case Qt::Key_PageUp:
      return formkit::kKeyPageUp;
    case Qt::Key_PageDown:
      return formkit::kKeyPageDown;
    case Qt::Key_End:
      return formkit::kKeyEnd;
    case Qt::Key_Home:
      return formkit::kKeyHome;
    case Qt::Key_Left:
      return formkit::kKeyLeft;
    case Qt::Key_Up:
      return formkit::kKeyUp;
    case Qt::Key_Right:
      return formkit::kKeyRight;
    case Qt::Key_Down:
      return formkit::kKeyDown;
    case Qt::Key_Insert:
      return formkit::kKeyInsert;
    case Qt::Key_Delete:
      return formkit::kKeyDelete;
    case Qt::Key_Shift:
      return formkit::kKeyShift;
    case Qt::Key_Control:
      return formkit::kKeyControl;
    case Qt::Key_Alt:
      return formkit::kKeyMenu;
    case Qt::Key_Asterisk:
      return formkit::kKeyMultiply;
    case Qt::Key_Plus:
      return keypad ? formkit::kKeyAdd : formkit::kKeyOemPlus;
    case Qt::Key_Equal:
      return formkit::kKeyOemPlus;
    case Qt::Key_Minus:
      return keypad ? formkit::kKeySubtract : formkit::kKeyOemMinus;
    case Qt::Key_Period:
      return keypad ? formkit::kKeyDecimal : formkit::kKeyOemPeriod;
    case Qt::Key_Comma:
      return formkit::kKeyOemComma;
    case Qt::Key_Slash:
      return keypad ? formkit::kKeyDivide : 191;
    default:
      // Zero means a key without a classic code here; HandleKey then raises neither KeyDown nor
      // KeyUp for it.
      return 0;
  }
}

int VbShift(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= formkit::kShiftMask;
  if (modifiers & Qt::ControlModifier) shift |= formkit::kCtrlMask;
  if (modifiers & Qt::AltModifier) shift |= formkit::kAltMask;
  return shift;
}

int VbAscii(const QKeyEvent& event) {
  const int key = event.key();
  if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
    // Ctrl with a letter gives the control characters 1 to 26: C is 2 past A, plus 1, so Ctrl+C is
    // 3.
    return key - Qt::Key_A + 1;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return formkit::kKeyReturn;
    case Qt::Key_Escape:
      return formkit::kKeyEscape;
    case Qt::Key_Backspace:
      return formkit::kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0;
    default:
      break;
  }
  // This test stands after the switch, so Ctrl+Return still gives Return while Ctrl with a digit
  // types nothing.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  const QString text = event.text();
  if (text.isEmpty()) return 0;
  // Read as UCS-4, a character outside the basic plane arrives as one code point and not as half
  // of a surrogate pair. Control characters and 127 count as typing nothing.
  const char32_t cp = text.toUcs4().value(0);
  return cp >= 32 && cp != 127 ? static_cast<int>(cp) : 0;
}

int VbButtons(Qt::MouseButtons buttons) {
  int mask = 0;
  if (buttons & Qt::LeftButton) mask |= formkit::kLeftButton;
  if (buttons & Qt::RightButton) mask |= formkit::kRightButton;
  if (buttons & Qt::MiddleButton) mask |= formkit::kMiddleButton;
  return mask;
}

Qt::Alignment FlexAlignment(int flex, const QString& text) {
  using G = formkit::FlexGrid;
  if (flex == G::kAlignGeneral) {
    bool numeric = false;
    // Only the success flag is used: 12.50 goes right, while 12 kg and an empty text go left.
    text.trimmed().toDouble(&numeric);
    return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  }
  Qt::Alignment h = flex <= G::kAlignLeftBottom     ? Qt::AlignLeft
                    : flex <= G::kAlignCenterBottom ? Qt::AlignHCenter
                                                    : Qt::AlignRight;
  // The codes run top, centre, bottom within each horizontal group, so the remainder gives the
  // vertical place: 7 % 3 is 1, centred.
  const int v = flex % 3;
  return h | (v == 0 ? Qt::AlignTop : v == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
}

}  // namespace pontivo::qtbind::detail
