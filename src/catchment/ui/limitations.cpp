/*
 * Supplies the fixed statements about what the catchment method leaves out and where its results
 * are uncertain. They are plain sentences without bullets or line breaks, so whoever shows them
 * adds the layout, as LimitationsBoxText does with its "- " prefix and blank lines.
 */
#include "catchment/ui/limitations.h"

namespace pontivo::catchment::ui {

// The order of the list is the order in which LimitationsBoxText shows it. Adjacent literals
// without a comma between them join into one statement, so a comma dropped between two statements
// would merge them.
std::vector<std::string> LimitationTexts() {
  return {
      "This tool delineates the topographic catchment AREA only. It does not estimate runoff, "
      "flood discharge or any design flow. A discharge estimate requires a separate, fully "
      "specified hydrological method (e.g. Rational Method, unit hydrograph or regional "
      "regression) with rainfall, land-use, soil and time-of-concentration inputs, none of "
      "which are implemented here.",
      "Results depend strongly on DEM resolution and quality, on DEM conditioning (depression "
      "filling and flat drainage) and on the outlet location and snapping settings.",
      "Surface flow paths derived from a DEM do not represent culverts, bridges, storm sewers, "
      "underground drainage, canals, embankments or other engineered diversions. Road "
      "embankments may act as false dams.",
      "Copernicus and SRTM-type DEMs are surface models: buildings and vegetation can distort "
      "flow paths, especially in flat or urban terrain.",
      "D8 routing sends each cell's flow to a single neighbour; divides in flat terrain are "
      "uncertain.",
      "If the catchment touches the DEM boundary or NoData cells it may be incomplete.",
      "Verify the snapped outlet: nearby streams may drain different catchments. Field "
      "verification and comparison with mapped drainage are recommended before engineering use.",
  };
}

}  // namespace pontivo::catchment::ui
