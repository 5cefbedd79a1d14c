// The writer's bytes on a few worked drawings against the files it wrote for them before
// (data/writer/*.dxf): the template read and written back, drawings with every kind the writer
// writes on the template and on a new drawing, one redrawn after reading, drawings in UTF-8 and
// in a code page the writer escapes, and a drawing of another program that holds what the model
// does not interpret. Every reader of the files sees what it saw before, byte for byte. And the
// numbers of a file, over a wide seeded sample, keep their spelling: the shortest text that
// reads back to the same double, ".0" after a whole number.
//
// The files change only on request: PONTIVO_UPDATE_GOLDEN=1 rewrites them from the present
// writer (review the diff before committing).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "cad/detail/dxf_image.h"
#include "cad/document.h"
#include "cad/dxf.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

using test::AddOneOfEach;
using test::Bytes;
using test::Replaced;
using test::TempDir;
namespace fs = std::filesystem;

constexpr double kPi = std::numbers::pi;

const fs::path kFixtures = fs::path(PONTIVO_CAD_WRITER_FIXTURES);
const fs::path kTemplate = fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf";

// Numbers whose spelling is easy to get wrong, within the coordinates a drawing takes (1e12):
// signed zero, subnormal and tiny values, whole numbers around the point where the exponent form
// gets shorter, long fractions, neighbours of round values.
const std::vector<double> kAwkward = {
    -0.0,
    5e-324,
    -2.2250738585072014e-308,
    1e-300,
    1e-7,
    -2.5e-7,
    0.0001,
    0.1 + 0.2,
    1.0 / 3,
    -2.0 / 3,
    100,
    1000000,
    -123456789,
    1e11,
    999999999999.9999,
    1e12,
    -4503599627.370497,
    102.49999999999999,
    347.61000000000001,
    15.450000000000001,
    -0.30000000000000004,
};

// What a drawing run adds beside AddOneOfEach: awkward numbers on every kind, a block holding a
// dimension and a table (blocks inside blocks), a second layer with a linetype, the earlier
// layers switched off, a text style's font, rotations in every quarter.
void AddAwkward(Document& doc, const std::string& layer_name) {
  Layer& layer = doc.Layers().Add(layer_name);
  layer.Color(5);
  layer.Linetype("CENTER");
  for (int i = 0; i < doc.Layers().Count(); ++i) {
    if (&doc.Layers().Item(i) != &layer) doc.Layers().Item(i).LayerOn(false);
  }
  doc.ActiveLayer(layer);
  doc.ActiveTextStyle().FontFile("C:/Windows/Fonts/Romans__.TTF");
  Block& ms = doc.ModelSpace();
  std::vector<double> xy;
  for (std::size_t i = 0; i < kAwkward.size(); ++i) {
    xy.push_back(kAwkward[i]);
    xy.push_back(kAwkward[kAwkward.size() - 1 - i]);
  }
  LightWeightPolyline& pl = ms.AddLightWeightPolyline(xy);
  pl.SetBulge(2, -0.41421356237309515);
  pl.SetBulge(5, 1e-9);
  ms.AddLine({-0.0, 1e-300, 0.1 + 0.2}, {1e12, -2.0 / 3, -0.0});
  for (int q = 0; q < 3; ++q) {
    const double turn = -kPi + q * kPi * 0.77;
    Text& t = ms.AddText("Level " + std::to_string(q) + " ^J", {q * 1.1, -q / 3.0, 0}, 0.25);
    t.Rotation(turn);
    MText& m = ms.AddMText({q / 7.0, 1e-7 * q, 0}, 2.5 + q / 9.0, "a\\b {c}\r\nd^e");
    m.Rotation(turn);
    ms.AddDimAligned({q * 0.3, 0, 0}, {q * 0.3 + 2.7625, q / 11.0, 0}, {q * 1.0, -1.0 / 3, 0});
  }
  ms.AddPoint({1e11, -1e-7, 0.1});
  const std::string nest_name = "Nest of " + layer_name;
  Block& nest = doc.Blocks().Add({0.5, -1.0 / 3, 0}, nest_name);
  nest.AddDimAligned({0, 0, 0}, {0, 3.3, 0}, {-1, 1.65, 0});
  Table& table = nest.AddTable({1, 1, 0}, 3, 2, 0.4, 1.9);
  table.SetText(0, 0, "TITLE OF A NESTED TABLE");
  table.SetText(1, 1, "a long cell text that wraps");
  table.SetText(2, 0, "\\{x}");
  nest.InsertBlock({0, 0, 0}, "Plate", 0.5, -0.5, 1, -kPi / 7);
  ms.InsertBlock({100.1, -2.7625, 0}, nest_name, 1, 1, 1, 3 * kPi / 2);
}

// Texts in every encoding's way: texts beyond ASCII, the escapes of paragraph texts.
void AddTexts(Document& doc) {
  Layer& layer = doc.Layers().Add("Texte");
  doc.ActiveLayer(layer);
  doc.ModelSpace().AddText("Fl\u00e4che \u03a9 ^ \u20ac \U0001F600 \\ {x}", {1, 2, 0}, 0.3);
  doc.ModelSpace().AddMText({0, 0, 0}, 4, "Stra\u00dfe \u03a9 {x} \\P\nzweite Zeile \u20ac");
  doc.ModelSpace().AddDimAligned({0, 0, 0}, {2.5, 0, 0}, {1.25, 1, 0});
}

// A drawing run's smallest addition: a layer, a line, a text and a dimension.
void AddFew(Document& doc, const std::string& layer_name) {
  Layer& layer = doc.Layers().Add(layer_name);
  doc.ActiveLayer(layer);
  doc.ModelSpace().AddLine({0, 0, 0}, {1.0 / 3, 2.0 / 3, 0});
  doc.ModelSpace().AddText(layer_name, {0.1, 0.2, 0}, 0.25);
  doc.ModelSpace().AddDimAligned({0, 0, 0}, {0, 1.1, 0}, {-0.5, 0.55, 0});
}

// The bytes of a DXF file read, changed by change, and written.
std::string Written(const std::string& bytes, const std::function<void(Document&)>& change) {
  TempDir dir;
  test::PutBytes(dir / "in.dxf", bytes);
  Document doc(dir / "in.dxf");
  change(doc);
  return WriteDxf(doc.Content());
}

std::string NewDrawingBytes() { return WriteDxf(*NewDrawing()); }

// A new drawing as another program would write it: line ends LF, an entity the model does not
// interpret (with reactors, extended data and groups the model knows nothing of) and an object
// of its own.
std::string ForeignBytes() {
  std::string lf;
  for (char c : NewDrawingBytes()) {
    if (c != '\r') lf += c;
  }
  const std::string spline =
      "  0\nSPLINE\n  5\nF00\n102\n{ACAD_REACTORS\n330\n1F\n102\n}\n330\n1F\n100\n"
      "AcDbEntity\n  8\n0\n 62\n     4\n100\nAcDbSpline\n 70\n     8\n 71\n     3\n"
      " 72\n     8\n 73\n     4\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n"
      " 40\n1\n 40\n1\n 10\n0\n 20\n0\n 30\n0\n 10\n2.000000\n 20\n3E0\n 30\n0\n"
      " 10\n5.\n 20\n1\n 30\n0\n 10\n8\n 20\n4\n 30\n0\n1001\nPONTIVO_TEST\n"
      "1000\nkept xdata \xe4\n1040\n2.50\n1070\n     7\n";
  lf = Replaced(lf, "ENTITIES\n  0\nENDSEC\n", "ENTITIES\n" + spline + "  0\nENDSEC\n");
  return lf;
}

struct Worked {
  const char* file;
  std::function<std::string()> bytes;
};

std::vector<Worked> WorkedDrawings() {
  auto drawn = [](Document& doc) {
    AddOneOfEach(doc);
    AddAwkward(doc, "Pontivo-001");
  };
  return {
      {"template_read.dxf", [] { return Written(Bytes(kTemplate), [](Document&) {}); }},
      {"template_drawn.dxf", [=] { return Written(Bytes(kTemplate), drawn); }},
      // Drawn again after reading: the entities of the first run are kept as read.
      {"template_redrawn.dxf",
       [] {
         const std::string once = Written(Bytes(kTemplate), AddOneOfEach);
         return Written(once, [](Document& doc) { AddFew(doc, "Pontivo-001"); });
       }},
      {"new_drawn.dxf",
       [] {
         Document doc;
         AddOneOfEach(doc);
         return WriteDxf(doc.Content());
       }},
      {"utf8_texts.dxf",
       [] { return Written(Replaced(NewDrawingBytes(), "AC1015", "AC1021"), AddTexts); }},
      // A code page the writer does not hold: beyond ASCII, every character as \U+XXXX.
      {"codepage_texts.dxf",
       [] { return Written(Replaced(NewDrawingBytes(), "ANSI_1252", "ANSI_1251"), AddTexts); }},
      {"cp1252_texts.dxf", [] { return Written(NewDrawingBytes(), AddTexts); }},
      {"foreign_drawn.dxf",
       [] {
         return Written(ForeignBytes(), [](Document& doc) {
           AddFew(doc, "Pontivo-000");
           AddTexts(doc);
         });
       }},
  };
}

bool UpdateRequested() {
  const char* v = std::getenv("PONTIVO_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// The first line where two files part, for the message.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const std::size_t line_start = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line_start == std::string::npos ? 0 : line_start + 1;
  const std::size_t line = static_cast<std::size_t>(
      std::count(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(from), '\n'));
  return "line " + std::to_string(line + 1) + ": expected \"" + want.substr(from, 60) +
         "\", written \"" + got.substr(from, 60) + "\"";
}

TEST(CadDxfWriterOutput, WorkedDrawingsAreWrittenAsBeforeByteForByte) {
  for (const Worked& w : WorkedDrawings()) {
    SCOPED_TRACE(w.file);
    const std::string bytes = w.bytes();
    const fs::path path = kFixtures / w.file;
    if (UpdateRequested()) {
      test::PutBytes(path, bytes);
      std::cout << "written " << path << " (review it as a diff)\n";
      continue;
    }
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; PONTIVO_UPDATE_GOLDEN=1 writes it";
    const std::string want = Bytes(path);
    EXPECT_EQ(bytes.size(), want.size());
    EXPECT_TRUE(bytes == want) << FirstDifference(want, bytes)
                               << "; if the change is meant, rewrite the files with "
                                  "PONTIVO_UPDATE_GOLDEN=1 and review the diff";
  }
}

// ezdxf reads each worked drawing and finds nothing to audit.
TEST(CadDxfWriterOutput, EzdxfFindsNothingToAuditInTheWorkedDrawings) {
  PONTIVO_REQUIRE_EZDXF();
  TempDir dir;
  for (const Worked& w : WorkedDrawings()) {
    SCOPED_TRACE(w.file);
    test::PutBytes(dir / w.file, w.bytes());
    const auto audit = test::RunChecker({"audit", (dir / w.file).string()});
    ASSERT_EQ(audit.status, 0) << audit.output;
    EXPECT_EQ(test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  }
}

// The same drawings saved to a file: the file holds what WriteDxf gives.
TEST(CadDxfWriterOutput, SavedFilesHoldTheWrittenBytes) {
  TempDir dir;
  Document doc(kTemplate);
  AddOneOfEach(doc);
  AddAwkward(doc, "Pontivo-001");
  // Enough entities that the file goes out in many pieces.
  for (int i = 0; i < 3000; ++i) {
    doc.ModelSpace().AddDimAligned({i * 0.1, 0, 0}, {i * 0.1 + 1.0 / 3, i / 7.0, 0}, {i * 1.0, -1, 0});
  }
  doc.SaveAs(dir / "saved.dxf");
  const std::string saved = Bytes(dir / "saved.dxf");
  EXPECT_GT(saved.size(), std::size_t{1} << 20);
  EXPECT_TRUE(saved == WriteDxf(doc.Content()));
  EXPECT_EQ(Document(dir / "saved.dxf").ModelSpace().Count(), doc.ModelSpace().Count());
}

// The spelling of a number as the file has always held it: the shortest text that reads back to
// the same double (fixed or exponent form, whichever is shorter), ".0" after a whole number in
// the fixed form, "0.0" for either zero.
std::string ReferenceSpelling(double v) {
  if (v == 0) return "0.0";
  std::array<char, 64> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  std::string s(buf.data(), r.ptr);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// Doubles of every kind, from a seed: any bit pattern (every exponent, subnormals), whole
// numbers of every size (with trailing zeros too), decimals of a few places as a drawing has
// them at every size, values next to powers of ten, tiny and huge ones, all with either sign;
// finite and at most limit in size.
std::vector<double> SampleDoubles(std::uint64_t seed, std::size_t n, double limit) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> kind(0, 8);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> out;
  out.reserve(n);
  while (out.size() < n) {
    double v = 0;
    switch (kind(rng)) {
      case 0:
        v = std::bit_cast<double>(rng());
        break;
      case 1:
        v = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60));
        break;
      case 2:
        v = std::round(std::pow(10.0, unit(rng) * 22));
        break;
      case 3: {
        const double places = std::pow(10.0, static_cast<double>(rng() % 5));
        v = std::round(unit(rng) * 1e6) / places;
        break;
      }
      case 4: {
        const double p = std::pow(10.0, static_cast<double>(static_cast<int>(rng() % 40) - 20));
        v = std::nextafter(p, (rng() & 1) != 0 ? 0.0 : 1e300);
        break;
      }
      case 5:
        v = std::pow(10.0, (unit(rng) - 0.5) * 600);
        break;
      case 6: {
        // Up to 17 digits, 0 to 8 of them after the point.
        const auto digits = rng() % std::uint64_t{100000000000000000};
        const std::uint64_t cut = std::uint64_t{1} << (rng() % 57);
        v = static_cast<double>(digits % cut) / std::pow(10.0, static_cast<double>(rng() % 9));
        break;
      }
      case 7:
        v = static_cast<double>(rng() % 1000) * std::pow(10.0, static_cast<double>(rng() % 17));
        break;
      default:
        v = unit(rng) * 1000;
        break;
    }
    if (!std::isfinite(v) || std::fabs(v) > limit) continue;
    out.push_back((rng() & 1) != 0 ? -v : v);
  }
  return out;
}

constexpr std::array<std::uint64_t, 3> kSeeds = {1, 57, 2026};

// Through the file: the coordinates of a polyline as the writer puts them into the file.
TEST(CadDxfWriterOutput, NumbersOfTheFileKeepTheirSpellingAndReadBackToTheSameDouble) {
  for (const std::uint64_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    std::vector<double> xy = SampleDoubles(seed, 6000, 1e12);
    xy.insert(xy.end(), kAwkward.begin(), kAwkward.end());
    if (xy.size() % 2 != 0) xy.push_back(0.5);
    Document doc;
    doc.ModelSpace().AddLightWeightPolyline(xy);
    const std::string bytes = WriteDxf(doc.Content());

    std::vector<std::string> spelled;
    bool in_polyline = false;
    for (const auto& [code, value] : test::Groups(bytes)) {
      if (code == "0") in_polyline = value == "LWPOLYLINE";
      if (in_polyline && (code == "10" || code == "20")) spelled.push_back(value);
    }
    ASSERT_EQ(spelled.size(), xy.size());
    int wrong = 0;
    for (std::size_t i = 0; i < xy.size() && wrong < 10; ++i) {
      double back = 0;
      const auto r = std::from_chars(spelled[i].data(), spelled[i].data() + spelled[i].size(), back);
      if (spelled[i] != ReferenceSpelling(xy[i]) || r.ec != std::errc() || back != xy[i]) {
        ++wrong;
        ADD_FAILURE() << "value " << i << " (bits " << std::bit_cast<std::uint64_t>(xy[i])
                      << ") written \"" << spelled[i] << "\", expected \""
                      << ReferenceSpelling(xy[i]) << "\"";
      }
    }
    // The drawing reads back with every coordinate as it was (a zero comes back as zero).
    auto back = ReadDxf(bytes);
    const auto& pl = static_cast<const LightWeightPolyline&>(back->ModelSpace().Item(0));
    EXPECT_EQ(pl.Coordinates(), xy);
  }
}

// The number text itself over every double, beyond the coordinates a drawing takes (header
// values read from a file, sizes the writer works out), and the values that are no number.
TEST(CadDxfWriterOutput, NumberTextOfEveryDoubleIsTheShortestThatReadsBack) {
  std::vector<double> values = {std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::denorm_min(),
                                1e15,
                                1e16,
                                123456789012345680.0,
                                9007199254740993.0,
                                -1e21,
                                1e22,
                                1e300};
  for (const std::uint64_t seed : kSeeds) {
    const std::vector<double> more =
        SampleDoubles(seed, 100000, std::numeric_limits<double>::infinity());
    values.insert(values.end(), more.begin(), more.end());
  }
  int wrong = 0;
  for (const double v : values) {
    const std::string text = detail::FormatNumber(v);
    double back = 0;
    const bool read = detail::ParseNumber(text, back);
    if (text != ReferenceSpelling(v) || !read || back != v) {
      if (++wrong > 10) break;
      ADD_FAILURE() << "bits " << std::bit_cast<std::uint64_t>(v) << ": \"" << text
                    << "\", expected \"" << ReferenceSpelling(v) << "\"";
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double v : {inf, -inf, nan, -nan, -0.0, 0.0}) {
    EXPECT_EQ(detail::FormatNumber(v), ReferenceSpelling(v));
  }
}

}  // namespace
}  // namespace pontivo::cad
