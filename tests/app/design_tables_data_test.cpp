// The shipped design tables (Hydrc.db beside the executable): structure, key rules the
// Calculate run depends on, completeness of the generated grids, and a few worked rows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/design_db.h"
#include "platform/vb/number.h"

namespace pontivo::app {
namespace {

using vb::Variant;

const std::filesystem::path kRuntimeDir = PONTIVO_RUNTIME_DIR;

// The tables are opened once for the whole suite, and the tests share the global recordsets. A
// selected index and a row position therefore carry over from one test to the next, so a test that
// depends on key order or on Seek selects its index first.
class ShippedTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(std::filesystem::exists(kRuntimeDir / kDesignDbFile))
        << "build the target pontivo_data first";
    OpenDesignTables(kRuntimeDir);
  }
  static void TearDownTestSuite() { CloseDesignTables(); }
};

// Width keys are formed by the program as Singles from caption texts.
Variant Width(const char* text) { return Variant(vb::CSng(text)); }
// Whole numbers become 16-bit Integers, a different Variant type from the Singles that Width
// makes. The grids below mix both within one key.
Variant Whole(int v) { return Variant(static_cast<std::int16_t>(v)); }

// What an index should look like: the recordset to check, the name its table must have, and the
// key fields in the order in which Seek takes their values.
struct IndexWanted {
  db::Recordset* rs;
  const char* table;
  const char* index;
  std::vector<std::string> fields;
};

// Abutment and Pier have no entry here: the first is expected to hold no rows, which would fail
// the row count check, and the second is read through an SQL query.
std::vector<IndexWanted> Indexes() {
  return {
      {&gRsCatchment, "Catchment", "Arec", {"Arec"}},
      {&gRsClerance, "Clerance", "Disc", {"Disc"}},
      {&gRsSlabThk, "SlabThk", "Span", {"Span"}},
      {&gRsNSlab, "NSlab", "TWS", {"Type", "Width", "Span"}},
      {&gRsNAbutment, "NAbutment", "TSH", {"Type", "Span", "Hgt"}},
      {&gRsNPccPier, "NPccPier", "TWSHV", {"Type", "Width", "Span", "Hgt", "Vel"}},
      {&gRsNRaft, "NRaft", "SSH", {"Sr", "Span", "Hgt"}},
      {&gRsNPier, "NPier", "TWSHV", {"Type", "Width", "Span", "Hgt", "Vel"}},
      {&gRsNRetWall, "NRetWall", "SH", {"SBC", "Hgt"}},
  };
}

TEST_F(ShippedTables, AllTablesAndTheDemoDataMarker) {
  std::set<std::string> names;
  for (const auto& n : gDesignDb.TableNames()) names.insert(n);
  for (const char* t : {"Catchment", "Clerance", "SlabThk", "Abutment", "Pier", "NSlab",
                        "NAbutment", "NPccPier", "NRaft", "NPier", "NRetWall"}) {
    EXPECT_TRUE(names.count(t)) << t;
  }
  EXPECT_EQ(gRsAbutment.RecordCount(), 0);
  db::Recordset about = gDesignDb.Query("SELECT Value FROM About WHERE Name = ?", {"DemoData"});
  ASSERT_FALSE(about.Eof());
  // The wording is compared exactly, so a change to the marker text in the data has to be made
  // here too.
  EXPECT_EQ(about.Value("Value").ToText(),
            "These design tables are demonstration data, not values of any standard.");
}

TEST_F(ShippedTables, IndexesHaveTheirKeyFieldsAndUniqueKeys) {
  for (const IndexWanted& want : Indexes()) {
    SCOPED_TRACE(std::string(want.table) + "." + want.index);
    db::Recordset& rs = *want.rs;
    // Guards against a global recordset that was opened on another table, where the checks below
    // would say nothing about the wanted one.
    ASSERT_EQ(rs.Name(), want.table);
    EXPECT_EQ(rs.IndexFields(want.index), want.fields);
    rs.SetIndex(want.index);
    ASSERT_GT(rs.RecordCount(), 0);
    // Keys as Seek compares them: text, or numbers in whole thousandths.
    std::set<std::string> keys;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      std::string key;
      for (const auto& f : want.fields) {
        const Variant v = rs.Value(f);
        // Rounding to thousandths hides the error of a Single: 7.95 widens to about 7.9499998,
        // times 1000 is about 7949.9998, and llround gives 7950.
        key += v.Type() == vb::VarType::String ? v.ToText()
                                               : std::to_string(std::llround(v.ToDouble() * 1000));
        // The bar keeps neighbouring fields apart. Without it 1000 followed by 23000 and 10002
        // followed by 3000 would both read 100023000.
        key += "|";
      }
      // insert reports false for a key already in the set. EXPECT lets the walk go on, so all
      // duplicates of a table are listed in one run.
      EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
    }
  }
}

TEST_F(ShippedTables, CatchmentAndClearanceRows) {
  gRsCatchment.SetIndex("Arec");
  gRsCatchment.MoveFirst();
  EXPECT_LE(gRsCatchment.Value("Arec").ToDouble(), 1);
  // Starts below zero so that the first row passes the comparison even if its area were 0. Later
  // rows must be strictly larger, which rules out equal areas as well as a wrong order.
  double previous = -1;
  for (; !gRsCatchment.Eof(); gRsCatchment.MoveNext()) {
    const double arec = gRsCatchment.Value("Arec").ToDouble();
    EXPECT_EQ(arec, std::round(arec));
    EXPECT_GT(arec, previous);
    EXPECT_EQ(gRsCatchment.Value("Constt").ToDouble(),
              std::round(gRsCatchment.Value("Constt").ToDouble()));
    previous = arec;
  }
  gRsClerance.SetIndex("Disc");
  gRsClerance.MoveFirst();
  // With a first key of 0, no discharge from 0 upwards lies below the start of the table.
  EXPECT_EQ(gRsClerance.Value("Disc").ToDouble(), 0);
  EXPECT_EQ(gRsClerance.Value("Clrn").ToText(), "0.15");
  gRsClerance.MoveLast();
  EXPECT_EQ(gRsClerance.Value("Clrn").ToText(), "1.5");
}

TEST_F(ShippedTables, NoNullsAndEveryValueReadsAsItsType) {
  // Abutment is left out because it ships without rows.
  for (db::Recordset* rs : {&gRsCatchment, &gRsClerance, &gRsSlabThk, &gRsPier, &gRsNSlab,
                            &gRsNAbutment, &gRsNPccPier, &gRsNRaft, &gRsNPier, &gRsNRetWall}) {
    SCOPED_TRACE(rs->Name());
    // Faults are counted and checked after the walk, so a damaged table gives one figure for each
    // kind of fault instead of a failure per value.
    int nulls = 0, unreadable = 0, not_positive = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      for (const auto& f : rs->FieldNames()) {
        try {
          const Variant v = rs->Value(f);
          if (v.IsNull()) ++nulls;
          // Every dimension and thickness is positive; the return wall's n and the clearance
          // table's first discharge are 0 by design.
          const bool zero_allowed =
              (rs->Name() == "NRetWall" && f == "n") || (rs->Name() == "Clerance" && f == "Disc");
          if (v.IsNumber() && !zero_allowed && v.ToDouble() <= 0) ++not_positive;
        } catch (const std::exception&) {
          // A stored value that cannot be read as its field's type throws; catching it here lets
          // the remaining fields and rows still be examined.
          ++unreadable;
        }
      }
    }
    EXPECT_EQ(nulls, 0);
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(not_positive, 0);
  }
}

// Seeks every key of a grid and counts the misses.
template <typename Fn>
int CountMisses(db::Recordset& rs, const char* index, Fn for_each_key) {
  // The index has to be chosen before the first Seek, because it decides which fields the key
  // values are compared with.
  rs.SetIndex(index);
  int misses = 0;
  // The caller supplies the loops and this function supplies the seek: for_each_key receives the
  // lambda and calls it once per key of its grid, so the counting is written in one place.
  for_each_key([&](const std::vector<Variant>& key) {
    rs.Seek("=", key);
    if (rs.NoMatch()) ++misses;
  });
  return misses;
}

TEST_F(ShippedTables, GeneratedGridsAreComplete) {
  // The widths are texts because the program forms its keys from caption texts; Width turns them
  // into Singles, so "12.0" and "12.00" would be the same key. 7.50 stands in both of the first
  // two lists and is simply sought twice.
  const std::vector<const char*> new_clear = {"7.50", "10.00", "11.00"};
  const std::vector<const char*> old_clear = {"4.25", "6.00", "7.50", "11.25", "5.5"};
  const std::vector<const char*> h_widths = {"8.50", "11.00", "12.00", "5.00",
                                             "5.95", "6.75",  "8.25"};
  const std::vector<const char*> s_widths = {"7.95", "10.45", "11.45", "4.70",
                                             "5.95", "6.45",  "12.0"};

  EXPECT_EQ(CountMisses(gRsSlabThk, "Span",
                        [&](auto seek) {
                          for (int span = 3; span <= 12; ++span) seek({Variant(float(span))});
                        }),
            0);
  EXPECT_EQ(CountMisses(gRsNSlab, "TWS",
                        [&](auto seek) {
                          for (const char* type : {"H", "S"}) {
                            for (auto widths : {new_clear, old_clear}) {
                              for (const char* w : widths) {
                                for (int span = 3; span <= 12; ++span) {
                                  // The span is sought as a Single and then as an Integer; both
                                  // must find the row, and WorkedRows uses both forms as well.
                                  seek({Variant(type), Width(w), Variant(float(span))});
                                  seek({Variant(type), Width(w), Whole(span)});
                                }
                              }
                            }
                          }
                        }),
            0);
  EXPECT_EQ(CountMisses(gRsNAbutment, "TSH",
                        [&](auto seek) {
                          for (int span = 3; span <= 12; ++span) {
                            for (int h = 2; h <= 12; ++h) {
                              // Type H starts at span 6, type S at 3. With eleven heights that
                              // makes 7 x 11 = 77 keys for H and 10 x 11 = 110 for S.
                              if (span >= 6) seek({Variant("H"), Whole(span), Whole(h)});
                              seek({Variant("S"), Whole(span), Whole(h)});
                            }
                          }
                        }),
            0);
  auto pier_grid = [&](const char* type, const std::vector<const char*>& widths, int span0, int h0,
                       int h1) {
    // The returned lambda runs after pier_grid has ended, so type, span0, h0 and h1 are copied
    // into it. widths refers to a list in the test body that outlives the call, so reaching it by
    // reference is enough.
    return [&, type, span0, h0, h1](auto seek) {
      for (const char* w : widths) {
        for (int span = span0; span <= 12; ++span) {
          for (int h = h0; h <= h1; ++h) {
            for (int v = 3; v <= 6; ++v) {
              seek({Variant(type), Width(w), Whole(span), Whole(h), Whole(v)});
            }
          }
        }
      }
    };
  };
  EXPECT_EQ(CountMisses(gRsNPier, "TWSHV", pier_grid("H", h_widths, 6, 4, 10)), 0);
  EXPECT_EQ(CountMisses(gRsNPier, "TWSHV", pier_grid("S", s_widths, 3, 1, 10)), 0);
  EXPECT_EQ(CountMisses(gRsNPccPier, "TWSHV", pier_grid("S", s_widths, 3, 1, 10)), 0);
  // Type H has 7 widths, spans 6 to 12, heights 4 to 10 and velocities 3 to 6, or 1372 rows; type
  // S has 7 x 10 x 10 x 4 = 2800. With no misses, unique keys and a total of 4172, the table has
  // no row outside the grid. A change to the ranges above must be repeated here.
  EXPECT_EQ(gRsNPier.RecordCount(), 7 * 7 * 7 * 4 + 7 * 10 * 10 * 4);
  EXPECT_EQ(gRsNPccPier.RecordCount(), 7 * 10 * 10 * 4);
  EXPECT_EQ(CountMisses(gRsNRetWall, "SH",
                        [&](auto seek) {
                          for (float sbc : {10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 40.0f}) {
                            for (int h = 1; h <= 10; ++h) seek({Variant(sbc), Whole(h)});
                          }
                        }),
            0);
  EXPECT_EQ(CountMisses(gRsNRaft, "SSH",
                        [&](auto seek) {
                          for (int span : {4, 6, 8, 10, 12}) {
                            // This grid is coarser than the others: Sr 1 with five even spans and
                            // three heights, 15 keys in all. Odd spans and heights are not sought.
                            for (int h : {2, 4, 6}) seek({Whole(1), Whole(span), Whole(h)});
                          }
                        }),
            0);
}

// The Pier query of the Calculate run finds, for every lane, strata and span of the grid, the
// velocity classes and the height ladder in the order Vel, Hgt.
TEST_F(ShippedTables, PierQueryCoversTheGrid) {
  const char* sql = "SELECT * FROM Pier WHERE Lane = ? AND Ste = ? AND Spn = ? ORDER BY Vel, Hgt";
  // The velocities are written as ToText gives them and in ascending order, since the results are
  // compared as ordered texts.
  const std::map<std::string, std::vector<std::string>> vels = {{"H", {"2", "3", "4", "5", "6"}},
                                                                {"S", {"3", "4.5"}}};
  for (const char* lane : {"S", "D"}) {
    for (const auto& [ste, vel_list] : vels) {
      for (int span = 3; span <= 12; ++span) {
        SCOPED_TRACE(std::string(lane) + ste + std::to_string(span));
        // The values fill the question marks by position: lane, then strata, then span.
        db::Recordset rs =
            gDesignDb.Query(sql, {Variant(lane), Variant(ste), Variant(float(span))});
        std::vector<std::string> expected, seen;
        for (const auto& v : vel_list) {
          // The height runs fastest, matching ORDER BY Vel, Hgt. For S the list goes "3/2" to
          // "3/12" and then "4.5/2" to "4.5/12", 22 rows; for H it has 55. Comparing whole lists
          // catches missing, extra and misplaced rows alike.
          for (int h = 2; h <= 12; ++h) expected.push_back(v + "/" + std::to_string(h));
        }
        for (; !rs.Eof(); rs.MoveNext()) {
          seen.push_back(rs.Value("Vel").ToText() + "/" + rs.Value("Hgt").ToText());
        }
        EXPECT_EQ(seen, expected);
      }
    }
  }
}

// Rows of the worked examples, read as the Calculate run reads them.
TEST_F(ShippedTables, WorkedRows) {
  gRsNPier.SetIndex("TWSHV");
  // The values follow the index fields: type H, width 8.25, span 11, height 8, velocity 3.
  gRsNPier.Seek("=", "H", vb::CSng("8.25"), Whole(11), Whole(8), Whole(3));
  // The match has to be asserted before the reads: without a current row FldVal silently returns a
  // neutral value, so a missed key would look like a wrong figure in the table.
  ASSERT_FALSE(gRsNPier.NoMatch());
  EXPECT_EQ(FldVal(gRsNPier.Field("a")).ToText(), "7.15");
  EXPECT_EQ(FldVal(gRsNPier.Field("e")).ToText(), "5.75");
  EXPECT_EQ(FldVal(gRsNPier.Field("G1")).ToText(), "0.45");

  gRsNPccPier.SetIndex("TWSHV");
  gRsNPccPier.Seek("=", "S", vb::CSng("7.95"), Whole(9), Whole(4), Whole(3));
  ASSERT_FALSE(gRsNPccPier.NoMatch());
  EXPECT_EQ(FldVal(gRsNPccPier.Field("D1")).ToText(), "1.7");
  EXPECT_EQ(FldVal(gRsNPccPier.Field("n")).ToText(), "12");

  gRsNSlab.SetIndex("TWS");
  gRsNSlab.Seek("=", "S", vb::CSng("11.00"), Variant(3.0f));
  ASSERT_FALSE(gRsNSlab.NoMatch());
  EXPECT_EQ(FldVal(gRsNSlab.Field("Thk")).ToText(), "360");
  // The index TWS is still selected, so the second key needs no further SetIndex.
  gRsNSlab.Seek("=", "H", vb::CSng("4.25"), Whole(10));
  ASSERT_FALSE(gRsNSlab.NoMatch());
  EXPECT_EQ(FldVal(gRsNSlab.Field("Thk")).ToText(), "760");

  gRsSlabThk.SetIndex("Span");
  gRsSlabThk.Seek("=", Variant(8.0f));
  ASSERT_FALSE(gRsSlabThk.NoMatch());
  EXPECT_EQ(FldVal(gRsSlabThk.Field("TE")).ToText(), "520");

  gRsNRetWall.SetIndex("SH");
  gRsNRetWall.Seek("=", 15.0f, Whole(7));
  ASSERT_FALSE(gRsNRetWall.NoMatch());
  EXPECT_EQ(FldVal(gRsNRetWall.Field("b")).ToText(), "4550");

  gRsNAbutment.SetIndex("TSH");
  // Span comes before height in this index: the row is span 8, height 7, and swapping the two
  // would ask for another row of the same grid.
  gRsNAbutment.Seek("=", "H", Whole(8), Whole(7));
  ASSERT_FALSE(gRsNAbutment.NoMatch());
  EXPECT_EQ(FldVal(gRsNAbutment.Field("b")).ToText(), "3.85");
}

}  // namespace
}  // namespace pontivo::app
