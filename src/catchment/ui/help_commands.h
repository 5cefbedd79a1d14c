#pragma once
// The texts of the catchment window's Help menu: the Limitations box and the About box.

#include <string>
#include <string_view>

namespace pontivo::catchment::ui {

inline constexpr const char* kLimitationsTitle = "Limitations";
inline constexpr const char* kAboutTitle = "About";

// Every limitation statement in its order, each as "- " + statement + two CR LF.
std::string LimitationsBoxText();

// The About box's eight lines joined by CR LF: name and version, the method, the DEM's data
// notice with the dataset's registry page (`registry_address`), the basemaps' notices and the
// area-only statement.
std::string AboutBoxText(std::string_view registry_address);

}  // namespace pontivo::catchment::ui
