/*
 * Builds one HTML page that shows a catchment result on a Leaflet map, and writes it. Leaflet is
 * embedded from a local folder when its stylesheet and script are both there, and linked from a
 * CDN otherwise. The geometry comes from the GeoJSON builders and sits in the page as JavaScript
 * literals, so the page loads no data files. Order matters in the page: the map's div comes before
 * the scripts, Leaflet before the map script, and the layers before the controls and the view that
 * use them.
 */
#include "catchment/exports/export_html.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "catchment/core/files.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_geo.h"

namespace pontivo::catchment {

namespace {

// The file's bytes unchanged (the Leaflet files are UTF-8 already).
std::string ReadBytes(const std::string& path) {
  // Binary mode matters for the PNG pictures: text mode on Windows changes line ends and may stop
  // at the byte 0x1A, which is part of the PNG signature.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), "Cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// RFC 4648 base64 with padding.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // Missing bytes of the last group count as zero, so v always holds 24 bits for the four
      // digits below.
      v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes fill n + 1 digits and "=" fills the rest. The single byte "M" (0x4D) gives v =
      // 0x4D0000, digits 19 and 16, and so "TQ==".
      out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

// Leaflet's stylesheet with the pictures it refers to (the layer switcher's button, the default
// marker) taken in as data addresses, so that the page needs no files beside it. A picture that
// is not in the folder's images/ keeps its reference.
std::string StylesheetWithImages(const std::string& dir) {
  std::string css = ReadBytes(dir + "/leaflet.css");
  for (const char* name : kLeafletImages) {
    const std::string ref = std::string("url(images/") + name + ")";
    const std::string file = dir + "/images/" + name;
    // The reference must appear in exactly this unquoted form. The first match is replaced, and a
    // picture the stylesheet does not mention is not read.
    const std::size_t at = css.find(ref);
    if (at == std::string::npos || !FileExists(file)) continue;
    // Base64 contains no parentheses, quotes or blanks, so the address can stand in url() without
    // quotes.
    css.replace(at, ref.size(), "url(data:image/png;base64," + Base64(ReadBytes(file)) + ")");
  }
  return css;
}

// A JavaScript string literal in double quotes.
std::string JsString(std::string_view text) { return "\"" + JsonEscape(text) + "\""; }

// Pasted into single-quoted JavaScript strings below, so it must not contain an apostrophe.
constexpr std::string_view kOsmCopyright =
    "<a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>";

}  // namespace

std::string BuildHtmlMap(const DelineationResult& r, const DemDescription& dem,
                         const HtmlMapOptions& options) {
  std::string css, js;
  const std::string dir = options.LeafletDir;
  // Both files must exist before either is used, so stylesheet and script come from the same
  // source. The test for an empty folder keeps the paths from turning into "/leaflet.css" at the
  // file system's root.
  if (!dir.empty() && FileExists(dir + "/leaflet.css") && FileExists(dir + "/leaflet.js")) {
    css = "<style>" + StylesheetWithImages(dir) + "</style>";
    js = "<script>" + ReadBytes(dir + "/leaflet.js") + "</script>";
  } else {
    // The browser rejects a file that does not match its integrity hash. For another host that
    // check needs a CORS request, which the empty crossorigin attribute asks for without
    // credentials.
    css = "<link rel=\"stylesheet\" href=\"" + std::string(kLeafletCdnCss) + "\" integrity=\"" +
          std::string(kLeafletCssIntegrity) + "\" crossorigin=\"\">";
    js = "<script src=\"" + std::string(kLeafletCdnJs) + "\" integrity=\"" +
         std::string(kLeafletJsIntegrity) + "\" crossorigin=\"\"></script>";
  }
  // When Leaflet did not load (no copy beside the program and no internet), a line says so in
  // place of the map.
  js += "<script>if(!window.L){document.getElementById('map').innerHTML='<p style=\"margin:16px;"
        "font-size:15px\">" + std::string(kLeafletMissingNote) + "</p>';}</script>";

  // Becomes part of a single-quoted JavaScript string in the info box, so its markup uses double
  // quotes only.
  const std::string warn =
      (r.TouchesEdge || r.TouchesNoData)
          ? "<br><span style=\"color:#c1121f\"><b>Warning:</b> may be incomplete (DEM edge / "
            "NoData)</span>"
          : "";

  // Basemaps: the layers whose template is set, then the empty one.
  std::string bases = "var bases={";
  // Name of the basemap shown at the start: the first one offered. It must repeat the key in bases
  // exactly, because the page looks the layer up by it.
  std::string first;
  if (!options.OsmTemplate.empty()) {
    // The trailing comma is fine because the empty basemap always follows.
    bases += "'OpenStreetMap':L.tileLayer(" + JsString(options.OsmTemplate) +
             ",{maxZoom:19,attribution:'&copy; " + std::string(kOsmCopyright) +
             " contributors'}),";
    first = "OpenStreetMap";
  }
  if (!options.TopoTemplate.empty()) {
    // Leaflet puts one of the letters a, b and c in place of {s} in the template.
    bases += "'OpenTopoMap':L.tileLayer(" + JsString(options.TopoTemplate) +
             ",{subdomains:'abc',maxZoom:17,attribution:'Map data: &copy; " +
             std::string(kOsmCopyright) +
             " contributors, SRTM | Map style: &copy; <a href=\"https://opentopomap.org\">"
             "OpenTopoMap</a> (CC-BY-SA)'}),";
    if (first.empty()) first = "OpenTopoMap";
  }
  // The empty layer group needs no network, so there is always a basemap to select.
  bases += "'No basemap (offline)':L.layerGroup()};";
  if (first.empty()) first = "No basemap (offline)";

  const std::string catch_feature = "{\"type\":\"Feature\",\"properties\":" +
                                    CatchmentPropertiesJson(r, dem) +
                                    ",\"geometry\":" + CatchmentGeometryJson(r) + "}";

  std::string p;
  p.reserve(css.size() + js.size() + 16384);
  p += "<!DOCTYPE html>\n";
  p += "<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
  p += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  p += "<title>Catchment " + FmtNum(r.AreaKm2, 3) + " km2</title>\n";
  p += css + "\n";
  p += "<style>html,body{margin:0;height:100%;font-family:Segoe UI,Arial,sans-serif}"
       "#map{position:absolute;inset:0}"
       ".box{background:rgba(255,255,255,.93);padding:6px 9px;border-radius:4px;"
       "box-shadow:0 1px 4px rgba(0,0,0,.3);font-size:12px;line-height:1.45}"
       ".sw{display:inline-block;width:18px;height:11px;margin-right:6px;vertical-align:middle}"
       ".ln{display:inline-block;width:18px;height:0;margin-right:6px;vertical-align:middle}"
       ".dot{display:inline-block;width:11px;height:11px;border-radius:50%;margin:0 9px 0 3px;"
       "vertical-align:middle}</style>\n";
  p += "</head><body><div id=\"map\"></div>\n";
  p += js + "\n";
  p += "<script>\n";
  p += "var CATCH=" + catch_feature + ";\n";
  p += "var STREAMS=" + StreamsGeoJson(r.Streams, r.ResZone, r.ResSouth) + ";\n";
  p += "var NEARBY=" + StreamsGeoJson(r.NearStreams, r.ResZone, r.ResSouth) + ";\n";
  // Leaflet takes points as latitude, longitude, the reverse of the GeoJSON positions above.
  p += "var ENT=[" + FmtNum(r.Run.OutletLat, 7) + "," + FmtNum(r.Run.OutletLon, 7) + "], SNP=[" +
       FmtNum(r.SnapLat, 7) + "," + FmtNum(r.SnapLon, 7) + "];\n";
  // AREA keeps 4 decimals because the page derives its texts from it: 12.3456 shows as 12.346 km2
  // and 1234.6 ha.
  p += "var MOVED=" + FmtNum(r.SnapMovedM, 1) + ", AREA=" + FmtNum(r.AreaKm2, 4) + ";\n";
  p += "var map=L.map('map');\n";
  p += bases + "\n";
  p += "bases['" + first + "'].addTo(map);\n";
  p += "var cl=L.geoJSON(CATCH,{style:{color:'#0b5ed7',weight:2.5,fillColor:'#1e90ff',"
       "fillOpacity:0.22}}).bindTooltip('Catchment: '+AREA.toFixed(3)+' km\\u00b2').addTo(map);\n";
  p += "var nl=L.geoJSON(NEARBY,{style:{color:'#7aa6c2',weight:1.6,dashArray:'5 4'}}).addTo(map);\n";
  // Line width grows with the logarithm of the contributing area, within 1.2 to 5: 9 km2 gives 1.2
  // + 1.6 = 2.8 and 99 km2 gives 4.4; the cap is reached near 236 km2. Adding 1 keeps the
  // logarithm at zero for an area of zero.
  p += "var sl=L.geoJSON(STREAMS,{style:function(f){return {color:'#0077b6',weight:Math.max(1.2,"
       "Math.min(5,1.2+Math.log10(f.properties.contrib_km2+1)*1.6))};},onEachFeature:function(f,l)"
       "{l.bindTooltip('Contributing area ~'+f.properties.contrib_km2+' km\\u00b2');}})"
       ".addTo(map);\n";
  p += "function dot(p,c,t){return L.circleMarker(p,{radius:7,color:'#fff',weight:2,fillColor:c,"
       "fillOpacity:1}).bindTooltip(t);}\n";
  // The connecting line is added before the two dots, so they are drawn over its ends.
  p += "var ol=L.featureGroup([L.polyline([ENT,SNP],{color:'#333',weight:1.5,dashArray:'3 4'}),"
       "dot(ENT,'#e63946','Entered outlet<br>'+ENT[0]+', '+ENT[1]),dot(SNP,'#2a9d8f',"
       "'Snapped outlet<br>'+SNP[0]+', '+SNP[1]+'<br>moved '+MOVED+' m')]).addTo(map);\n";
  // Leaflet offers the first group as alternatives, one at a time, and the second as overlays that
  // switch independently.
  p += "L.control.layers(bases,{'Catchment':cl,'Drainage network':sl,'Other nearby streams':nl,"
       "'Outlets':ol}).addTo(map);\n";
  p += "L.control.scale({metric:true,imperial:false}).addTo(map);\n";
  // Leaflet calls onAdd when the control is added and places the element it returns, so the
  // function must be set before addTo.
  p += "var N=L.control({position:'topleft'});N.onAdd=function(){var d=L.DomUtil.create('div',"
       "'box');d.style.textAlign='center';d.style.fontWeight='700';d.innerHTML='<svg width=\"22\" "
       "height=\"30\" viewBox=\"0 0 22 30\"><polygon points=\"11,1 20,28 11,21 2,28\" "
       "fill=\"#222\"/></svg><br>N';return d;};N.addTo(map);\n";
  p += "var I=L.control({position:'topleft'});I.onAdd=function(){var d=L.DomUtil.create('div',"
       "'box');d.innerHTML='<b>Catchment area</b><br>'+AREA.toFixed(3)+' km\\u00b2 ('+"
       "(AREA*100).toFixed(1)+' ha)<br><b>Snapped</b> '+MOVED+' m" +
       warn +
       "<br><span style=\"color:#666\">Area only - not a discharge estimate.</span>';return d;};"
       "I.addTo(map);\n";
  // The legend repeats the layer colours by hand; a colour changed in a layer above must be
  // changed here too.
  p += "var G=L.control({position:'bottomright'});G.onAdd=function(){var d=L.DomUtil.create("
       "'div','box');d.innerHTML='<b>Legend</b><br>"
       "<span class=\"sw\" style=\"background:rgba(30,144,255,.25);border:2px solid #0b5ed7\">"
       "</span>Catchment<br>"
       "<span class=\"ln\" style=\"border-top:3px solid #0077b6\"></span>Drainage network<br>"
       "<span class=\"ln\" style=\"border-top:2px dashed #7aa6c2\"></span>Other nearby streams<br>"
       "<span class=\"dot\" style=\"background:#e63946\"></span>Entered outlet<br>"
       "<span class=\"dot\" style=\"background:#2a9d8f\"></span>Snapped outlet';return d;};"
       "G.addTo(map);\n";
  // The view covers the catchment and both outlets, since the entered point may lie outside the
  // catchment. Nearby streams are left out so that they do not widen it.
  p += "var b=cl.getBounds();b.extend(ol.getBounds());map.fitBounds(b,{padding:[25,25]});\n";
  p += "</script></body></html>\n";
  return p;
}

// The page, including any local Leaflet files, is complete before writing starts, so a failed read
// leaves an earlier page in place.
void ExportHtml(const std::string& path, const DelineationResult& r, const DemDescription& dem,
                const HtmlMapOptions& options) {
  WriteUtf8File(path, BuildHtmlMap(r, dem, options));
}

}  // namespace pontivo::catchment
