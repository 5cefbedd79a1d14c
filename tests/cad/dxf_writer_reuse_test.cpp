// The writer keeps with each entity what it wrote of it and gives those bytes again at the next
// save while nothing they depend on changed. These tests hold a drawing in memory across saves,
// as the drawing code does between Draws, change it in every way the model allows between the
// saves, and compare each saved file with the one written from a drawing built afresh to the
// same state (whose entities were never written before).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad/errors.h"
#include "cad_test_support.h"

namespace pontivo::cad {
namespace {

using test::AddOneOfEach;
using test::Bytes;
using test::Replaced;
using test::TempDir;
namespace fs = std::filesystem;

const fs::path kTemplate = fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf";

// The template with a second text style, "Narrow", after "Standard".
std::string TwoStyles(const std::string& bytes) {
  const std::string end = "  3\r\ntxt\r\n  4\r\n\r\n";
  const std::string narrow =
      "  0\r\nSTYLE\r\n  5\r\nFFF0\r\n330\r\n9\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\n"
      "AcDbTextStyleTableRecord\r\n  2\r\nNarrow\r\n 70\r\n0\r\n 40\r\n0.0\r\n 41\r\n0.7\r\n"
      " 50\r\n0.0\r\n 71\r\n0\r\n 42\r\n0.2\r\n";
  return Replaced(bytes, end + "  0\r\nENDTAB\r\n", end + narrow + end + "  0\r\nENDTAB\r\n");
}

// Every entity the program added (the model space's and those of the blocks it added), in a
// fixed order: the same in two drawings built alike.
std::vector<Entity*> Added(Document& doc) {
  std::vector<Entity*> out;
  Block& ms = doc.ModelSpace();
  for (int i = 0; i < ms.Count(); ++i) out.push_back(&ms.Item(i));
  for (int b = 0; b < doc.Blocks().Count(); ++b) {
    Block& block = doc.Blocks().Item(b);
    if (block.IsModelSpace() || block.Kept()) continue;
    for (int i = 0; i < block.Count(); ++i) out.push_back(&block.Item(i));
  }
  return out;
}

// One change the model allows, drawn with rng: the same draws do the same to two drawings
// built alike. Changes the model refuses (a kept entity, a name in use) raise and change
// nothing, in both.
class Changes {
 public:
  explicit Changes(std::uint64_t seed) : rng_(seed) {}

  void One(Document& doc) {
    try {
      Apply(doc);
    } catch (const vb::VbError&) {
    }
  }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  double Coord() {
    static const double kOdd[] = {-0.0, 1e-7, 0.1 + 0.2, 1.0 / 3, 102.49999999999999, 1e11};
    if (Below(8) == 0) return kOdd[Below(6)];
    return std::uniform_real_distribution<double>(-500, 500)(rng_);
  }
  Point Pt() { return {Coord(), Coord(), 0}; }
  std::string Words() {
    static const char* kWords[] = {"R.L.", "102.50", "é", "Ω", "^", "%%u", "{a}", "Bridge",
                                   "km 12\\3", "HFL", "Über", "x"};
    std::string s = kWords[Below(12)];
    for (int n = Below(4); n > 0; --n) s += std::string(" ") + kWords[Below(12)];
    return s;
  }
  // One of the entities of that kind, kept ones among them.
  template <class T>
  T* Pick(Document& doc) {
    std::vector<T*> all;
    for (Entity* e : Added(doc)) {
      if (auto* t = dynamic_cast<T*>(e)) all.push_back(t);
    }
    if (all.empty()) return nullptr;
    return all[static_cast<std::size_t>(Below(static_cast<int>(all.size())))];
  }
  // Where new entities go: the model space mostly, sometimes a block the program added.
  Block& Target(Document& doc) {
    if (Below(5) == 0) {
      for (int b = doc.Blocks().Count() - 1; b >= 0; --b) {
        Block& block = doc.Blocks().Item(b);
        if (!block.IsModelSpace() && !block.Kept()) return block;
      }
    }
    return doc.ModelSpace();
  }

  void Apply(Document& doc) {
    switch (Below(24)) {
      case 0: {
        std::vector<double> xy;
        for (int n = 2 + Below(5); n > 0; --n) {
          xy.push_back(Coord());
          xy.push_back(Coord());
        }
        LightWeightPolyline& p = Target(doc).AddLightWeightPolyline(xy);
        if (Below(2) == 0) p.Closed(true);
        if (Below(2) == 0) p.SetBulge(0, 0.5);
        break;
      }
      case 1:
        Target(doc).AddLine(Pt(), Pt());
        break;
      case 2: {
        Text& t = Target(doc).AddText(Words(), Pt(), 0.1 + Below(5) * 0.1);
        if (Below(2) == 0) t.Rotation(Coord() / 100);
        break;
      }
      case 3:
        Target(doc).AddMText(Pt(), Below(3) * 2.5, Words() + "\n" + Words());
        break;
      case 4: {
        const Point p1 = Pt();
        Target(doc).AddDimAligned(p1, {p1.x + 1 + Below(20), p1.y + Below(3), 0}, Pt());
        break;
      }
      case 5: {
        Table& t = Target(doc).AddTable(Pt(), 1 + Below(4), 1 + Below(4), 0.5, 2);
        t.SetText(0, 0, Words());
        if (t.Rows() > 1) t.SetText(t.Rows() - 1, t.Columns() - 1, Words());
        break;
      }
      case 6:
        Target(doc).AddPoint(Pt());
        break;
      case 7: {
        std::vector<std::string> names;
        for (int b = 0; b < doc.Blocks().Count(); ++b) {
          const Block& block = doc.Blocks().Item(b);
          if (!block.IsModelSpace() && !block.Anonymous()) names.push_back(block.Name());
        }
        if (names.empty()) break;
        doc.ModelSpace().InsertBlock(Pt(), names[static_cast<std::size_t>(
                                                 Below(static_cast<int>(names.size())))],
                                     1 + Below(3), 1, 1, Coord() / 100);
        break;
      }
      case 8: {
        Block& b = doc.Blocks().Add(Pt(), "Part" + std::to_string(Below(1000)));
        b.AddLine(Pt(), Pt());
        b.AddText(Words(), Pt(), 0.25);
        break;
      }
      case 9: {
        Layer& l = doc.Layers().Add("Pontivo-" + std::to_string(Below(100)));
        doc.ActiveLayer(l);
        break;
      }
      case 10: {
        Layer& l = doc.Layers().Item(Below(doc.Layers().Count()));
        if (Below(2) == 0) {
          l.LayerOn(!l.LayerOn());
        } else {
          l.Color(1 + Below(255));
        }
        break;
      }
      case 11:
        if (Entity* e = Pick<Entity>(doc)) e->Layer(doc.Layers().Item(Below(doc.Layers().Count())).Name());
        break;
      case 12:
        if (Entity* e = Pick<Entity>(doc)) e->Color(Below(257));
        break;
      case 13: {
        static const char* kTypes[] = {"ByLayer", "ByBlock", "CENTER", "DASHED", "Continuous"};
        if (Entity* e = Pick<Entity>(doc)) e->Linetype(kTypes[Below(5)]);
        break;
      }
      case 14:
      case 15:
        if (Entity* e = Pick<Entity>(doc)) e->Move(Pt(), Pt());
        break;
      case 16:
        if (auto* p = Pick<LightWeightPolyline>(doc)) {
          p->SetBulge(static_cast<std::size_t>(Below(static_cast<int>(p->NumberOfVertices()))),
                      Below(3) == 0 ? 0.0 : Coord() / 500);
        }
        break;
      case 17:
        if (auto* p = Pick<LightWeightPolyline>(doc)) p->Closed(!p->Closed());
        break;
      case 18:
        if (auto* t = Pick<TextBase>(doc)) {
          switch (Below(4)) {
            case 0:
              t->Height(0.05 + Below(10) * 0.05);
              break;
            case 1:
              t->Rotation(Coord() / 50);
              break;
            case 2:
              t->ScaleFactor(0.5 + Below(4) * 0.25);  // a paragraph text refuses
              break;
            default:
              if (auto* m = dynamic_cast<MText*>(t)) m->Width(Below(4) * 1.5);
          }
        }
        break;
      case 19:
        if (auto* t = Pick<Table>(doc)) {
          const int r = Below(t->Rows()), c = Below(t->Columns());
          switch (Below(4)) {
            case 0:
              t->SetText(r, c, Words());
              break;
            case 1:
              t->SetColumnWidth(c, 0.5 + Below(8) * 0.5);
              break;
            case 2:
              t->SetRowHeight(r, 0.2 + Below(5) * 0.2);
              break;
            default:
              t->SetCellTextHeight(r, c, 0.1 + Below(3) * 0.1);
          }
        }
        break;
      case 20:
        doc.SetVariable("TEXTSTYLE", Below(2) == 0 ? "Narrow" : "Standard");
        break;
      case 21:
        doc.Linetypes().Load(Below(2) == 0 ? "CENTER" : "DASHED", "acad.lin");
        break;
      case 22:
        doc.SetVariable("CECOLOR", Below(257));
        break;
      default:
        doc.SetVariable("CELTYPE", Below(2) == 0 ? "ByLayer" : "ByBlock");
    }
  }

  std::mt19937_64 rng_;
};

// Saves after each round of changes to a drawing held in memory, and checks each file against
// the one written from a drawing built afresh with the same changes.
void CheckRounds(const std::string& start, std::uint64_t seed, int rounds, int per_round) {
  TempDir dir;
  test::PutBytes(dir / "start.dxf", start);
  Document held(dir / "start.dxf");
  Changes changes(seed);
  for (int round = 1; round <= rounds; ++round) {
    for (int k = 0; k < per_round; ++k) changes.One(held);
    held.SaveAs(dir / "held.dxf");
    Document fresh(dir / "start.dxf");
    Changes again(seed);
    for (int k = 0; k < round * per_round; ++k) again.One(fresh);
    const std::string want = WriteDxf(fresh.Content());
    const std::string got = Bytes(dir / "held.dxf");
    ASSERT_EQ(got.size(), want.size()) << "seed " << seed << ", round " << round;
    ASSERT_TRUE(got == want) << "seed " << seed << ", round " << round;
    // Written again without a change, the held drawing gives the same bytes.
    if (round % 4 == 0) {
      ASSERT_TRUE(WriteDxf(held.Content()) == want);
    }
  }
}

TEST(CadDxfWriterReuse, FilesOfADrawingChangedBetweenSavesAreThoseOfItsFreshCopy) {
  const std::string start = TwoStyles(Bytes(kTemplate));
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    CheckRounds(start, seed, 12, 30);
  }
}

TEST(CadDxfWriterReuse, ADrawingReadAgainAndInAnotherEncodingToo) {
  // Entities read from the file (kept: their changes are refused) beside new ones.
  TempDir dir;
  Document once(kTemplate);
  AddOneOfEach(once);
  once.SaveAs(dir / "once.dxf");
  const std::string read_again = TwoStyles(Bytes(dir / "once.dxf"));
  CheckRounds(read_again, 11, 8, 40);
  // Texts in UTF-8.
  CheckRounds(Replaced(TwoStyles(Bytes(kTemplate)), "AC1015", "AC1021"), 12, 8, 40);
}

}  // namespace
}  // namespace pontivo::cad
