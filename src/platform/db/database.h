#pragma once
// The design tables and the user store: SQLite 3 databases read and written through the
// object model of the classic table engine (database, table-type recordset with index
// selection and seek, fields with type codes).
//
// How the engine's notions map onto SQLite:
//  - Field types. A column's declared SQLite type begins with the engine's type name, which
//    gives the field's type code even when its value is Null:
//        BOOLEAN 1, BYTE 2, INTEGER 3 (16-bit), LONG 4, CURRENCY 5, SINGLE 6, DOUBLE 7,
//        DATE 8, TEXT 10, LONGBINARY 11, MEMO 12
//    A second word may follow to give SQLite the storage affinity ("MEMO TEXT",
//    "LONGBINARY BLOB"); only the first word is looked at. Other names map as SQL reads them
//    (INT and BIGINT Long, REAL and FLOAT Double, VARCHAR and CHAR Text, BLOB long binary);
//    anything else has the code 0. Booleans are stored 0/1, dates as text
//    "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD").
//  - Indexes. SQLite index names are global to a database, so the engine's index "TWSHV" of
//    table "NPier" is the SQLite index "NPier_TWSHV"; its key fields and their order are the
//    index's columns. Other SQLite indexes of a table are not indexes of the recordset.
//  - Text compares without regard to ASCII letter case (in index order and in Seek), as the
//    engine's default sort order does.
//  - Numeric keys of Seek compare in whole thousandths: llround(x * 1000) of the key and of the
//    stored value. The program forms real keys (widths 7.95, spans 10.5, bearing capacities) as
//    Single values from caption texts; 7.95f is 7.94999980926..., which equals no stored Double
//    exactly but is the stored 7.95 in thousandths. Keys are not converted to the field's type:
//    a key 10.5 does not find the whole number 10.
//  - Recordsets hold their rows in memory (the tables are small); a table-type recordset
//    reloads its table after each Update.
//
// Names of tables, fields and indexes are looked up in the database's catalogue; only names
// found there are put into SQL text (quoted), and every value travels as a bound parameter.
//
// Failures raise VbError with the engine's numbers and texts, naming the file, table, index or
// field: 3024 missing file, 3343 not a database, 3049 damaged database, 3051 no access,
// 3078 missing table, 3015 missing index, 3265 unknown field, 3021 no current record,
// 3019 seek without index, 3001 invalid argument, 3020 update without AddNew or Edit,
// 3027 read-only, 3022 duplicate key, 3251 operation not supported by the recordset type,
// 3061 missing query parameters, 3464 key of the wrong type, 3421 value not convertible to the
// field's type, 3000 any other engine failure (with SQLite's message).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

namespace pontivo::db {

// The engine's field type codes.
enum class DaoType : int {
  Unknown = 0,
  Boolean = 1,
  Byte = 2,
  Integer = 3,
  Long = 4,
  Currency = 5,
  Single = 6,
  Double = 7,
  Date = 8,
  Text = 10,
  LongBinary = 11,
  Memo = 12,
};

// The type code of a declared SQLite column type (see above).
DaoType DaoTypeFromDeclared(std::string_view declared);

namespace detail {
struct Connection;
struct RecordsetState;
}  // namespace detail

// One field of a recordset, by name. It reads the recordset's current row at the moment its
// value is asked for (or the pending row during AddNew and Edit).
class Field {
 public:
  const std::string& Name() const;
  DaoType Type() const;
  int TypeCode() const { return static_cast<int>(Type()); }
  // The value as a variant of the field's type: Boolean, Integer (also Byte), Long, Currency,
  // Single, Double, Date, String (text, memo, and the bytes of long binary), or Null. Raises
  // 3021 without a current row, 13 when the stored value does not fit the field's type.
  vb::Variant Value() const;
  // Sets the value of the pending row (after AddNew or Edit; 3020 otherwise), converted to the
  // field's type (3421 when it cannot be converted, 6 when out of range).
  void SetValue(const vb::Variant& value) const;

 private:
  friend class Recordset;
  Field(std::shared_ptr<detail::RecordsetState> state, std::size_t column)
      : state_(std::move(state)), column_(column) {}
  std::shared_ptr<detail::RecordsetState> state_;
  std::size_t column_ = 0;
};

// A table-type recordset (OpenTable) or a read-only snapshot of a query (Query). Copies share
// one recordset, as object references do. A default-constructed recordset is not set:
// every operation raises VbError 91.
class Recordset {
 public:
  Recordset() = default;

  bool IsOpen() const noexcept { return state_ != nullptr; }
  // The table's name (empty for a query).
  std::string Name() const;

  // Selects the index by which the rows are ordered and sought ("TWSHV"); the current row stays
  // the same row. Raises 3015 when the table has no such index. Table-type only.
  void SetIndex(std::string_view index);
  // The selected index, empty when none is selected.
  std::string Index() const;
  // Index names of the table, and the key fields of one index in key order.
  std::vector<std::string> IndexNames() const;
  std::vector<std::string> IndexFields(std::string_view index) const;

  // Seeks in the selected index. comparison is "=", ">=", ">", "<=" or "<"; keys are given in
  // the index's field order, fewer keys than fields compare a leading part. "=", ">=" and ">"
  // find the first such row in index order, "<=" and "<" the last. On success the row becomes
  // current; otherwise NoMatch() is true and there is no current row. Raises 3019 without a
  // selected index, 3001 for another comparison or a wrong number of keys.
  void Seek(std::string_view comparison, const std::vector<vb::Variant>& keys);
  template <typename... Keys>
  void Seek(std::string_view comparison, const Keys&... keys) {
    Seek(comparison, std::vector<vb::Variant>{vb::Variant(keys)...});
  }
  bool NoMatch() const;

  // Moves in index order (row order without an index). MoveFirst and MoveLast on an empty
  // recordset, MoveNext at EOF and MovePrevious at BOF raise 3021. A move cancels a pending
  // AddNew or Edit.
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  bool Eof() const;  // past the last row (also when empty)
  bool Bof() const;  // before the first row (also when empty)
  long RecordCount() const;

  // The field by name, without regard to letter case; raises 3265 for an unknown name.
  db::Field Field(std::string_view name) const;
  // Shortcut for Field(name).Value().
  vb::Variant Value(std::string_view name) const;
  std::vector<std::string> FieldNames() const;

  // Row changes of a table-type recordset (3251 for a query, 3027 on a read-only database).
  // AddNew starts a new row whose fields are Null (columns never set take the column's
  // default); Edit starts changing the current row (3021 without one); Update saves the pending
  // row (3020 when none is pending) and leaves the current row as it was before AddNew, or on
  // the edited row; CancelUpdate drops the pending row.
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();

 private:
  friend class Database;
  explicit Recordset(std::shared_ptr<detail::RecordsetState> state) : state_(std::move(state)) {}
  detail::RecordsetState& State() const;
  std::shared_ptr<detail::RecordsetState> state_;
};

class Database {
 public:
  Database() = default;

  // Opens an existing database file; a missing file is never created (3024 "Could not find
  // file '<path>'."). A file that is not a database raises 3343, a damaged one 3049.
  static Database Open(const std::filesystem::path& path, bool readOnly);

  bool IsOpen() const noexcept { return conn_ != nullptr; }
  const std::filesystem::path& Path() const;
  bool ReadOnly() const;

  // A table-type recordset on the table (name without regard to letter case), positioned on
  // its first row in stored order, no index selected. Raises 3078 for a missing table.
  Recordset OpenTable(std::string_view name);

  // Runs one SQL statement with the values bound to its "?" parameters in order and returns
  // its rows as a read-only snapshot positioned on the first row. A Single parameter is bound
  // as the Double of its seven-digit decimal text (7.95f as 7.95), so it compares equal with
  // the stored value typed from the same text. Raises 3061 when fewer values than parameters
  // are given, 3001 for more, 3142 for text after the statement.
  Recordset Query(std::string_view sql, const std::vector<vb::Variant>& params = {});

  // Names of the tables (SQLite's internal tables left out), in catalogue order.
  std::vector<std::string> TableNames() const;

  // Drops this handle; recordsets opened from it keep the connection until they go.
  void Close() noexcept { conn_.reset(); }

 private:
  detail::Connection& Conn() const;
  std::shared_ptr<detail::Connection> conn_;
};

}  // namespace pontivo::db
