// Opening the design tables at start-up, and FldVal.
#include "app/design_db.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/vb/error.h"
#include "sqlite_fixture.h"
#include "support/vb_error.h"

namespace pontivo::app {
namespace {

using test::ErrorOf;

using test::MakeSqliteDb;
using test::TempDir;
using vb::Variant;

// The eleven tables with the indexes the start-up selects, a few rows each.
std::string MinimalTables() {
  // The Catchment rows go in as 5, 1, 2, so that a walk in insertion order differs from the
  // ascending order the opening test expects from the index. The nine tables after Clerance have
  // neither rows nor indexes; they are there to be opened.
  return R"sql(
CREATE TABLE Catchment (Arec LONG, Constt LONG);
CREATE UNIQUE INDEX Catchment_Arec ON Catchment (Arec);
INSERT INTO Catchment VALUES (5, 5400), (1, 4330), (2, 4700);
CREATE TABLE Clerance (Disc DOUBLE, Clrn SINGLE);
CREATE UNIQUE INDEX Clerance_Disc ON Clerance (Disc);
INSERT INTO Clerance VALUES (3, 0.6), (0, 0.15);
CREATE TABLE SlabThk (Span SINGLE, sc LONG);
CREATE TABLE Abutment (Span SINGLE);
CREATE TABLE Pier (Lane TEXT);
CREATE TABLE NSlab (Type TEXT);
CREATE TABLE NAbutment (Type TEXT);
CREATE TABLE NPccPier (Type TEXT);
CREATE TABLE NRaft (Sr INTEGER);
CREATE TABLE NPier (Type TEXT);
CREATE TABLE NRetWall (SBC SINGLE);
)sql";
}

class DesignTablesOpen : public ::testing::Test {
 protected:
  // OpenDesignTables fills global objects, so they are closed after each test, or the next one
  // would start with the tables of this one still open.
  void TearDown() override { CloseDesignTables(); }
  TempDir dir_;
};

TEST_F(DesignTablesOpen, OpensElevenTablesWithTheFirstTwoIndexesSelected) {
  ASSERT_NO_FATAL_FAILURE(MakeSqliteDb(dir_.path() / "Hydrc.db", MinimalTables()));
  OpenDesignTables(dir_.path());
  EXPECT_TRUE(gDesignDb.IsOpen());
  EXPECT_TRUE(gDesignDb.ReadOnly());
  const std::vector<std::pair<db::Recordset*, const char*>> all = {
      {&gRsCatchment, "Catchment"}, {&gRsClerance, "Clerance"}, {&gRsSlabThk, "SlabThk"},
      {&gRsAbutment, "Abutment"},   {&gRsPier, "Pier"},         {&gRsNSlab, "NSlab"},
      {&gRsNAbutment, "NAbutment"}, {&gRsNPccPier, "NPccPier"}, {&gRsNRaft, "NRaft"},
      {&gRsNPier, "NPier"},         {&gRsNRetWall, "NRetWall"},
  };
  for (const auto& [rs, name] : all) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rs->IsOpen());
    EXPECT_EQ(rs->Name(), name);
  }
  EXPECT_EQ(gRsCatchment.Index(), "Arec");
  EXPECT_EQ(gRsClerance.Index(), "Disc");
  // The catchment step walks the areas in index order from the first row.
  std::vector<int> areas;
  // No index is set here: the walk relies on the one OpenDesignTables selected.
  for (gRsCatchment.MoveFirst(); !gRsCatchment.Eof(); gRsCatchment.MoveNext()) {
    areas.push_back(gRsCatchment.Value("Arec").ToLong());
  }
  EXPECT_EQ(areas, (std::vector<int>{1, 2, 5}));
}

TEST_F(DesignTablesOpen, MissingDatabaseStopsTheStartUp) {
  const auto e = ErrorOf([&] { OpenDesignTables(dir_.path()); });
  EXPECT_EQ(e.number(), vb::kDbFileNotFound);
  EXPECT_EQ(e.description(), "Could not find file '" + (dir_.path() / "Hydrc.db").string() + "'.");
  EXPECT_FALSE(gDesignDb.IsOpen());
  // SQLite creates a missing file by default when it opens one, so this checks that a failed start
  // leaves no empty database behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Hydrc.db"));
}

TEST_F(DesignTablesOpen, MissingTableOrIndexStopsTheStartUp) {
  // The case with number 0 expects the opening to succeed, since a table without rows is still a
  // table. In the others, names is the quoted table or index that the error description has to
  // mention.
  struct Case {
    const char* name;
    std::string drop;
    int number;
    const char* names;
  } cases[] = {
      {"table", "DROP TABLE NRetWall;", vb::kDbTableNotFound, "'NRetWall'"},
      {"empty table kept", "DELETE FROM Abutment;", 0, ""},
      {"index Arec", "DROP INDEX Catchment_Arec;", vb::kDbNotAnIndex, "'Arec'"},
      {"index Disc", "DROP INDEX Clerance_Disc;", vb::kDbNotAnIndex, "'Disc'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The drop statement is appended to the script, so it runs after the tables and indexes it
    // changes have been created.
    ASSERT_NO_FATAL_FAILURE(MakeSqliteDb(dir.path() / "Hydrc.db", MinimalTables() + c.drop));
    const auto e = ErrorOf([&] { OpenDesignTables(dir.path()); });
    EXPECT_EQ(e.number(), c.number);
    EXPECT_NE(e.description().find(c.names), std::string::npos) << e.description();
    // TearDown runs once, after the whole loop, so the globals are closed here before the next
    // case opens its own database and before this case's folder goes away.
    CloseDesignTables();
  }
}

TEST_F(DesignTablesOpen, DamagedDatabaseStopsTheStartUp) {
  std::filesystem::path file = dir_.path() / "Hydrc.db";
  {
    // Plain text stands where SQLite expects its header string, so the file exists but is no
    // database. It is closed before the opening, which flushes the buffered text to disk.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("An old database file of another engine, padded out ...........................", f);
    for (int i = 0; i < 100; ++i) std::fputs("................................................", f);
    std::fclose(f);
  }
  const auto e = ErrorOf([&] { OpenDesignTables(dir_.path()); });
  EXPECT_EQ(e.number(), vb::kDbUnrecognizedFormat);
  EXPECT_NE(e.description().find("Hydrc.db"), std::string::npos);
}

// FldVal over one row of every field type with values, one row of Nulls, and a row whose
// stored values cannot be read as their field's type.
class FldValTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SQLite accepts text in numeric columns, which is how row 3 can hold 'abc' in a LONG field.
    // Its 40000 in the INTEGER field is a number, but too large for 16 bits. Row 2 names K alone,
    // so its other fields are Null.
    ASSERT_NO_FATAL_FAILURE(MakeSqliteDb(dir_.path() / "store.db", R"sql(
CREATE TABLE T (B BOOLEAN, Y BYTE, I INTEGER, L LONG, C CURRENCY, S SINGLE, D DOUBLE, T DATE,
                X TEXT, M MEMO TEXT, Z LONGBINARY BLOB, O OTHERTYPE, K LONG);
CREATE UNIQUE INDEX T_K ON T (K);
INSERT INTO T VALUES (1, 7, -5, 320, 2.5, 7.95, 0.3, '2024-03-09', 'pwd', 'memo', x'41', 'o', 1);
INSERT INTO T (K) VALUES (2);
INSERT INTO T VALUES ('yes', 'x', 40000, 'abc', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 3);
)sql"));
    db_ = db::Database::Open(dir_.path() / "store.db", true);
    rs_ = db_.OpenTable("T");
    rs_.SetIndex("K");
    SetFldValMessageHook([this](const std::string& m) { messages_.push_back(m); });
  }
  // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { SetFldValMessageHook(nullptr); }

  // A failed ASSERT leaves just this helper, not the test that called it; the callers therefore
  // wrap it in ASSERT_NO_FATAL_FAILURE.
  void Row(int k) {
    rs_.Seek("=", k);
    ASSERT_FALSE(rs_.NoMatch());
  }

  TempDir dir_;
  db::Database db_;
  db::Recordset rs_;
  std::vector<std::string> messages_;
};

TEST_F(FldValTest, ValuesPassThrough) {
  ASSERT_NO_FATAL_FAILURE(Row(1));
  EXPECT_EQ(FldVal(rs_.Field("B")), Variant(true));
  EXPECT_EQ(FldVal(rs_.Field("Y")), Variant(std::int16_t{7}));
  EXPECT_EQ(FldVal(rs_.Field("L")), Variant(std::int32_t{320}));
  EXPECT_EQ(FldVal(rs_.Field("L")).ToText(), "320");
  EXPECT_EQ(FldVal(rs_.Field("S")).ToText(), "7.95");
  EXPECT_EQ(FldVal(rs_.Field("T")), Variant(vb::DateTime{2024, 3, 9}));
  EXPECT_EQ(FldVal(rs_.Field("X")), Variant("pwd"));
  EXPECT_EQ(FldVal(rs_.Field("O")), Variant("o"));
  EXPECT_TRUE(messages_.empty());
}

// The neutral value does not follow the width of the field: LONG, DOUBLE and the binary field all
// give a 16-bit 0. A Null date becomes a text, not a date value, and a field of an unknown type
// gives Empty.
TEST_F(FldValTest, NullBecomesTheNeutralValueOfTheType) {
  ASSERT_NO_FATAL_FAILURE(Row(2));
  struct Case {
    const char* field;
    Variant neutral;
  } cases[] = {
      {"B", Variant(false)},
      {"Y", Variant(std::int16_t{0})},
      {"I", Variant(std::int16_t{0})},
      {"L", Variant(std::int16_t{0})},
      {"C", Variant(std::int16_t{0})},
      {"S", Variant(std::int16_t{0})},
      {"D", Variant(std::int16_t{0})},
      {"Z", Variant(std::int16_t{0})},
      {"T", Variant("01-01-2001")},
      {"X", Variant("")},
      {"M", Variant("")},
      {"O", Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(FldVal(rs_.Field(c.field)), c.neutral);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FldValTest, NoCurrentRowIsSilent) {
  // No row has the key 99, so the failed Seek leaves no current row to read.
  rs_.Seek("=", 99);
  ASSERT_TRUE(rs_.NoMatch());
  EXPECT_EQ(FldVal(rs_.Field("B")), Variant(false));
  EXPECT_EQ(FldVal(rs_.Field("L")), Variant(std::int16_t{0}));
  EXPECT_EQ(FldVal(rs_.Field("X")), Variant(""));
  EXPECT_EQ(FldVal(rs_.Field("T")), Variant());  // a date gives Empty on an error
  // Stepping past the last row is the second way to be without a current row, and it must be just
  // as silent.
  rs_.MoveLast();
  rs_.MoveNext();
  EXPECT_EQ(FldVal(rs_.Field("M")), Variant(""));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FldValTest, OtherErrorsShowOneMessageEach) {
  ASSERT_NO_FATAL_FAILURE(Row(3));
  // 'abc' cannot be read as a LONG: the caller still gets the neutral 0, and the error goes to the
  // hook as "number <-> description".
  EXPECT_EQ(FldVal(rs_.Field("L")), Variant(std::int16_t{0}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "13 <-> Type mismatch (stored value of field 'T.L')");

  // 40000 is above 32767, the largest 16-bit Integer, hence error 6 and not 13. The two reads here
  // take the count from one message to three.
  EXPECT_EQ(FldVal(rs_.Field("I")), Variant(std::int16_t{0}));
  EXPECT_EQ(FldVal(rs_.Field("T")), Variant());
  ASSERT_EQ(messages_.size(), 3u);
  // rfind with position 0 matches at the start alone, so the rest of the message is left open.
  EXPECT_EQ(messages_[1].rfind("6 <-> Overflow", 0), 0u) << messages_[1];
  EXPECT_EQ(messages_[2].rfind("13 <-> ", 0), 0u) << messages_[2];
}

}  // namespace
}  // namespace pontivo::app
