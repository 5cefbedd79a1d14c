/*
 * Lays out the catchment report on PDF pages by writing text and drawing operators into one
 * PdfDocument, then has that document assembled into bytes. FitReportView turns the result's
 * extent into a map centre and scale; the caller must render the background picture for that same
 * view, because BuildPdfReport computes it again to place the vectors over the picture. Page 1 is
 * built from the top down, and the map frame gives way to long warnings. The summary and the
 * limitations follow from a fresh page on, each continuing at the document's current Y. ExportPdf
 * only adds the writing to disk.
 */
#include "catchment/exports/export_pdf.h"

#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "catchment/core/files.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_summary.h"

namespace pontivo::catchment {

namespace {

// Colours of the map overlays (fill / stroke operands), the same as the window's map and the
// HTML page.
constexpr std::string_view kFillCatch = "0.118 0.565 1";        // #1e90ff
constexpr std::string_view kLineCatch = "0.043 0.369 0.843";    // #0b5ed7
constexpr std::string_view kLineNear = "0.478 0.651 0.761";     // #7aa6c2
constexpr std::string_view kLineStream = "0 0.467 0.714";       // #0077b6
constexpr std::string_view kDotEntered = "0.902 0.224 0.275";   // #e63946
constexpr std::string_view kDotSnapped = "0.165 0.616 0.561";   // #2a9d8f

// The extent is enlarged by this factor about its centre, which leaves 6 % free on each side.
constexpr double kViewMargin = 1.12;
constexpr double kZeroExtentMetresPerPoint = 60;  // 30 m per picture pixel

// Makes a std::string of a view, so that the operator texts below can be joined with +.
std::string Str(std::string_view a) { return std::string(a); }

}  // namespace

// Divides the enlarged extent by the frame size in both directions and keeps the larger number of
// metres per point, so the tighter direction decides. An extent of 10000 x 5000 m gives 10000 x
// 1.12 / 515 = 21.7 and 5000 x 1.12 / 430 = 13.0; the scale becomes 21.7 m per point and the
// height has room to spare.
ReportView FitReportView(const DelineationResult& r) {
  // The box starts inside out, so the first finite point sets all four sides, and xmin > xmax
  // afterwards means that there was none.
  double xmin = 1e30, ymin = 1e30, xmax = -1e30, ymax = -1e30;
  auto take = [&](double x, double y) {
    // One NaN or infinite coordinate would spoil the centre and the scale of the whole map, so
    // such a point is left out as a pair.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    xmin = MinD(xmin, x);
    xmax = MaxD(xmax, x);
    ymin = MinD(ymin, y);
    ymax = MaxD(ymax, y);
  };
  for (const PolyRing& ring : r.Boundary) {
    for (std::size_t i = 0; i < ring.X.size() && i < ring.Y.size(); ++i) take(ring.X[i], ring.Y[i]);
  }
  take(r.OutletE, r.OutletN);
  ReportView v;
  if (xmin > xmax) {  // nothing finite to show
    xmin = xmax = 0;
    ymin = ymax = 0;
  }
  v.Cx = (xmin + xmax) / 2;
  v.Cy = (ymin + ymax) / 2;
  double m = MaxD((xmax - xmin) * kViewMargin / kReportFrameWidth,
                  (ymax - ymin) * kViewMargin / kReportFrameHeight);
  // Written as !(m > 0) so that NaN is caught together with zero; K below divides by m.
  if (!(m > 0) || !std::isfinite(m)) m = kZeroExtentMetresPerPoint;
  v.MetresPerPoint = m;
  v.K = 1 / m;
  return v;
}

std::vector<std::string> LimitationTexts() {
  return {
      "This tool delineates the topographic catchment AREA only. It does not estimate runoff, "
      "flood discharge or any design flow. A discharge estimate requires a separate, fully "
      "specified hydrological method (e.g. Rational Method, unit hydrograph or regional "
      "regression) with rainfall, land-use, soil and time-of-concentration inputs, none of which "
      "are implemented here.",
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

std::string BuildPdfReport(const DelineationResult& r, const DemDescription& dem,
                           const MapPicture& picture) {
  // The size is the only thing that can be checked here. A picture rendered for another view would
  // pass and lie displaced under the vectors.
  if (picture.Width != kReportPictureWidth || picture.Height != kReportPictureHeight ||
      picture.Pixels.size() != static_cast<std::size_t>(picture.Width) *
                                   static_cast<std::size_t>(picture.Height)) {
    throw std::invalid_argument("report map picture must be 1030 x 860 pixels");
  }
  PdfImage image;
  image.Width = picture.Width;
  image.Height = picture.Height;
  image.Rgb.resize(picture.Pixels.size() * 3);
  // Unpacks each pixel to three bytes in the order red, green, blue and drops the top byte:
  // 0x001E90FF becomes 1E 90 FF. The row order stays as delivered.
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
    const std::uint32_t p = picture.Pixels[i];
    image.Rgb[3 * i] = static_cast<char>((p >> 16) & 0xFF);
    image.Rgb[3 * i + 1] = static_cast<char>((p >> 8) & 0xFF);
    image.Rgb[3 * i + 2] = static_cast<char>(p & 0xFF);
  }

  const ReportView view = FitReportView(r);
  const double k = view.K;
  PdfDocument pdf;

  // Page 1: title block.
  pdf.NewPage();
  // Positions are in points counted from the bottom of the page, so a smaller y lies lower.
  pdf.Text(40, 806, 18, true, "Catchment Delineation Report");
  pdf.Text(40, 790, 9, false, Str(kToolName) + " " + Str(kToolVersion) + "  |  " + r.RunTime);
  pdf.Text(40, 772, 11, true,
           "Catchment area: " + FmtThousands(r.AreaKm2, 4) + " km2 (" +
               FmtThousands(r.AreaKm2 * 100, 2) + " ha)    Outlet (snapped): " +
               FmtNum(r.SnapLat, 6) + ", " + FmtNum(r.SnapLon, 6));
  pdf.Text(40, 758, 8.5, false,
           "This report covers catchment delineation only; no discharge or flood flow has been "
           "estimated.");
  // The fixed title lines end at 758; from here on the warnings move Y down by themselves.
  pdf.SetY(746);
  {
    // Warnings arrive as one text with CR LF between them. Each non-empty piece becomes its own
    // paragraph, and the last one needs no line end because substr with npos takes all that is
    // left.
    std::string_view rest = r.Warnings;
    while (!rest.empty()) {
      const std::size_t end = rest.find("\r\n");
      const std::string_view piece = rest.substr(0, end);
      if (!piece.empty()) pdf.Paragraph("WARNING: " + std::string(piece), 8, 120, true);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 2);
    }
  }

  // Map frame: below the warnings, at most at 282.
  const double fx = kReportFrameLeft, fw = kReportFrameWidth, fh = kReportFrameHeight;
  // Without warnings Y is still 746, and 746 - 6 - 430 = 310 is capped to 282. Once the warnings
  // push Y below 718 the whole frame slides down with them, so everything on the map is placed
  // relative to f or top, not at fixed heights.
  const double f = MinD(kReportFrameBottomMax, pdf.Y() - 6 - fh);
  const double top = f + fh;
  // The view's centre falls on the centre of the frame. Northing and page y both grow upwards, so
  // neither axis is flipped.
  auto page_x = [&](double e) { return (e - view.Cx) * k + fx + fw / 2; };
  auto page_y = [&](double n) { return (n - view.Cy) * k + f + fh / 2; };
  auto path = [&](const std::vector<double>& xs, const std::vector<double>& ys, bool closed) {
    return PdfPath(xs, ys, view.Cx, view.Cy, k, fx, f, fw, fh, closed);
  };

  // An image fills the unit square in PDF, so the matrix stretches it to the frame. The q/Q pair
  // keeps that matrix away from the overlays, and the name Im1 must be the one the image has in
  // the page's resources.
  pdf.Append("q " + PdfNum(fw) + " 0 0 " + PdfNum(fh) + " " + PdfNum(fx) + " " + PdfNum(f) +
             " cm /Im1 Do Q\n");
  // Clips everything up to the matching Q to the frame, so streams that run out of the view do not
  // cross the page.
  pdf.Append("q " + PdfNum(fx) + " " + PdfNum(f) + " " + PdfNum(fw) + " " + PdfNum(fh) +
             " re W n\n");
  pdf.Append("/GS1 gs " + Str(kFillCatch) + " rg\n");
  // All rings go into one path before the even-odd fill (f*), which leaves holes open whatever way
  // the rings run. Filling ring by ring would paint the holes over.
  for (const PolyRing& ring : r.Boundary) pdf.Append(path(ring.X, ring.Y, true));
  pdf.Append("f*\n");
  pdf.Append("/GS0 gs " + Str(kLineCatch) + " RG 1.6 w 1 j\n");
  for (const PolyRing& ring : r.Boundary) pdf.Append(path(ring.X, ring.Y, true) + "S\n");
  // Nearby streams come before the drainage network, so the network stays on top where they meet.
  // The dash pattern has to be cleared again before the solid lines.
  pdf.Append(Str(kLineNear) + " RG 0.7 w [3 2] 0 d\n");
  for (const StreamLine& line : r.NearStreams) pdf.Append(path(line.X, line.Y, false) + "S\n");
  pdf.Append("[] 0 d " + Str(kLineStream) + " RG 1 J\n");
  for (const StreamLine& line : r.Streams) {
    // The line grows with the logarithm of the upstream area, held between 0.6 and 3 points: 0 km2
    // gives 0.6, 9 km2 gives 0.9 x 1 + 0.6 = 1.5, 99 km2 gives 2.4, and 999 km2 would give 3.3 and
    // is held at 3.
    const double w = MaxD(0.6, MinD(3, 0.9 * Log10(line.UpAreaKm2 + 1) + 0.6));
    pdf.Append(PdfNum(w) + " w\n" + path(line.X, line.Y, false) + "S\n");
  }
  const double xe = page_x(r.OutletE), ye = page_y(r.OutletN);
  const double xs = page_x(r.SnapE), ys = page_y(r.SnapN);
  pdf.Append("0.2 G 0.6 w [1 2] 0 d " + PdfNum(xe) + " " + PdfNum(ye) + " m " + PdfNum(xs) + " " +
             PdfNum(ys) + " l S [] 0 d\n");
  // Dots follow the dotted link so that they cover its ends; where both outlets coincide, the
  // snapped one is on top.
  pdf.Append(PdfDot(xe, ye, kDotEntered));
  pdf.Append(PdfDot(xs, ys, kDotSnapped));
  // Ends the clipping before the border is stroked, as the clip would cut off the outer half of
  // the border line.
  pdf.Append("Q\n");
  pdf.Append("0.5 G 0.5 w " + PdfNum(fx) + " " + PdfNum(f) + " " + PdfNum(fw) + " " + PdfNum(fh) +
             " re S\n");

  // Scale bar, bottom left inside the frame.
  const double len = PdfNiceLength(fw / k * 0.25);
  const double bar = len * k;
  // Four equal pieces, black and white in turn, each with a black outline so that the white ones
  // show on the picture.
  for (int j = 0; j < 4; ++j) {
    pdf.Append(std::string(j % 2 == 0 ? "0 g" : "1 g") + " 0 G 0.5 w " + PdfNum(52 + j * bar / 4) +
               " " + PdfNum(f + 14) + " " + PdfNum(bar / 4) + " 5 re B\n");
  }
  pdf.Append("0 g\n");
  pdf.Text(50, f + 22, 7, false, "0");
  pdf.Text(46 + bar, f + 22, 7, false,
           len >= 1000 ? FmtNum(len / 1000, 0) + " km" : FmtNum(len, 0) + " m");

  // North arrow, top right inside the frame.
  {
    const double x = fx + fw - 22, y = top - 52;
    // Four corners with a notch at the bottom: the tip at y + 34, the two feet at y, and the inner
    // corner at y + 7.
    pdf.Append("0 g " + PdfNum(x) + " " + PdfNum(y + 34) + " m " + PdfNum(x + 8) + " " +
               PdfNum(y) + " l " + PdfNum(x) + " " + PdfNum(y + 7) + " l " + PdfNum(x - 8) + " " +
               PdfNum(y) + " l h f\n");
    pdf.Text(x - 4, y + 38, 10, true, "N");
  }

  // Legend, top left inside the frame.
  {
    // Every offset below is measured from the top left corner of the box, with rows about 12
    // points apart. The swatches use the colour constants of the map, so a change there reaches
    // both.
    const double x = fx + 8, y = top - 8;
    pdf.Append("1 g 0.6 G 0.5 w " + PdfNum(x) + " " + PdfNum(y - 78) + " 118 78 re B 0 g\n");
    pdf.Text(x + 6, y - 12, 8, true, "Legend");
    pdf.Append("/GS1 gs " + Str(kFillCatch) + " rg " + PdfNum(x + 6) + " " + PdfNum(y - 25) +
               " 16 8 re f /GS0 gs " + Str(kLineCatch) + " RG 1 w " + PdfNum(x + 6) + " " +
               PdfNum(y - 25) + " 16 8 re S\n");
    pdf.Text(x + 28, y - 24, 7, false, "Catchment");
    pdf.Append(Str(kLineStream) + " RG 2 w " + PdfNum(x + 6) + " " + PdfNum(y - 35) + " m " +
               PdfNum(x + 22) + " " + PdfNum(y - 35) + " l S\n");
    pdf.Text(x + 28, y - 37, 7, false, "Drainage network");
    pdf.Append(Str(kLineNear) + " RG 0.8 w [3 2] 0 d " + PdfNum(x + 6) + " " + PdfNum(y - 47) +
               " m " + PdfNum(x + 22) + " " + PdfNum(y - 47) + " l S [] 0 d\n");
    pdf.Text(x + 28, y - 49, 7, false, "Other nearby streams");
    pdf.Append(PdfDot(x + 14, y - 58, kDotEntered));
    pdf.Text(x + 28, y - 61, 7, false, "Entered outlet");
    pdf.Append(PdfDot(x + 14, y - 70, kDotSnapped));
    pdf.Text(x + 28, y - 73, 7, false, "Snapped outlet");
    pdf.Append("0 g\n");
  }

  pdf.Text(40, f - 12, 7, false,
           "Background: hillshaded DEM (" + dem.Source + "). Grid: EPSG:" +
               std::to_string(r.ResEpsg) + " (WGS 84 / UTM zone " + std::to_string(r.ResZone) +
               (r.ResSouth ? "S" : "N") + "). North arrow = grid north.");

  // Summary pages.
  pdf.NewPage();
  // Three parallel lists in which one index is one summary row. Each table gets the full lists and
  // its own section key, so the lists must keep equal length and order.
  std::vector<std::string> sections, params, values;
  for (SummaryRow& row : BuildSummaryRows(r, dem)) {
    sections.push_back(std::move(row.Section));
    params.push_back(std::move(row.Parameter));
    values.push_back(std::move(row.Value));
  }
  pdf.Section("Inputs", "IN", sections, params, values);
  pdf.Section("Results", "RES", sections, params, values);
  pdf.Section("DEM details", "DEM", sections, params, values);
  pdf.Section("Processing settings", "SET", sections, params, values);

  // The heading uses 8 + 16 = 24 of these 40 points, which leaves 16 for the first line of text
  // below it. Y is read only after this call, since it may have moved to a new page.
  pdf.NeedSpace(40);
  pdf.SetY(pdf.Y() - 8);
  pdf.Text(40, pdf.Y(), 12, true, "Limitations");
  pdf.SetY(pdf.Y() - 16);
  for (const std::string& text : LimitationTexts()) {
    pdf.Paragraph("- " + text, 8.5, 115, false);
    pdf.SetY(pdf.Y() - 2);
  }
  pdf.SetY(pdf.Y() - 6);
  pdf.Paragraph("Software: " + Str(kToolName) + " " + Str(kToolVersion) +
                    " (written from scratch in its own code, without third-party GIS or "
                    "hydrology libraries). Algorithms: Priority-Flood+epsilon (the "
                    "Priority-Flood depression-filling method as published in Computers & "
                    "Geosciences, 2014), D8 flow routing, flow accumulation. Interactive "
                    "basemaps (HTML export only): OpenStreetMap contributors / OpenTopoMap "
                    "(CC-BY-SA).",
                8, 120, false);

  // Comes last, when all pages are complete; the picture drawn by name on page 1 is handed over
  // only here.
  return pdf.Assemble(image, "Catchment delineation report", kToolName);
}

void ExportPdf(const std::string& path, const DelineationResult& r, const DemDescription& dem,
               const MapPicture& picture) {
  // The report is complete in memory before the file is touched, so a rejected picture leaves an
  // existing file as it was.
  WriteBinaryFile(path, BuildPdfReport(r, dem, picture));
}

}  // namespace pontivo::catchment
