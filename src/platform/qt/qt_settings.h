#pragma once
// The per-user settings store on QSettings: one settings file per application key in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), under the organisation of the
// program: GetSetting("Rivolan", "Settings", "Lat") reads the key Lat of the section
// [Settings] of <config>/<organisation>/Rivolan.conf (an INI file on Linux). qtbind::Application
// installs it.

#include "platform/formkit/settings.h"

namespace pontivo::qtbind {

class QtSettings : public formkit::SettingsStore {
 public:
  std::optional<std::string> Get(std::string_view app, std::string_view section,
                                 std::string_view key) override;
  // Writes the value through to the file at once; throws std::runtime_error naming the file
  // when it cannot be written.
  void Save(std::string_view app, std::string_view section, std::string_view key,
            std::string_view value) override;
};

// The separators of the desktop's locale (QLocale()), for formkit::SetUserNumberSeparators.
formkit::NumberSeparators LocaleNumberSeparators();

}  // namespace pontivo::qtbind
