#pragma once
// The per-user settings store, as the classic runtime's GetSetting and SaveSetting: text values
// under an application key, a section and a key. The Qt binding installs a store on QSettings
// (qtbind::QtSettings, one file per application key in the user's configuration folder); until
// one is installed, and in tests, an in-memory store answers.
//
//   std::string lat = formkit::GetSetting("Rivolan", "Settings", "Lat", "");
//   formkit::SaveSetting("Rivolan", "Settings", "Lat", "19.5");   // throws when it cannot write
//
// The number separators of the user's locale live here too: the binding sets them from the
// desktop's locale, tests set them by hand, window code reads them for text that only a person
// reads.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace pontivo::formkit {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored text, or nullopt when the key is absent.
  virtual std::optional<std::string> Get(std::string_view app, std::string_view section,
                                         std::string_view key) = 0;
  // Stores the text. Throws std::runtime_error with a description for the user when the value
  // cannot be written.
  virtual void Save(std::string_view app, std::string_view section, std::string_view key,
                    std::string_view value) = 0;
};

// A store in memory: the default store, and the store of tests.
class MemorySettings : public SettingsStore {
 public:
  std::optional<std::string> Get(std::string_view app, std::string_view section,
                                 std::string_view key) override;
  void Save(std::string_view app, std::string_view section, std::string_view key,
            std::string_view value) override;
  // Every value, by (application, section, key).
  const std::map<std::tuple<std::string, std::string, std::string>, std::string>& Values() const {
    return values_;
  }
  void Clear() { values_.clear(); }

 private:
  std::map<std::tuple<std::string, std::string, std::string>, std::string> values_;
};

// The installed store; an in-memory one until another is installed. InstallSettings returns
// the previous one (nullptr puts the in-memory one back).
SettingsStore& CurrentSettings();
SettingsStore* InstallSettings(SettingsStore* store);

// The stored text, or `default_value` when the key is absent.
std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view default_value = {});
// Throws std::runtime_error when the value cannot be written.
void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view value);

// The number separators of the user's locale. Defaults: "." and ",", groups of three.
struct NumberSeparators {
  std::string decimal = ".";
  std::string grouping = ",";
  int first_group = 3;     // digits in the lowest group
  int higher_groups = 3;   // digits in each further group
};
const NumberSeparators& UserNumberSeparators();
void SetUserNumberSeparators(NumberSeparators separators);

}  // namespace pontivo::formkit
