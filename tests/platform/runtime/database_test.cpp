// The table engine over SQLite: opening, index selection and seek, moves, field types and
// values, the parameter query, and row changes.
#include "platform/db/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_fixture.h"
#include "platform/vb/error.h"
#include "support/vb_error.h"

namespace pontivo::db {
namespace {

using test::ErrorOf;

using test::MakeDb;
using test::TempDir;
using vb::Variant;

// An index is named after its table, an underscore and the name the engine shows: NPier_TWSHV is
// opened as "TWSHV". plain_sqlite_index lacks that prefix on purpose. Rows are stored out of key
// order so that an index walk differs from a plain read. Types has three rows, one with fitting
// values, one of nulls and one with values that do not fit; several tests depend on that order.
constexpr const char* kSchema = R"sql(
CREATE TABLE NPier (Type TEXT NOT NULL, Width SINGLE NOT NULL, Span INTEGER NOT NULL,
                    Hgt INTEGER NOT NULL, Vel INTEGER NOT NULL, a SINGLE, g SINGLE);
CREATE UNIQUE INDEX NPier_TWSHV ON NPier (Type, Width, Span, Hgt, Vel);
CREATE INDEX NPier_Hgt ON NPier (Hgt DESC);
CREATE INDEX plain_sqlite_index ON NPier (a);
INSERT INTO NPier VALUES
  ('S', 7.95, 9, 4, 3, 7.95, 0.6),
  ('H', 8.25, 11, 8, 3, 7.15, 0.9),
  ('H', 8.50, 10, 8, 4, 7.40, 0.9),
  ('S', 10.45, 6, 3, 4, 10.45, 0.6),
  ('H', 8.25, 11, 7, 3, 7.05, NULL);

CREATE TABLE Clerance (Disc DOUBLE NOT NULL, Clrn SINGLE NOT NULL);
CREATE UNIQUE INDEX Clerance_Disc ON Clerance (Disc);
INSERT INTO Clerance VALUES (300, 1.2), (0, 0.15), (3, 0.6), (0.3, 0.45);

CREATE TABLE Pier (Lane TEXT, Ste TEXT, Spn INTEGER, Vel SINGLE, Hgt INTEGER, Bat INTEGER,
                   FD SINGLE);
INSERT INTO Pier VALUES
  ('D', 'H', 11, 3, 4, 12, 0.6), ('D', 'H', 11, 2, 6, 12, 0.9), ('D', 'H', 11, 2, 2, 12, 0.6),
  ('D', 'S', 11, 4.5, 2, 8, 1.0), ('S', 'H', 11, 2, 2, 12, 0.6), ('D', 'H', 10, 2, 2, 12, 0.6);

CREATE TABLE Types (B BOOLEAN, Y BYTE, I INTEGER, L LONG, C CURRENCY, S SINGLE, D DOUBLE,
                    T DATE, X TEXT, M MEMO TEXT, Z LONGBINARY BLOB, O OTHERTYPE);
INSERT INTO Types VALUES (1, 200, -5, 100000, 12.5, 0.1, 0.3, '2001-01-01', 'Hi', '007',
                          x'00ff', 'o');
INSERT INTO Types VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO Types (L, I, T) VALUES ('abc', 40000, 'not a date');

CREATE TABLE Empty (A LONG);
CREATE UNIQUE INDEX Empty_A ON Empty (A);
)sql";

// Gives each test its own database file made from kSchema, opened read-only. A test that changes
// rows has to reopen it for writing.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_ / "tables.db";
    // A fatal failure inside a helper returns from the helper alone; this wrapper also ends SetUp,
    // so a half-made file is not opened.
    ASSERT_NO_FATAL_FAILURE(MakeDb(file_, kSchema));
    db_ = Database::Open(file_, /*readOnly=*/true);
  }
  // Members are destroyed in reverse order, so db_ goes before dir_, whose directory holds its
  // file. Keep this order.
  TempDir dir_;
  std::filesystem::path file_;
  Database db_;
};

TEST(DatabaseOpen, MissingFileIsNeverCreated) {
  TempDir dir;
  const auto file = dir / "Hydrc.db";
  // Both modes are tried because SQLite's default way of opening creates a missing file; the last
  // check makes sure that none appeared.
  for (bool read_only : {true, false}) {
    const auto e = ErrorOf([&] { Database::Open(file, read_only); });
    EXPECT_EQ(e.number(), vb::kDbFileNotFound);
    EXPECT_EQ(e.description(), "Could not find file '" + file.string() + "'.");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(DatabaseOpen, FileThatIsNoDatabase) {
  TempDir dir;
  // These bytes lack SQLite's file header. SQLite notices that at the first read and not when it
  // opens a file, so Open itself has to read something to report the error here.
  test::WriteBytes(dir / "Hydrc.db", std::string(4096, 'x'));
  const auto e = ErrorOf([&] { Database::Open(dir / "Hydrc.db", true); });
  EXPECT_EQ(e.number(), vb::kDbUnrecognizedFormat);
  EXPECT_NE(e.description().find("Hydrc.db"), std::string::npos);
  // A directory does exist, so the error is a different one from that for a missing file.
  EXPECT_EQ(ErrorOf([&] { Database::Open(dir.path(), true); }).number(), vb::kDbFileInUse);
}

TEST_F(DatabaseTest, MissingTableAndIndex) {
  auto e = ErrorOf([&] { db_.OpenTable("Catchment"); });
  EXPECT_EQ(e.number(), vb::kDbTableNotFound);
  EXPECT_NE(e.description().find("'Catchment'"), std::string::npos);
  // SQLite has this table in every database, but the engine must treat it as not found.
  EXPECT_EQ(ErrorOf([&] { db_.OpenTable("sqlite_master"); }).number(), vb::kDbTableNotFound);

  Recordset rs = db_.OpenTable("clerance");  // names without regard to letter case
  EXPECT_EQ(rs.Name(), "Clerance");
  e = ErrorOf([&] { rs.SetIndex("Arec"); });
  EXPECT_EQ(e.number(), vb::kDbNotAnIndex);
  EXPECT_NE(e.description().find("'Arec'"), std::string::npos);
  // The index does belong to NPier, but without the "NPier_" prefix it does not count as one.
  EXPECT_EQ(ErrorOf([&] { db_.OpenTable("NPier").SetIndex("plain_sqlite_index"); }).number(),
            vb::kDbNotAnIndex);
  rs.SetIndex("Disc");
  EXPECT_EQ(rs.Index(), "Disc");
}

TEST_F(DatabaseTest, IndexesOfATable) {
  Recordset rs = db_.OpenTable("NPier");
  // The prefix is cut off, and Hgt comes before TWSHV although it is created after it. The
  // unprefixed index is left out.
  EXPECT_EQ(rs.IndexNames(), (std::vector<std::string>{"Hgt", "TWSHV"}));
  EXPECT_EQ(rs.IndexFields("TWSHV"),
            (std::vector<std::string>{"Type", "Width", "Span", "Hgt", "Vel"}));
  EXPECT_EQ(db_.TableNames(),
            (std::vector<std::string>{"NPier", "Clerance", "Pier", "Types", "Empty"}));
}

TEST_F(DatabaseTest, WalkInIndexOrder) {
  Recordset rs = db_.OpenTable("Clerance");
  EXPECT_EQ(rs.RecordCount(), 4);
  rs.SetIndex("Disc");
  std::vector<double> seen;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) seen.push_back(rs.Value("Disc").ToDouble());
  EXPECT_EQ(seen, (std::vector<double>{0, 0.3, 3, 300}));
  // The loop's last MoveNext went past the final row and set Eof without an error. One more step
  // raises, and so does reading a field there.
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }).number(), vb::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.Value("Clrn"); }).number(), vb::kNoCurrentRecord);

  seen.clear();
  for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious()) seen.push_back(rs.Value("Disc").ToDouble());
  EXPECT_EQ(seen, (std::vector<double>{300, 3, 0.3, 0}));
  EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }).number(), vb::kNoCurrentRecord);

  // A descending index orders the other way; rows with equal keys keep their stored order.
  Recordset np = db_.OpenTable("NPier");
  // By descending Hgt the rows run 8, 8, 7, 4, 3. The two rows with 8 keep their insertion order,
  // so 7.15 comes before 7.40.
  np.SetIndex("Hgt");
  std::vector<double> a;
  for (np.MoveFirst(); !np.Eof(); np.MoveNext()) a.push_back(np.Value("a").ToSingle());
  // The f suffixes matter: ToSingle rounds to a float before the value is widened to double, and
  // 7.15f widened is not equal to the double 7.15.
  EXPECT_EQ(a, (std::vector<double>{7.15f, 7.40f, 7.05f, 7.95f, 10.45f}));
}

// Without rows, Bof and Eof are true together. The moves and the field read raise an error, but a
// Seek just reports NoMatch.
TEST_F(DatabaseTest, EmptyTable) {
  Recordset rs = db_.OpenTable("Empty");
  EXPECT_TRUE(rs.Eof());
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }).number(), vb::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.MoveLast(); }).number(), vb::kNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.Value("A"); }).number(), vb::kNoCurrentRecord);
  rs.SetIndex("A");
  rs.Seek("=", 1);
  EXPECT_TRUE(rs.NoMatch());
}

TEST_F(DatabaseTest, SeekHitAndMiss) {
  Recordset rs = db_.OpenTable("NPier");
  // Seek needs a chosen index, since the index decides which field each key value is compared
  // with.
  EXPECT_EQ(ErrorOf([&] { rs.Seek("=", "H"); }).number(), vb::kDbNoCurrentIndex);
  rs.SetIndex("TWSHV");

  // Key values follow the index fields in order: Type, Width, Span, Hgt, Vel.
  rs.Seek("=", "H", 8.25f, std::int16_t{11}, std::int16_t{8}, std::int16_t{3});
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Value("a").ToText(), "7.15");

  rs.Seek("=", "H", 8.25f, std::int16_t{11}, std::int16_t{9}, std::int16_t{3});
  EXPECT_TRUE(rs.NoMatch());
  // A missed Seek leaves no current record, so it does not stay on the row found before.
  EXPECT_EQ(ErrorOf([&] { rs.Value("a"); }).number(), vb::kNoCurrentRecord);

  // Text keys compare without regard to letter case; a leading part of the key may be given.
  rs.Seek("=", "h", 8.25);
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Value("Hgt").ToInteger(), 7);  // the first of the two rows in index order

  // No H row has a width of 8.3, so the next one up, 8.50, is found. Seeking "<" with "S" reaches
  // the same row from the other side, as the last one before the S rows.
  rs.Seek(">=", "H", 8.3);
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Value("Width").ToText(), "8.5");
  rs.Seek("<", "S");
  ASSERT_FALSE(rs.NoMatch());
  EXPECT_EQ(rs.Value("Width").ToText(), "8.5");
  // Just the given parts are compared. The row with S and 10.45 equals them and so is not greater,
  // and it is the last in the index.
  rs.Seek(">", "S", 10.45);
  EXPECT_TRUE(rs.NoMatch());

  // Four ways to misuse Seek: an unknown operator, an empty key, six values for a five-field
  // index, and text for a numeric field. The last has an error number of its own.
  EXPECT_EQ(ErrorOf([&] { rs.Seek("==", "H"); }).number(), vb::kDbInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs.Seek("=", std::vector<Variant>{}); }).number(),
            vb::kDbInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs.Seek("=", "H", 1, 2, 3, 4, 5); }).number(), vb::kDbInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs.Seek("=", "H", "wide"); }).number(), vb::kDbCriteriaMismatch);
}

// Real keys are formed as Singles from caption texts; the seek must not miss by a rounding bit.
TEST_F(DatabaseTest, RealKeySeekIsExactInThousandths) {
  Recordset rs = db_.OpenTable("NPier");
  rs.SetIndex("TWSHV");
  // 7.95f widened to double is about 7.9499998, not the stored 7.95, so a bitwise comparison would
  // miss the row. The wrong widths are at least a hundredth away and must not match.
  struct Case {
    Variant width;
    bool found;
  } cases[] = {
      {Variant(7.95f), true},
      {Variant(7.95), true},
      {Variant(static_cast<float>(7.9500001)), true},
      {Variant("7.95"), true},
      {Variant(7.96f), false},
      {Variant(7.9f), false},
      {Variant(std::int32_t{8}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width.ToText());
    rs.Seek("=",
            std::vector<Variant>{"S", c.width, std::int16_t{9}, std::int16_t{4}, std::int16_t{3}});
    EXPECT_EQ(!rs.NoMatch(), c.found);
  }
  // A real key does not find a whole-number field by rounding: 10.5 is not 10.
  rs.Seek("=", "H", 8.5f, 10.5f);
  EXPECT_TRUE(rs.NoMatch());
  rs.Seek("=", "H", 8.5f, 10.0f);
  EXPECT_FALSE(rs.NoMatch());
}

TEST_F(DatabaseTest, FieldTypesAndValues) {
  Recordset rs = db_.OpenTable("Types");
  // One entry per column, checked against the first row and reused for the second, where each
  // value is null. The length 2 for Z is needed because a string built from the bare literal would
  // stop at its zero byte.
  struct Case {
    const char* name;
    DaoType type;
    Variant value;
  } cases[] = {
      {"B", DaoType::Boolean, Variant(true)},
      {"Y", DaoType::Byte, Variant(std::int16_t{200})},
      {"I", DaoType::Integer, Variant(std::int16_t{-5})},
      {"L", DaoType::Long, Variant(std::int32_t{100000})},
      {"C", DaoType::Currency, Variant::Currency(12.5)},
      {"S", DaoType::Single, Variant(0.1f)},
      {"D", DaoType::Double, Variant(0.3)},
      {"T", DaoType::Date, Variant(vb::DateTime{2001, 1, 1})},
      {"X", DaoType::Text, Variant("Hi")},
      {"M", DaoType::Memo, Variant("007")},  // memo text that looks like a number stays text
      {"Z", DaoType::LongBinary, Variant(std::string("\x00\xff", 2))},
      {"O", DaoType::Unknown, Variant("o")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Field f = rs.Field(c.name);
    EXPECT_EQ(f.Type(), c.type);
    EXPECT_EQ(f.TypeCode(), static_cast<int>(c.type));
    EXPECT_EQ(f.Value(), c.value);
  }
  rs.MoveNext();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(rs.Value(c.name).IsNull());
  }
  // Stored values that do not fit the field's type.
  rs.MoveNext();
  // SQLite stores values that do not suit the declared type, so the misfit shows up when a field
  // is read, not when the row is reached. 40000 overflows because an Integer ends at 32767.
  EXPECT_EQ(ErrorOf([&] { rs.Value("L"); }).number(), vb::kTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { rs.Value("I"); }).number(), vb::kOverflow);
  EXPECT_EQ(ErrorOf([&] { rs.Value("T"); }).number(), vb::kTypeMismatch);

  const auto e = ErrorOf([&] { rs.Field("Nope"); });
  EXPECT_EQ(e.number(), vb::kDbItemNotFound);
  EXPECT_NE(e.description().find("'Nope'"), std::string::npos);
  // The lookup ignores letter case, but Name gives the name as declared.
  EXPECT_EQ(rs.Field("x").Name(), "X");
}

// Letter case, leading blanks and a length in brackets do not matter.
TEST(DaoTypes, FromDeclaredTypes) {
  EXPECT_EQ(DaoTypeFromDeclared("memo text"), DaoType::Memo);
  EXPECT_EQ(DaoTypeFromDeclared(" LONGBINARY BLOB"), DaoType::LongBinary);
  EXPECT_EQ(DaoTypeFromDeclared("VARCHAR(20)"), DaoType::Text);
  EXPECT_EQ(DaoTypeFromDeclared("REAL"), DaoType::Double);
  // INT and INTEGER are not the same here: INT maps to Long, while the Types table's column I,
  // declared INTEGER, is expected to be an Integer.
  EXPECT_EQ(DaoTypeFromDeclared("INT"), DaoType::Long);
  EXPECT_EQ(DaoTypeFromDeclared(""), DaoType::Unknown);
}

TEST_F(DatabaseTest, PierQueryWithBoundParameters) {
  const char* sql = "SELECT * FROM Pier WHERE Lane = ? AND Ste = ? AND Spn = ? ORDER BY Vel, Hgt";
  // The values fill the question marks from left to right. 11.0f has to find the whole number 11
  // stored in Spn.
  Recordset rs = db_.Query(sql, {Variant("D"), Variant("H"), Variant(11.0f)});
  std::vector<std::string> seen;
  // There is no MoveFirst before this loop, so Query must leave the result on its first row.
  for (; !rs.Eof(); rs.MoveNext()) {
    seen.push_back(rs.Value("Vel").ToText() + "/" + rs.Value("Hgt").ToText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2/2", "2/6", "3/4"}));
  EXPECT_EQ(rs.Field("FD").Type(), DaoType::Single);

  // Values never become SQL: a quote in a value is just a character.
  rs = db_.Query(sql, {Variant("D' OR '1'='1"), Variant("H"), Variant(11)});
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_TRUE(rs.Eof());

  // Too few values and too many have different error numbers. A second statement after the
  // semicolon is refused as well, so the DROP does not run.
  EXPECT_EQ(ErrorOf([&] { db_.Query(sql, {Variant("D")}); }).number(), vb::kDbTooFewParameters);
  EXPECT_EQ(ErrorOf([&] { db_.Query("SELECT 1", {Variant(1)}); }).number(), vb::kDbInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { db_.Query("SELECT 1; DROP TABLE Pier"); }).number(),
            vb::kDbSyntaxAfterEnd);
  EXPECT_EQ(ErrorOf([&] { db_.Query("SELEKT 1"); }).number(), vb::kDbEngineError);
  // A query result has no indexes to choose and cannot be changed. The database is read-only here
  // too, yet AddNew must report kDbNotSupported and not kDbReadOnly.
  EXPECT_EQ(ErrorOf([&] { rs.SetIndex("x"); }).number(), vb::kDbNotSupported);
  EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }).number(), vb::kDbNotSupported);

  Recordset count = db_.Query("SELECT count(*) AS n FROM Pier WHERE Spn = ?", {Variant(11)});
  // Five of the six Pier rows have Spn 11. A computed column has no declared type, and its whole
  // number comes back as a 32-bit value.
  EXPECT_EQ(count.Value("n"), Variant(std::int32_t{5}));
}

// The refusal comes at Edit and AddNew, before a value can be set.
TEST_F(DatabaseTest, ReadOnlyDatabaseRefusesChanges) {
  Recordset rs = db_.OpenTable("Clerance");
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }).number(), vb::kDbReadOnly);
  EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }).number(), vb::kDbReadOnly);
}

TEST_F(DatabaseTest, AddNewEditUpdate) {
  // Replaces the fixture's read-only connection with a writable one. The recordset is opened after
  // this so that it belongs to the new connection.
  db_ = Database::Open(file_, /*readOnly=*/false);
  Recordset rs = db_.OpenTable("Clerance");
  rs.SetIndex("Disc");
  rs.Seek("=", 3);
  ASSERT_FALSE(rs.NoMatch());

  // Setting a field and calling Update both need an Edit or AddNew first, even on a valid current
  // row.
  EXPECT_EQ(ErrorOf([&] { rs.Field("Clrn").SetValue(1.0); }).number(), vb::kDbUpdateWithoutEdit);
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }).number(), vb::kDbUpdateWithoutEdit);

  rs.AddNew();
  rs.Field("Disc").SetValue(3000);
  rs.Field("Clrn").SetValue("1.5");
  EXPECT_EQ(rs.Value("Clrn"), Variant(1.5f));  // the pending row reads back
  rs.Update();
  EXPECT_EQ(rs.RecordCount(), 5);
  EXPECT_EQ(rs.Value("Disc").ToDouble(), 3);  // the row current before AddNew stays current
  // 3000 is the highest Disc, so the new row is last in index order and MoveLast lands on it.
  rs.MoveLast();
  EXPECT_EQ(rs.Value("Clrn"), Variant(1.5f));

  rs.Seek("=", 0.3);
  rs.Edit();
  rs.Field("Clrn").SetValue(0.5f);
  rs.Update();
  EXPECT_EQ(rs.Value("Clrn"), Variant(0.5f));

  // A move drops a pending edit; a duplicate key is refused.
  rs.Edit();
  rs.Field("Clrn").SetValue(9.0);
  rs.MoveFirst();
  rs.Seek("=", 0.3);
  EXPECT_EQ(rs.Value("Clrn"), Variant(0.5f));
  rs.AddNew();
  rs.Field("Disc").SetValue(0);
  rs.Field("Clrn").SetValue(1);
  // Disc 0 is already in the unique index. The refused row stays pending after the error, so the
  // first CancelUpdate succeeds and the second has nothing left to cancel.
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }).number(), vb::kDbDuplicateKey);
  rs.CancelUpdate();
  EXPECT_EQ(ErrorOf([&] { rs.CancelUpdate(); }).number(), vb::kDbUpdateWithoutEdit);

  rs.Edit();
  // The text is refused when it is set, not later at Update. The edit stays open and still has to
  // be cancelled.
  EXPECT_EQ(ErrorOf([&] { rs.Field("Clrn").SetValue("wide"); }).number(), vb::kDbConversionError);
  rs.CancelUpdate();

  // The change is in the file.
  Database again = Database::Open(file_, true);
  // A second connection reads the file while the first is still open, so the value must have been
  // written out and not just held by rs.
  Recordset check = again.Query("SELECT Clrn FROM Clerance WHERE Disc = ?", {Variant(0.3)});
  EXPECT_EQ(check.Value("Clrn"), Variant(0.5f));
}

// Default-made objects may be asked whether they are open, but using them raises the error for an
// object variable that is not set.
TEST(Recordset, NotSetRaises91) {
  Recordset rs;
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }).number(), vb::kObjectVariableNotSet);
  Database db;
  EXPECT_EQ(ErrorOf([&] { db.OpenTable("X"); }).number(), vb::kObjectVariableNotSet);
}

}  // namespace
}  // namespace pontivo::db
