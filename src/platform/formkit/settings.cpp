/*
 * Keeps the program's settings and number separators behind free functions, so callers don't need
 * to know which store is in use. Each read or write asks CurrentSettings() for the store at that
 * moment, so installing another one takes effect on the next call but carries no values across.
 * The shared state sits in function-local statics, built on first use and so ready even during
 * static initialisation elsewhere.
 */
#include "platform/formkit/settings.h"

namespace pontivo::formkit {

namespace {

MemorySettings& DefaultStore() {
  static MemorySettings store;
  return store;
}

// Returns the pointer by reference so that InstallSettings can assign through it.
SettingsStore*& Installed() {
  static SettingsStore* store = nullptr;
  return store;
}

NumberSeparators& Separators() {
  static NumberSeparators separators;
  return separators;
}

}  // namespace

std::optional<std::string> MemorySettings::Get(std::string_view app, std::string_view section,
                                               std::string_view key) {
  const auto it =
      values_.find(std::make_tuple(std::string(app), std::string(section), std::string(key)));
  // Absent differs from empty: a key saved as "" is found and returns "", so GetSetting doesn't
  // replace it with the default.
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemorySettings::Save(std::string_view app, std::string_view section, std::string_view key,
                          std::string_view value) {
  values_[std::make_tuple(std::string(app), std::string(section), std::string(key))] =
      std::string(value);
}

SettingsStore& CurrentSettings() {
  SettingsStore* store = Installed();
  return store != nullptr ? *store : DefaultStore();
}

// The store is not owned here; the installer must keep it alive until another is installed.
SettingsStore* InstallSettings(SettingsStore* store) {
  SettingsStore* previous = Installed();
  Installed() = store;
  return previous;
}

std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view default_value) {
  std::optional<std::string> value = CurrentSettings().Get(app, section, key);
  return value ? std::move(*value) : std::string(default_value);
}

void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view value) {
  CurrentSettings().Save(app, section, key, value);
}

const NumberSeparators& UserNumberSeparators() { return Separators(); }

void SetUserNumberSeparators(NumberSeparators separators) { Separators() = std::move(separators); }

}  // namespace pontivo::formkit
