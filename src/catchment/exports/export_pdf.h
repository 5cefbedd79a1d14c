// The catchment report as a PDF file: page 1 with the title block, the key figures, the run's
// warnings and the map (the hillshaded DEM picture with the catchment, streams and outlets drawn
// over it as vectors, scale bar, north arrow, legend, caption); then the run summary as four
// framed tables, the limitations of the method and a software note, flowing over as many pages
// as they need.
//
// The map picture is rendered by the caller (the map view's renderer) for the view ReportView
// returns, and passed in as pixels; the report reads no shared state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"
#include "catchment/exports/pdf_writer.h"

namespace pontivo::catchment {

// The report's map frame and picture, in points and pixels.
inline constexpr double kReportFrameLeft = 40;
inline constexpr double kReportFrameWidth = 515;
inline constexpr double kReportFrameHeight = 430;
inline constexpr double kReportFrameBottomMax = 282;
inline constexpr std::int32_t kReportPictureWidth = 1030;   // 2 pixels per point
inline constexpr std::int32_t kReportPictureHeight = 860;

// The map view of the report: centre in UTM metres of the result's zone and the scale.
struct ReportView {
  double Cx = 0, Cy = 0;   // map centre, m
  double MetresPerPoint = 0;
  double K = 0;            // points per metre (1 / MetresPerPoint)
  double MetresPerPixel() const { return MetresPerPoint * kReportFrameWidth / kReportPictureWidth; }
};

// The view that shows every boundary vertex (holes included) and the entered outlet with 12 %
// margin in the tighter direction of the 515 x 430 frame. An extent of zero (a single point)
// gets 60 m per point, that is 30 m per picture pixel, so no scale is ever zero or infinite.
ReportView FitReportView(const DelineationResult& r);

// The seven statements of the method's limits, in their fixed order.
std::vector<std::string> LimitationTexts();

// The map picture as the renderer delivers it: width x height pixels, 0x00RRGGBB, top row first.
struct MapPicture {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::span<const std::uint32_t> Pixels;
};

// The report's bytes. The picture must be kReportPictureWidth x kReportPictureHeight pixels,
// rendered for FitReportView(r) at its MetresPerPixel; throws std::invalid_argument otherwise.
std::string BuildPdfReport(const DelineationResult& r, const DemDescription& dem,
                           const MapPicture& picture);

// Writes BuildPdfReport to path through a temporary file and a rename, replacing the file.
// Throws std::system_error naming the file when it cannot be written.
void ExportPdf(const std::string& path, const DelineationResult& r, const DemDescription& dem,
               const MapPicture& picture);

}  // namespace pontivo::catchment
