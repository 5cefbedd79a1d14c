// The Help menu of the catchment window: Limitations... and About / data sources...

#include "catchment/ui/help_commands.h"

#include <exception>
#include <string>

#include "catchment/core/dem_download.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/limitations.h"
#include "platform/formkit/prompts.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

// The last statement gets its two line breaks as well, so the text ends in a blank line. With no
// statements the result is an empty string.
std::string LimitationsBoxText() {
  std::string text;
  for (const std::string& statement : LimitationTexts()) text += "- " + statement + "\r\n\r\n";
  return text;
}

// The registry address comes in as a parameter, so the text is put together without looking
// anything up. The last line has no CR LF after it.
std::string AboutBoxText(std::string_view registry_address) {
  const std::string crlf = "\r\n";
  std::string t = std::string(kToolName) + " " + kToolVersion + crlf;
  t += crlf;
  t += "DEM-based catchment delineation, every step of it written as this tool's own code: "
       "GeoTIFF/ASCII reading (incl. LZW and DEFLATE), WGS84/UTM projection, "
       "Priority-Flood+epsilon conditioning, D8 flow direction, flow accumulation, "
       "stream extraction, outlet snapping, watershed polygonisation and boundary smoothing." +
       crlf;
  t += crlf;
  t += std::string("DEM download: ") + kCopernicusAttribution +
       ". Registry: " + std::string(registry_address) + crlf;
  t += "HTML map basemaps: (c) OpenStreetMap contributors (ODbL); OpenTopoMap (CC-BY-SA); "
       "Leaflet (BSD-2)." +
       crlf;
  t += crlf;
  t += "This software estimates catchment AREA only and does not compute discharge.";
  return t;
}

// Building the text happens inside the try too, so a std::exception from it or from the box ends
// in an error box and does not leave the click handler.
void FrmMainCatchment::LimitsClick() {
  try {
    fk::MsgBox(LimitationsBoxText(), fk::MsgButtons::kOk, fk::MsgIcon::kInformation,
               kLimitationsTitle);
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
  }
}

// The address lookup is an argument inside the try, so if it throws a std::exception, the error
// box appears in place of the About box.
void FrmMainCatchment::AboutClick() {
  try {
    fk::MsgBox(AboutBoxText(NetworkAddressOf(NetworkAddress::kDemRegistryPage)),
               fk::MsgButtons::kOk, fk::MsgIcon::kInformation, kAboutTitle);
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
  }
}

}  // namespace pontivo::catchment::ui
