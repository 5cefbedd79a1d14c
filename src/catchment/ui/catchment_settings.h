#pragma once
// What the catchment window remembers between sessions and how it checks its inputs.
//
// Settings live in the per-user settings store (formkit/settings.h) under the application key
// "Rivolan": the window's inputs in the section "Settings", every value stored as text (text
// boxes as typed, lists as the decimal index of their selection). The network addresses the
// tool fetches from have a section of their own, "Network": read at each use, never written
// back, so an office can point the tool at a mirror by editing the file; absent keys give the
// public addresses.
//
// The checks build their messages here, free of the window; the window shows them.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "catchment/core/dem_download.h"
#include "catchment/net/curl_http_client.h"

namespace pontivo::catchment::ui {

inline constexpr const char* kSettingsApp = "Rivolan";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kNetworkSection = "Network";

// One remembered input of the window.
struct WindowSetting {
  const char* key;
  const char* control;        // text box or list
  const char* default_value;  // when the key is absent
  bool list;                  // stored as the index of the list's selection
};

// The keys "Lat" to "Basemap", in the order they are read and written.
const std::array<WindowSetting, 11>& WindowSettings();

// Keys of the loaded DEM, written only while a DEM is loaded; and of the folders the commands
// remember: Browse's DEM folder, the single exports' folder and Export all's folder.
inline constexpr const char* kKeyDemPath = "DemPath";
inline constexpr const char* kKeyDemSource = "DemSource";
inline constexpr const char* kDefaultDemSource = "Local file";
inline constexpr const char* kKeyLastDir = "LastDir";
inline constexpr const char* kKeyExportDir = "ExportDir";
inline constexpr const char* kKeyExportAllDir = "ExportAllDir";

// The settings of the tool's own section.
std::string GetToolSetting(std::string_view key, std::string_view default_value = {});
// Throws std::runtime_error when the store cannot write.
void SaveToolSetting(std::string_view key, std::string_view value);

// The user's home folder ($HOME; "" when unset).
std::string UserProfileDir();
// The folder a dialog of the tool starts in: the first of the folders remembered under `keys`
// that exists, else the home folder's "Documents" where there is one, else the home folder; ""
// when none of them exists (the dialog then starts where the desktop chooses).
std::string DialogStartDir(std::initializer_list<std::string_view> keys);
// The folder an export's Save dialog starts in: DialogStartDir of the last export folder
// ("ExportDir").
std::string ExportStartDir();

// ---- Network addresses ------------------------------------------------------------------------

enum class NetworkAddress {
  kDemGlo30,          // bucket of the 30 m dataset, ending in "/"
  kDemGlo90,          // bucket of the 90 m dataset, ending in "/"
  kDemRegistryPage,   // the datasets' page, quoted beside a downloaded DEM
  kTilesOpenStreetMap,
  kTilesOpenTopoMap,  // "{s}" stands for the server letter
};
const char* NetworkAddressKey(NetworkAddress which);
const char* DefaultNetworkAddress(NetworkAddress which);
// The address from the "Network" section, else the default.
std::string NetworkAddressOf(NetworkAddress which);
// A tile server's address as NetworkAddressOf, except that a key present with an empty value
// gives "": no basemap from that server.
std::string TileAddressOf(NetworkAddress which);

// Time limits of DEM tile requests, whole seconds, in the "Network" section: the connection
// (default 15) and a stalled transfer, one slower than 1000 bytes a second for that long
// (default 30). A value that is not a whole number of at least 1 gives the default.
inline constexpr const char* kKeyDemConnectTimeout = "DemConnectTimeout";
inline constexpr const char* kKeyDemStallTimeout = "DemStallTimeout";
inline constexpr long kDefaultDemConnectTimeout = 15;
inline constexpr long kDefaultDemStallTimeout = 30;
// The HTTP options of DEM tile requests, with the time limits above.
net::CurlHttpOptions DemHttpOptions();
// Where the DEM tiles come from (the "Network" addresses) and the home folder of their cache.
DemDownloadSettings DemDownloadSettingsOf(const std::string& home);

// The path the Save dialog of a download proposes: <home>/Documents/Rivolan/COP30 (or COP90),
// "_", the latitude and the longitude with 4 decimals, "_", the half-width with 0 decimals and
// "km.tif"; e.g. COP30_-12.5000_130.2500_25km.tif.
std::string DefaultDownloadPath(const std::string& home, double lat, double lon,
                                double half_width_km, bool glo90);

// ---- Checks -----------------------------------------------------------------------------------

// A number for a message: the shortest decimal text of the value with up to 15 significant
// digits and the user's decimal separator (formkit::UserNumberSeparators).
std::string DisplayNumber(double x);

// The point quoted when an outlet text is not a number.
inline constexpr double kExampleLat = 19.076090;
inline constexpr double kExampleLon = 72.877426;

struct OutletCheck {
  double lat = 0;  // 0 for a text that is not a number
  double lon = 0;
  std::string message;  // empty when both values are valid
  bool ok() const { return message.empty(); }
};
OutletCheck CheckOutletTexts(std::string_view lat_text, std::string_view lon_text);

struct NumberCheck {
  double value = 0;  // 0 for a text that is not a number
  bool ok = false;
  std::string message;  // "<label> must be a number between <min> and <max>." when not ok
};
NumberCheck CheckNumberText(std::string_view text, std::string_view label, double min, double max);

// The numeric boxes and their ranges. The download half-width's maximum depends on the dataset.
struct NumberBox {
  const char* box;
  const char* label;
  double min;
  double max;
};
inline constexpr std::array<NumberBox, 5> kRunNumberBoxes = {{
    {"txtSnap", "Snapping distance (m)", 0, 5000},
    {"txtThr", "Stream threshold (km2)", 0.001, 100000},
    {"txtGap", "Gap filling (cells)", 0, 200},
    {"txtWin", "Processing window (km)", 0, 2000},
    {"txtRes", "Target resolution (m)", 0, 5000},
}};
inline constexpr const char* kHalfWidthLabel = "Half-width";
inline constexpr double kHalfWidthMin = 1;
inline constexpr double kHalfWidthMaxGlo30 = 60;
inline constexpr double kHalfWidthMaxGlo90 = 150;

}  // namespace pontivo::catchment::ui
