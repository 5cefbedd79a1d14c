/*
 * Keeps settings as text in a QSettings object opened for each call from the organisation name and
 * the app key, and reads the number separators of the default locale. QCoreApplication must have
 * its organisation name before the first Get or Save, since it is part of where the values are
 * kept.
 */
#include "platform/qt/qt_settings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QString>
#include <stdexcept>

namespace pontivo::qtbind {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeyPath(std::string_view section, std::string_view key) {
  return Q(section) + QLatin1Char('/') + Q(key);
}

}  // namespace

std::optional<std::string> QtSettings::Get(std::string_view app, std::string_view section,
                                           std::string_view key) {
  QSettings settings(QCoreApplication::organizationName(), Q(app));
  const QVariant value = settings.value(KeyPath(section, key));
  // An invalid value means that the key is absent; a stored empty text is valid and is returned as
  // such.
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QtSettings::Save(std::string_view app, std::string_view section, std::string_view key,
                      std::string_view value) {
  QSettings settings(QCoreApplication::organizationName(), Q(app));
  settings.setValue(KeyPath(section, key), Q(value));
  // setValue may only change memory. sync writes at once, so that status below can report a failed
  // write.
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    throw std::runtime_error("The settings could not be saved to " +
                             settings.fileName().toStdString() + ".");
  }
}

formkit::NumberSeparators LocaleNumberSeparators() {
  const QLocale locale;
  formkit::NumberSeparators s;
  s.decimal = locale.decimalPoint().toStdString();
  s.grouping = locale.groupSeparator().toStdString();
  return s;
}

}  // namespace pontivo::qtbind
