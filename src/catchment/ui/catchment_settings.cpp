/*
 * Reads and writes the tool's stored settings as text and turns them into what the window, the DEM
 * download and the map tiles need: start folders, addresses, time limits and a proposed file name.
 * Lookups go to the settings store at each call, with nothing cached here, so an edited value
 * counts from the next call that reads it. An unusable stored value falls back to a default
 * instead of raising an error. The input checks are separate from the store: they parse a text and
 * return the value together with a finished message.
 */
#include "catchment/ui/catchment_settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "catchment/core/files.h"
#include "catchment/core/util.h"
#include "platform/formkit/settings.h"

namespace pontivo::catchment::ui {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::array<WindowSetting, 11>& WindowSettings() {
  static const std::array<WindowSetting, 11> keys = {{
      {"Lat", "txtLat", "", false},
      {"Lon", "txtLon", "", false},
      {"Snap", "txtSnap", "150", false},
      {"SnapMethod", "cboSnapMethod", "0", true},
      {"Thr", "txtThr", "1", false},
      {"Gap", "txtGap", "10", false},
      {"Win", "txtWin", "0", false},
      {"Res", "txtRes", "0", false},
      {"Smooth", "cboSmooth", "3", true},
      {"Half", "txtHalf", "25", false},
      {"Basemap", "cboBase", "0", true},
  }};
  return keys;
}

std::string GetToolSetting(std::string_view key, std::string_view default_value) {
  return formkit::GetSetting(kSettingsApp, kSettingsSection, key, default_value);
}

void SaveToolSetting(std::string_view key, std::string_view value) {
  formkit::SaveSetting(kSettingsApp, kSettingsSection, key, value);
}

std::string UserProfileDir() {
  const char* home = std::getenv("HOME");
  // The text is copied because a later change to the environment can invalidate the pointer from
  // getenv.
  return home != nullptr ? std::string(home) : std::string();
}

std::string DialogStartDir(std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    const std::string folder = GetToolSetting(key, "");
    // A remembered folder that has since been deleted or unmounted is passed over, and the next
    // key gets its turn.
    if (!folder.empty() && FolderExists(folder)) return folder;
  }
  const std::string home = UserProfileDir();
  // With no home folder both candidates are empty and get skipped; otherwise "" + "/Documents"
  // would test a folder at the root of the file system.
  for (const std::string& folder : {home.empty() ? std::string() : home + "/Documents", home}) {
    if (!folder.empty() && FolderExists(folder)) return folder;
  }
  return {};
}

std::string ExportStartDir() { return DialogStartDir({kKeyExportDir}); }

const char* NetworkAddressKey(NetworkAddress which) {
  switch (which) {
    case NetworkAddress::kDemGlo30:
      return "DemGlo30";
    case NetworkAddress::kDemGlo90:
      return "DemGlo90";
    case NetworkAddress::kDemRegistryPage:
      return "DemRegistryPage";
    case NetworkAddress::kTilesOpenStreetMap:
      return "TilesOpenStreetMap";
    case NetworkAddress::kTilesOpenTopoMap:
      return "TilesOpenTopoMap";
  }
  return "";
}

const char* DefaultNetworkAddress(NetworkAddress which) {
  switch (which) {
    case NetworkAddress::kDemGlo30:
      return "https://copernicus-dem-30m.s3.amazonaws.com/";
    case NetworkAddress::kDemGlo90:
      return "https://copernicus-dem-90m.s3.amazonaws.com/";
    case NetworkAddress::kDemRegistryPage:
      return "https://registry.opendata.aws/copernicus-dem/";
    case NetworkAddress::kTilesOpenStreetMap:
      return "https://tile.openstreetmap.org";
    case NetworkAddress::kTilesOpenTopoMap:
      return "https://{s}.tile.opentopomap.org";
  }
  return "";
}

std::string TileAddressOf(NetworkAddress which) {
  // The default goes into the lookup itself, which keeps an absent key distinct from one
  // deliberately left empty.
  return formkit::GetSetting(kSettingsApp, kNetworkSection, NetworkAddressKey(which),
                             DefaultNetworkAddress(which));
}

std::string NetworkAddressOf(NetworkAddress which) {
  // Asking with "" as the default makes an absent key and an empty one look alike, so both end at
  // the built-in address.
  const std::string value = formkit::GetSetting(kSettingsApp, kNetworkSection,
                                                NetworkAddressKey(which), "");
  return value.empty() ? std::string(DefaultNetworkAddress(which)) : value;
}

namespace {

long NetworkSeconds(const char* key, long default_seconds) {
  const std::string text = formkit::GetSetting(kSettingsApp, kNetworkSection, key, "");
  long value = 0;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "30s" stops at the "s" and " 30" fails at the blank, so both
  // give the default, as do "0", "-5" and a number too large for long.
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || value < 1) {
    return default_seconds;
  }
  return value;
}

}  // namespace

net::CurlHttpOptions DemHttpOptions() {
  net::CurlHttpOptions options;
  options.connect_timeout_s = NetworkSeconds(kKeyDemConnectTimeout, kDefaultDemConnectTimeout);
  options.low_speed_time_s = NetworkSeconds(kKeyDemStallTimeout, kDefaultDemStallTimeout);
  return options;
}

DemDownloadSettings DemDownloadSettingsOf(const std::string& home) {
  DemDownloadSettings settings;
  settings.glo30_base_url = NetworkAddressOf(NetworkAddress::kDemGlo30);
  settings.glo90_base_url = NetworkAddressOf(NetworkAddress::kDemGlo90);
  settings.registry_page_url = NetworkAddressOf(NetworkAddress::kDemRegistryPage);
  settings.home_folder = home;
  return settings;
}

std::string DefaultDownloadPath(const std::string& home, double lat, double lon,
                                double half_width_km, bool glo90) {
  // Nearby requests can share a name: half-widths 12.3 and 12.4 at one point both end in
  // "_12km.tif".
  return home + "/Documents/Rivolan/" + (glo90 ? "COP90" : "COP30") + "_" + FmtNum(lat, 4) +
         "_" + FmtNum(lon, 4) + "_" + FmtNum(half_width_km, 0) + "km.tif";
}

std::string DisplayNumber(double x) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
  // to_chars writes no terminating zero, so the string is bounded by the returned end pointer.
  // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3.
  std::string text(buffer, result.ptr);
  // "-0" reads as 0 to a person.
  if (text == "-0") text = "0";
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    text.replace(dot, 1, formkit::UserNumberSeparators().decimal);
  }
  return text;
}

namespace {

// Keeps trailing zeros, which DisplayNumber drops: 19.07609 stays 19.076090, matching the other
// example coordinate in the message.
std::string SixDecimals(double x) {
  std::string text = FmtNum(x, 6);
  const std::size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, formkit::UserNumberSeparators().decimal);
  return text;
}

}  // namespace

// Only the first problem is reported, and the parsed values are returned even then. The order
// matters: latitude 91 gets the range message, while 87 passes that test and meets the projection
// limit. Exactly 84 is accepted.
OutletCheck CheckOutletTexts(std::string_view lat_text, std::string_view lon_text) {
  OutletCheck out;
  bool lat_ok = false;
  bool lon_ok = false;
  out.lat = ParseNum(lat_text, lat_ok);
  out.lon = ParseNum(lon_text, lon_ok);
  if (!lat_ok || !lon_ok) {
    out.message = "Latitude and longitude must be numbers in decimal degrees (e.g. " +
                  SixDecimals(kExampleLat) + " and " + SixDecimals(kExampleLon) + ").";
  } else if (out.lat < -90 || out.lat > 90) {
    out.message =
        "Latitude " + DisplayNumber(out.lat) + " is outside the valid range -90 to 90.";
  } else if (out.lon < -180 || out.lon > 180) {
    out.message =
        "Longitude " + DisplayNumber(out.lon) + " is outside the valid range -180 to 180.";
  } else if (std::fabs(out.lat) > 84) {
    out.message = "Latitude beyond +/-84 degrees is not supported (UTM projection limit).";
  }
  return out;
}

NumberCheck CheckNumberText(std::string_view text, std::string_view label, double min,
                            double max) {
  NumberCheck out;
  bool parsed = false;
  out.value = ParseNum(text, parsed);
  // Both bounds are inclusive. Phrased as a test for being inside, it also turns down NaN, for
  // which each comparison is false.
  out.ok = parsed && min <= out.value && out.value <= max;
  if (!out.ok) {
    out.message = std::string(label) + " must be a number between " + DisplayNumber(min) +
                  " and " + DisplayNumber(max) + ".";
  }
  return out;
}

}  // namespace pontivo::catchment::ui
