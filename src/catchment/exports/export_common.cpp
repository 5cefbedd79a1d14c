#include "catchment/exports/export_common.h"

namespace pontivo::catchment {

DemDescription CurrentDemDescription() {
  DemDescription d;
  d.Header = gDem;
  d.Path = gDemPath;
  d.Source = gDemSource;
  d.ResM = gDemResM;
  d.LonMin = gDemLonMin;
  d.LatMin = gDemLatMin;
  d.LonMax = gDemLonMax;
  d.LatMax = gDemLatMax;
  return d;
}

}  // namespace pontivo::catchment
