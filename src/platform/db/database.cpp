/*
 * Opens SQLite databases and gives DAO-style access to them: tables and query results become
 * recordsets with a cursor, index seeks and buffered edits. A Database hands its shared Connection
 * to each recordset, whose rows are read into memory in full; an order vector then maps cursor
 * positions to rows. Fields and recordsets work on one shared RecordsetState, so a Field follows
 * the cursor. Edits go AddNew or Edit, then SetValue, then Update, which writes the assigned
 * fields and reloads the table. Seek needs SetIndex first. Failures surface as VbError with the
 * matching VB or DAO number.
 */
#include "platform/db/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::db {
namespace detail {

// An SQLite value as stored, kept by its storage class.
struct Stored {
  // Selects which of i, d and s holds the value; the other members keep their defaults and must
  // not be read as data.
  int kind = SQLITE_NULL;  // SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB
  std::int64_t i = 0;
  double d = 0;
  std::string s;  // text or blob bytes
};

// A field's position in RecordsetState::columns is its number everywhere: in Row::values, in the
// edit buffer, in the dirty flags and in KeyPart::column.
struct Column {
  std::string name;
  DaoType type = DaoType::Unknown;
};

// One loaded row, with a value for each entry of RecordsetState::columns in the same order. For a
// table, rowid is SQLite's own and identifies the row across reloads; Query just numbers its rows
// from 1.
struct Row {
  std::int64_t rowid = 0;
  std::vector<Stored> values;
};

// One column of the current index, most significant first in RecordsetState::key. SortRows and
// Seek both negate the comparison when descending is set, and they have to agree.
struct KeyPart {
  std::size_t column = 0;
  bool descending = false;
};

// Held through shared_ptr by the Database and by its recordsets, so the handle closes when the
// last of them goes, and a recordset can outlive the Database that opened it.
struct Connection {
  sqlite3* db = nullptr;
  std::filesystem::path path;
  bool read_only = false;
  ~Connection() {
    // The v2 close accepts a handle that still has unfinalized statements and defers the real
    // close until they are finalized. The null test covers a connection that was dropped before
    // sqlite3_open_v2 ran.
    if (db != nullptr) sqlite3_close_v2(db);
  }
};

// None means that fields read from the current row and cannot be assigned; the other two mean that
// reads and writes go to the buffer.
enum class EditMode { None, Edit, AddNew };

// Everything a Recordset and its Fields share. After loading, order must be rebuilt by SortRows,
// because it holds subscripts into rows.
struct RecordsetState {
  std::shared_ptr<Connection> conn;
  bool table_type = false;
  std::string table;  // catalogue name
  std::vector<Column> columns;
  std::vector<Row> rows;           // stored order (rowid) for a table, result order for a query
  // A permutation of the subscripts of rows, the same length as rows. With rows holding 30, 10, 20
  // and an ascending key, it is 1, 2, 0.
  std::vector<std::size_t> order;  // rows in current index order
  std::string index;               // engine's index name, empty when none
  std::vector<KeyPart> key;
  // A subscript into order, not into rows. An empty recordset starts at 0, which is already EOF,
  // so HasCurrent is false for it.
  long pos = 0;  // -1 BOF, order.size() EOF
  // Set by Seek alone; moving the cursor leaves the last result in place.
  bool no_match = false;
  EditMode mode = EditMode::None;
  // The pending record, one value per column while mode is Edit or AddNew, and empty otherwise.
  std::vector<Stored> buffer;
  // Marks the buffer entries that SetValue has assigned. Update writes these and no others, so
  // untouched columns keep their stored value or take their SQL default.
  std::vector<bool> dirty;
  // The row is remembered by rowid, so Update writes to the row Edit copied whatever the cursor
  // does.
  std::int64_t edit_rowid = 0;
  bool had_current = false;        // a current row existed when AddNew started
  std::int64_t current_rowid = 0;  // that row
};

}  // namespace detail

namespace {

using detail::Column;
using detail::Connection;
using detail::EditMode;
using detail::KeyPart;
using detail::RecordsetState;
using detail::Row;
using detail::Stored;
using vb::Variant;
using vb::VbError;

// ---------------------------------------------------------------- errors

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Maps an SQLite result code to the VB error number callers expect and does not return. The
// parameter what names the table or activity for the message. Codes without a mapping end in the
// general engine error with SQLite's own text.
[[noreturn]] void ThrowEngine(sqlite3* db, int rc, const Connection& conn, std::string_view what) {
  // Extended codes carry the primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xFF is 19, SQLITE_CONSTRAINT. The switch therefore works for both forms, while the
  // tests inside the constraint case need the full code.
  const int primary = rc & 0xFF;
  const std::string file = conn.path.string();
  // Without a handle the text comes from the code itself. Open relies on this when it reports a
  // failure with a null db.
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (primary) {
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        throw VbError(vb::kDbDuplicateKey,
                      vb::ErrorDescription(vb::kDbDuplicateKey) + " (" + std::string(what) + ")");
      }
      if (rc == SQLITE_CONSTRAINT_NOTNULL) {
        throw VbError(vb::kDbValueRequired, "You must enter a value in this field (" +
                                                std::string(what) + ": " + message + ").");
      }
      // Other constraints, such as CHECK or a foreign key, have no number of their own here and
      // fall to the general engine error below.
      break;
    case SQLITE_READONLY:
      throw VbError(vb::kDbReadOnly,
                    "Cannot update. Database or object is read-only (" + file + ").");
    case SQLITE_FULL:
      throw VbError(vb::kDbDiskFull, "Not enough space on disk (" + file + ").");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw VbError(vb::kDbLocked, "Could not update; currently locked (" + file + ").");
    case SQLITE_NOTADB:
      throw VbError(vb::kDbUnrecognizedFormat,
                    "Unrecognized database format " + Quoted(file) + ".");
    case SQLITE_CORRUPT:
      throw VbError(vb::kDbCannotOpen,
                    "Cannot open database " + Quoted(file) +
                        ". It may not be a database that your application recognizes, or the "
                        "file may be corrupt.");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      throw VbError(vb::kDbFileInUse,
                    "The database engine cannot open the file " + Quoted(file) +
                        ". It is already opened exclusively by another user, or you need "
                        "permission to view its data.");
    default:
      break;
  }
  throw VbError(vb::kDbEngineError, "Database engine error in " + std::string(what) + " of " +
                                        Quoted(file) + ": " + message + ".");
}

[[noreturn]] void ThrowNotSet() { throw VbError(vb::kObjectVariableNotSet); }

[[noreturn]] void ThrowNoCurrent() { throw VbError(vb::kNoCurrentRecord); }

// ---------------------------------------------------------------- statements

class Statement {
 public:
  // Prepares exactly one statement and raises if the SQL is wrong, empty or followed by more text.
  // The object keeps a reference to the connection, which must therefore outlive it.
  Statement(const Connection& conn, std::string_view sql, std::string_view what)
      : conn_(conn), what_(what) {
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(conn.db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) ThrowEngine(conn.db, rc, conn, what);
    if (tail != nullptr) {
      // SQLite compiles up to the end of the first statement and points tail at the rest. "SELECT
      // 1;" leaves nothing and passes; "SELECT 1; SELECT 2" leaves " SELECT 2" and is refused
      // rather than silently half executed.
      std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
      if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(stmt_);  // the destructor does not run for a throwing constructor
        throw VbError(vb::kDbSyntaxAfterEnd, vb::ErrorDescription(vb::kDbSyntaxAfterEnd));
      }
    }
    // SQLite reports success with a null statement when the text holds only blanks or comments, so
    // this case needs its own test.
    if (stmt_ == nullptr) {
      throw VbError(vb::kDbInvalidArgument, "Invalid argument (empty SQL statement).");
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }

  // SQLITE_ROW or SQLITE_DONE; raises on anything else.
  int Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      // The full code is fetched from the connection so that ThrowEngine can tell a duplicate key
      // from a missing required value.
      ThrowEngine(conn_.db, sqlite3_extended_errcode(conn_.db), conn_, what_);
    }
    return rc;
  }

  // SQL parameters are numbered from 1, here and in the other bind methods.
  void BindInt64(int i, std::int64_t value) { Check(sqlite3_bind_int64(stmt_, i, value)); }
  void BindText(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers depend on that, since
    // Query binds a temporary that is gone before the statement is stepped.
    Check(
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  void Bind(int i, const Stored& v) {
    switch (v.kind) {
      case SQLITE_INTEGER:
        Check(sqlite3_bind_int64(stmt_, i, v.i));
        break;
      case SQLITE_FLOAT:
        Check(sqlite3_bind_double(stmt_, i, v.d));
        break;
      case SQLITE_TEXT:
        BindText(i, v.s);
        break;
      case SQLITE_BLOB:
        Check(sqlite3_bind_blob(stmt_, i, v.s.data(), static_cast<int>(v.s.size()),
                                SQLITE_TRANSIENT));
        break;
      default:
        Check(sqlite3_bind_null(stmt_, i));
        break;
    }
  }

  // Reads result column i, counted from 0, of the current row. The type is asked for first because
  // the text and blob accessors may convert the value, after which the reported type is undefined.
  Stored ColumnValue(int i) const {
    Stored v;
    v.kind = sqlite3_column_type(stmt_, i);
    switch (v.kind) {
      case SQLITE_INTEGER:
        v.i = sqlite3_column_int64(stmt_, i);
        break;
      case SQLITE_FLOAT:
        v.d = sqlite3_column_double(stmt_, i);
        break;
      case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // The length is taken after the text call, so it counts the bytes of the UTF-8 form, and
        // text with embedded NUL characters is kept whole.
        v.s.assign(p != nullptr ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
        break;
      }
      case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
        // SQLite returns a null pointer for a zero-length blob; the value then stays an empty
        // string of kind SQLITE_BLOB, distinct from Null.
        if (p != nullptr) v.s.assign(p, n);
        break;
      }
      default:
        break;
    }
    return v;
  }

  // For catalogue names and types: a Null column gives an empty string, and the text ends at its
  // first NUL.
  std::string ColumnText(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p != nullptr ? std::string(p) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) ThrowEngine(conn_.db, rc, conn_, what_);
  }
  const Connection& conn_;
  std::string what_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Names cannot be bound as parameters, so table and column names enter SQL text through this
// function. Inner quotes are doubled: a"b becomes "a""b".
std::string QuoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

// ---------------------------------------------------------------- text and numbers

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds ASCII letters only, which is also what SQLite's NOCASE does, and compares the rest as
// unsigned bytes, so bytes from 0x80 up come after ASCII. If one text is a prefix of the other,
// the shorter comes first.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Upper(a[i]));
    const auto y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// Three-way comparison without subtraction, so large integers cannot overflow.
template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (also with "T").
bool ParseIsoDate(std::string_view text, vb::DateTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  const std::string t(text);
  // The count of converted fields tells the forms apart: 3 for a date, 5 with hours and minutes, 6
  // with seconds. "2020-01-31 10" converts 4 and is refused. Parts that were not given stay 0, so
  // a bare date means midnight.
  int n = std::sscanf(t.c_str(), "%4d-%2d-%2d%*[ T]%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s);
  if (n != 3 && n != 5 && n != 6) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
      s > 59) {
    return false;
  }
  out = vb::DateTime{y, mo, d, h, mi, s};
  return true;
}

// The one form in which dates are written and bound. Zero padding from year to second makes the
// text order the same as the time order for four-digit years, and ParseIsoDate reads it back.
std::string IsoDate(const vb::DateTime& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return buf;
}

// Date is not among these; it has its own branch wherever values are compared or converted.
bool IsNumericType(DaoType t) {
  switch (t) {
    case DaoType::Boolean:
    case DaoType::Byte:
    case DaoType::Integer:
    case DaoType::Long:
    case DaoType::Currency:
    case DaoType::Single:
    case DaoType::Double:
      return true;
    default:
      return false;
  }
}

bool IsTextType(DaoType t) { return t == DaoType::Text || t == DaoType::Memo; }

// The number a stored value holds, if any.
bool StoredNumber(const Stored& v, double& out) {
  switch (v.kind) {
    case SQLITE_INTEGER:
      out = static_cast<double>(v.i);
      return true;
    case SQLITE_FLOAT:
      out = v.d;
      return true;
    case SQLITE_TEXT:
      // Text counts as a number only if both calls accept it, so numeric columns may hold digits
      // stored as text.
      return vb::IsNumeric(v.s) && vb::TryParseNumber(v.s, out);
    default:
      return false;
  }
}

// Gives the date serial used for ordering: from ISO text if it parses, otherwise from a stored
// number taken as a serial already. ToVariant is stricter and reads dates from ISO text alone.
bool StoredDate(const Stored& v, double& serial) {
  vb::DateTime d;
  if (v.kind == SQLITE_TEXT && ParseIsoDate(v.s, d)) {
    serial = vb::DateSerial(d);
    return true;
  }
  return StoredNumber(v, serial);
}

// Blob bytes are passed through unchanged and Null becomes an empty string; callers that must keep
// the two apart test the kind first.
std::string StoredText(const Stored& v) {
  switch (v.kind) {
    case SQLITE_INTEGER:
      return std::to_string(v.i);
    case SQLITE_FLOAT:
      return vb::CStr(v.d);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      return v.s;
    default:
      return "";
  }
}

// Whole thousandths of a key value: numeric keys compare at this resolution so that a Single
// formed from "7.95" meets the stored 7.95.
std::int64_t Thousandths(double x) { return static_cast<std::int64_t>(std::llround(x * 1000.0)); }

// A Single 7.95 is about 7.9499998 as a Double; both it and the stored 7.95 round to 7950
// thousandths and so compare equal. The bound of 9e12 keeps the scaled value at or below 9e15,
// where a Double still represents every whole number and llround cannot overflow. Larger
// magnitudes are compared directly.
int CompareNumbersForSeek(double key, double stored) {
  if (std::fabs(key) < 9e12 && std::fabs(stored) < 9e12) {
    return Sign(Thousandths(key), Thousandths(stored));
  }
  return Sign(key, stored);
}

// The type of a query column without a declared type, from its first value.
DaoType TypeOfStorage(int kind) {
  switch (kind) {
    case SQLITE_INTEGER:
      return DaoType::Long;
    case SQLITE_FLOAT:
      return DaoType::Double;
    case SQLITE_TEXT:
      return DaoType::Text;
    case SQLITE_BLOB:
      return DaoType::LongBinary;
    default:
      return DaoType::Unknown;
  }
}

// Order of two stored values of a column in an index: Null first, then by the column's type.
int CompareStored(const Stored& a, const Stored& b, DaoType type) {
  const bool an = a.kind == SQLITE_NULL, bn = b.kind == SQLITE_NULL;
  // Two Nulls are equal, and a Null precedes any value. CompareKey uses the same rule, so a Null
  // key finds the Null rows.
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (IsNumericType(type) || type == DaoType::Date) {
    double x = 0, y = 0;
    const bool ax = type == DaoType::Date ? StoredDate(a, x) : StoredNumber(a, x);
    const bool bx = type == DaoType::Date ? StoredDate(b, y) : StoredNumber(b, y);
    if (ax && bx) return Sign(x, y);
    if (ax != bx) return ax ? -1 : 1;  // numbers before anything unreadable
    return CompareNoCase(StoredText(a), StoredText(b));
  }
  if (IsTextType(type)) return CompareNoCase(StoredText(a), StoredText(b));
  // Long binary and columns of unknown type: by storage class, then value.
  if (a.kind != b.kind) {
    double x = 0, y = 0;
    if (StoredNumber(a, x) && StoredNumber(b, y) && a.kind != SQLITE_TEXT &&
        b.kind != SQLITE_TEXT) {
      return Sign(x, y);
    }
    // The storage class constants rise from integer through float and text to blob, so numbers
    // come first, then text, then blobs. Integer against float was settled by value just above.
    return Sign(a.kind, b.kind);
  }
  if (a.kind == SQLITE_INTEGER) return Sign(a.i, b.i);
  if (a.kind == SQLITE_FLOAT) return Sign(a.d, b.d);
  // Text and blobs in these columns compare byte by byte, with case significant, unlike text
  // columns.
  return Sign(a.s, b.s);
}

// Order of a seek key against a stored value of a column.
int CompareKey(const Variant& key, const Stored& stored, const Column& column) {
  // An Empty key counts as Null. The result is negative when the key sorts before the stored
  // value. Its rules have to follow the order CompareStored produced, because Seek bisects rows
  // sorted by that function.
  const bool kn = key.IsNull() || key.IsEmpty();
  const bool sn = stored.kind == SQLITE_NULL;
  if (kn || sn) return kn == sn ? 0 : (kn ? -1 : 1);
  // Turns the key into a number: a date into its serial, text by parsing, the rest by conversion.
  // Text that does not parse raises an error instead of counting as no match.
  auto key_number = [&](double& out) {
    if (key.Type() == vb::VarType::Date) {
      out = vb::DateSerial(key.ToDate());
      return;
    }
    if (key.Type() == vb::VarType::String) {
      if (!vb::TryParseNumber(key.ToText(), out)) {
        throw VbError(vb::kDbCriteriaMismatch, "Data type mismatch in criteria expression (key \"" +
                                                   key.ToText() + "\" for field '" + column.name +
                                                   "').");
      }
      return;
    }
    out = key.ToDouble();
  };
  if (IsNumericType(column.type)) {
    double k = 0, s = 0;
    key_number(k);
    if (!StoredNumber(stored, s)) return -1;  // unreadable stored values sort last
    return CompareNumbersForSeek(k, s);
  }
  if (column.type == DaoType::Date) {
    double k = 0, s = 0;
    if (key.Type() == vb::VarType::String) {
      vb::DateTime d;
      if (!ParseIsoDate(key.ToText(), d)) {
        throw VbError(vb::kDbCriteriaMismatch, "Data type mismatch in criteria expression (key \"" +
                                                   key.ToText() + "\" for field '" + column.name +
                                                   "').");
      }
      k = vb::DateSerial(d);
    } else {
      key_number(k);
    }
    if (!StoredDate(stored, s)) return -1;
    // Serials count days, so multiplying by 86400 gives seconds: 0.5 becomes 43200. Rounding to
    // whole seconds keeps floating point noise in the day fraction from preventing a match.
    return Sign(std::llround(k * 86400.0), std::llround(s * 86400.0));
  }
  if (IsTextType(column.type)) return CompareNoCase(key.ToText(), StoredText(stored));
  // Unknown types: numbers against numbers, otherwise text.
  double s = 0;
  // Reached for columns whose type is not numeric, date or text. Numbers are compared as numbers
  // when both sides have one; otherwise both sides are compared as text.
  if (key.IsNumber() && StoredNumber(stored, s)) return CompareNumbersForSeek(key.ToDouble(), s);
  return CompareNoCase(key.ToText(), StoredText(stored));
}

// ---------------------------------------------------------------- conversions

[[noreturn]] void ThrowFieldMismatch(const RecordsetState& st, const Column& column) {
  const std::string where = st.table.empty() ? "" : st.table + ".";
  throw VbError(vb::kTypeMismatch,
                "Type mismatch (stored value of field '" + where + column.name + "')");
}

// Converts a stored value to the VB type of its column. SQLite does not force values to fit the
// declared type, so each read is checked and may raise a type mismatch or overflow naming the
// field.
Variant ToVariant(const Stored& v, const Column& column, const RecordsetState& st) {
  if (v.kind == SQLITE_NULL) return Variant::Null();
  DaoType type = column.type;
  // A column without a known type is read by the storage class of this particular value.
  if (type == DaoType::Unknown) type = TypeOfStorage(v.kind);
  if (IsNumericType(type)) {
    double x = 0;
    if (v.kind == SQLITE_BLOB || !StoredNumber(v, x)) ThrowFieldMismatch(st, column);
    try {
      switch (type) {
        case DaoType::Boolean:
          return Variant(x != 0);
        case DaoType::Byte:
          // Byte has no variant type of its own here, so it is delivered as an Integer after the
          // range check: 255 passes, 256 overflows.
          if (x < 0 || x > 255) throw VbError(vb::kOverflow);
          return Variant(static_cast<std::int16_t>(vb::CInt(x)));
        case DaoType::Integer:
          return Variant(vb::CInt(x));
        case DaoType::Long:
          // The range is tested on the stored integer, which may use 64 bits; a column declared
          // BIGINT maps to Long and overflows here beyond 32 bits.
          if (v.kind == SQLITE_INTEGER && (v.i < INT32_MIN || v.i > INT32_MAX)) {
            throw VbError(vb::kOverflow);
          }
          return Variant(vb::CLng(x));
        case DaoType::Currency:
          return Variant::Currency(x);
        case DaoType::Single:
          return Variant(vb::CSng(x));
        default:
          return Variant(x);
      }
    } catch (const VbError& e) {
      // Overflow is raised again with the table and field in the message. Other errors pass
      // through unchanged.
      if (e.number() != vb::kOverflow) throw;
      const std::string where = st.table.empty() ? "" : st.table + ".";
      throw VbError(vb::kOverflow,
                    "Overflow (stored value of field '" + where + column.name + "')");
    }
  }
  switch (type) {
    case DaoType::Date: {
      vb::DateTime d;
      if (v.kind == SQLITE_TEXT && ParseIsoDate(v.s, d)) return Variant(d);
      ThrowFieldMismatch(st, column);
    }
    case DaoType::Text:
    case DaoType::Memo:
    case DaoType::LongBinary:
      return Variant(StoredText(v));
    default:
      return Variant(StoredText(v));
  }
}

// A variant as the value of a parameter or a field of unknown type.
Stored FromVariant(const Variant& v) {
  Stored s;
  switch (v.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
      // The default Stored is already Null.
      break;
    case vb::VarType::Boolean:
      s.kind = SQLITE_INTEGER;
      s.i = v.ToBoolean() ? 1 : 0;
      break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
      s.kind = SQLITE_INTEGER;
      s.i = v.ToLong();
      break;
    case vb::VarType::Single:
      // The Double of the Single's seven-digit text, so 7.95f meets a stored 7.95.
      s.kind = SQLITE_FLOAT;
      s.d = vb::Val(v.ToText());
      break;
    case vb::VarType::Double:
    case vb::VarType::Currency:
      s.kind = SQLITE_FLOAT;
      s.d = v.ToDouble();
      break;
    case vb::VarType::Date:
      s.kind = SQLITE_TEXT;
      // Dates are bound as ISO text, the same form ForField stores, so a date parameter can be
      // compared with a date column in SQL.
      s.s = IsoDate(v.ToDate());
      break;
    case vb::VarType::String:
      s.kind = SQLITE_TEXT;
      s.s = v.ToText();
      break;
  }
  return s;
}

// A variant converted to a field's type for storing.
Stored ForField(const Variant& v, const Column& column) {
  // Null and Empty are stored as Null whatever the field's type; a NOT NULL column then objects
  // when Update runs, not at the assignment.
  if (v.IsNull() || v.IsEmpty()) return Stored{};
  try {
    Stored s;
    switch (column.type) {
      case DaoType::Boolean:
        s.kind = SQLITE_INTEGER;
        s.i = v.ToBoolean() ? 1 : 0;
        return s;
      case DaoType::Byte: {
        // Converted through Long first so that a value such as 300 reaches the range test below
        // and is reported as an overflow.
        const std::int32_t x = v.ToLong();
        if (x < 0 || x > 255) throw VbError(vb::kOverflow);
        s.kind = SQLITE_INTEGER;
        s.i = x;
        return s;
      }
      case DaoType::Integer:
        s.kind = SQLITE_INTEGER;
        s.i = v.ToInteger();
        return s;
      case DaoType::Long:
        s.kind = SQLITE_INTEGER;
        s.i = v.ToLong();
        return s;
      case DaoType::Single:
        s.kind = SQLITE_FLOAT;
        // Goes through the Single's text so that 7.95 is stored as the Double 7.95 and not as the
        // widened 7.9499998; FromVariant treats Single parameters the same way.
        s.d = vb::Val(vb::CStr(v.ToSingle()));
        return s;
      case DaoType::Currency:
      case DaoType::Double:
        s.kind = SQLITE_FLOAT;
        s.d = v.ToDouble();
        return s;
      case DaoType::Date:
        s.kind = SQLITE_TEXT;
        if (v.Type() == vb::VarType::Date) {
          s.s = IsoDate(v.ToDate());
        } else {
          vb::DateTime d;
          // This number does not reach the caller: the handler below turns it into the data type
          // conversion error with the field name.
          if (!ParseIsoDate(v.ToText(), d)) throw VbError(vb::kTypeMismatch);
          s.s = IsoDate(d);
        }
        return s;
      case DaoType::Text:
      case DaoType::Memo:
        s.kind = SQLITE_TEXT;
        s.s = v.ToText();
        return s;
      case DaoType::LongBinary:
        s.kind = SQLITE_BLOB;
        s.s = v.ToText();
        return s;
      default:
        return FromVariant(v);
    }
  } catch (const VbError& e) {
    // Overflow keeps its own number; every other VbError from the conversions becomes one
    // conversion error for the field.
    if (e.number() == vb::kOverflow) throw;
    throw VbError(vb::kDbConversionError,
                  "Data type conversion error (field '" + column.name + "').");
  }
}

// ---------------------------------------------------------------- table loading

std::string CatalogName(const Connection& conn, std::string_view type, std::string_view name,
                        std::string_view table = {}) {
  // Finds an object without regard to case and returns the name as the catalogue spells it, or an
  // empty string if there is none. Callers keep that spelling, because later catalogue lookups
  // compare table names exactly.
  std::string sql = "SELECT name FROM sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE";
  if (!table.empty()) sql += " AND tbl_name = ?3 COLLATE NOCASE";
  Statement st(conn, sql, "the catalogue");
  st.BindText(1, type);
  st.BindText(2, name);
  // The third parameter exists only when the SQL was extended above; binding it otherwise would
  // fail with a range error.
  if (!table.empty()) st.BindText(3, table);
  if (st.Step() != SQLITE_ROW) return {};
  return st.ColumnText(0);
}

std::vector<Column> TableColumns(const Connection& conn, const std::string& table) {
  std::vector<Column> cols;
  Statement st(conn, "SELECT name, type FROM pragma_table_info(?1)", "the catalogue");
  st.BindText(1, table);
  while (st.Step() == SQLITE_ROW) {
    cols.push_back(Column{st.ColumnText(0), DaoTypeFromDeclared(st.ColumnText(1))});
  }
  return cols;
}

// Replaces rows with the table's present content, in rowid order. It leaves order and pos alone,
// so SortRows has to follow and the caller must set the position again.
void LoadRows(RecordsetState& rs) {
  std::string sql = "SELECT rowid";
  for (const auto& c : rs.columns) sql += ", " + QuoteIdent(c.name);
  sql += " FROM " + QuoteIdent(rs.table) + " ORDER BY rowid";
  Statement st(*rs.conn, sql, "table " + Quoted(rs.table));
  // Cleared after the statement is prepared, so a failure to prepare leaves the old rows in place.
  rs.rows.clear();
  while (st.Step() == SQLITE_ROW) {
    Row row;
    row.rowid = sqlite3_column_int64(st.get(), 0);
    row.values.reserve(rs.columns.size());
    for (std::size_t i = 0; i < rs.columns.size(); ++i) {
      // Result column 0 is the rowid, so field i is found in result column i + 1.
      row.values.push_back(st.ColumnValue(static_cast<int>(i + 1)));
    }
    rs.rows.push_back(std::move(row));
  }
}

// Rebuilds order from rows and the current key. With no key it is simply 0, 1, 2 and so on: rowid
// order for a table, result order for a query. The sort is stable, so rows with equal keys stay in
// that order. The cursor is not adjusted.
void SortRows(RecordsetState& rs) {
  rs.order.resize(rs.rows.size());
  std::iota(rs.order.begin(), rs.order.end(), std::size_t{0});
  if (rs.key.empty()) return;
  std::stable_sort(rs.order.begin(), rs.order.end(), [&](std::size_t a, std::size_t b) {
    for (const KeyPart& k : rs.key) {
      int c = CompareStored(rs.rows[a].values[k.column], rs.rows[b].values[k.column],
                            rs.columns[k.column].type);
      // Negating the result also reverses the place of Null, which comes last in a descending
      // column.
      if (k.descending) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
}

// The index of the table in SQLite's catalogue, or empty.
std::string SqliteIndexName(const RecordsetState& rs, std::string_view index) {
  // Indexes are named after their table in the catalogue: ByDate of table Orders is stored as
  // Orders_ByDate. Index names in SQLite are unique across the database, and the prefix lets two
  // tables each have a ByDate.
  return CatalogName(*rs.conn, "index", rs.table + "_" + std::string(index), rs.table);
}

// Translates an index's columns into field numbers, in key order. The condition key = 1 drops the
// auxiliary columns, such as the rowid, that SQLite appends. Parts that match no field are left
// out, so the result can be empty, which SetIndex reports as not an index.
std::vector<KeyPart> IndexKey(const RecordsetState& rs, const std::string& sqlite_index) {
  std::vector<KeyPart> key;
  Statement st(*rs.conn,
               "SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno",
               "the catalogue");
  st.BindText(1, sqlite_index);
  while (st.Step() == SQLITE_ROW) {
    const std::string name = st.ColumnText(0);
    for (std::size_t i = 0; i < rs.columns.size(); ++i) {
      if (EqualsNoCase(rs.columns[i].name, name)) {
        key.push_back(KeyPart{i, sqlite3_column_int(st.get(), 1) != 0});
      }
    }
  }
  return key;
}

// Linear search through the current order. The result -1 means not found but would also be a valid
// BOF position, so callers must not store it unchecked unless the row is known to be present.
long PositionOfRowid(const RecordsetState& rs, std::int64_t rowid) {
  for (std::size_t p = 0; p < rs.order.size(); ++p) {
    if (rs.rows[rs.order[p]].rowid == rowid) return static_cast<long>(p);
  }
  return -1;
}

// The test to make before indexing order with pos; it is false at BOF, at EOF and for an empty
// recordset.
bool HasCurrent(const RecordsetState& rs) {
  return rs.pos >= 0 && rs.pos < static_cast<long>(rs.order.size());
}

// Drops a pending edit without writing it. Mode and buffer change together, because Field indexes
// the buffer whenever mode is not None.
void CancelPending(RecordsetState& rs) {
  rs.mode = EditMode::None;
  rs.buffer.clear();
  rs.dirty.clear();
}

// Query results have no table behind them, so indexes, seeking and editing are refused there.
void RequireTable(const RecordsetState& rs) {
  if (!rs.table_type) {
    throw VbError(vb::kDbNotSupported, vb::ErrorDescription(vb::kDbNotSupported));
  }
}

// The read-only test uses the flag given to Open, so an edit is refused when it begins instead of
// at the write.
void RequireWritable(const RecordsetState& rs) {
  RequireTable(rs);
  if (rs.conn->read_only) {
    throw VbError(vb::kDbReadOnly, "Cannot update. Database or object is read-only (" +
                                       rs.conn->path.string() + ").");
  }
}

}  // namespace

// ---------------------------------------------------------------- DaoTypeFromDeclared

DaoType DaoTypeFromDeclared(std::string_view declared) {
  // Only the first word counts, up to a blank or an opening parenthesis, in any case: "
  // varchar(50)" gives b = 1 and e = 8, hence VARCHAR and Text. An empty or unlisted declaration
  // gives Unknown, and values are then typed by how they are stored.
  std::size_t b = declared.find_first_not_of(" \t");
  if (b == std::string_view::npos) return DaoType::Unknown;
  std::size_t e = declared.find_first_of(" \t(", b);
  const std::string word = vb::UCase(declared.substr(b, e == std::string_view::npos ? e : e - b));
  struct Entry {
    const char* name;
    DaoType type;
  };
  // These are not SQLite's affinities: INTEGER is the VB Integer here, while INT and BIGINT are
  // Long, and reads are range-checked accordingly by ToVariant.
  static constexpr Entry kTypes[] = {
      {"BOOLEAN", DaoType::Boolean},
      {"BIT", DaoType::Boolean},
      {"YESNO", DaoType::Boolean},
      {"BYTE", DaoType::Byte},
      {"INTEGER", DaoType::Integer},
      {"SHORT", DaoType::Integer},
      {"SMALLINT", DaoType::Integer},
      {"LONG", DaoType::Long},
      {"INT", DaoType::Long},
      {"BIGINT", DaoType::Long},
      {"CURRENCY", DaoType::Currency},
      {"MONEY", DaoType::Currency},
      {"SINGLE", DaoType::Single},
      {"DOUBLE", DaoType::Double},
      {"REAL", DaoType::Double},
      {"FLOAT", DaoType::Double},
      {"NUMERIC", DaoType::Double},
      {"DATE", DaoType::Date},
      {"DATETIME", DaoType::Date},
      {"TEXT", DaoType::Text},
      {"VARCHAR", DaoType::Text},
      {"CHAR", DaoType::Text},
      {"LONGBINARY", DaoType::LongBinary},
      {"BLOB", DaoType::LongBinary},
      {"MEMO", DaoType::Memo},
      {"LONGTEXT", DaoType::Memo},
  };
  for (const auto& t : kTypes) {
    if (word == t.name) return t.type;
  }
  return DaoType::Unknown;
}

// ---------------------------------------------------------------- Field

const std::string& Field::Name() const { return state_->columns[column_].name; }
DaoType Field::Type() const { return state_->columns[column_].type; }

// During an edit the value comes from the buffer, so assigned values read back already converted,
// and fields not yet assigned after AddNew read as Null. Otherwise the cursor must be on a row;
// its position is looked up at each call.
Variant Field::Value() const {
  const RecordsetState& st = *state_;
  if (st.mode != EditMode::None) return ToVariant(st.buffer[column_], st.columns[column_], st);
  if (!HasCurrent(st)) ThrowNoCurrent();
  const Row& row = st.rows[st.order[static_cast<std::size_t>(st.pos)]];
  return ToVariant(row.values[column_], st.columns[column_], st);
}

void Field::SetValue(const Variant& value) const {
  RecordsetState& st = *state_;
  if (st.mode == EditMode::None) {
    throw VbError(vb::kDbUpdateWithoutEdit, vb::ErrorDescription(vb::kDbUpdateWithoutEdit));
  }
  // The conversion runs first, so if it raises, the buffer entry and its dirty flag keep their
  // earlier state.
  st.buffer[column_] = ForField(value, st.columns[column_]);
  st.dirty[column_] = true;
}

// ---------------------------------------------------------------- Recordset

RecordsetState& Recordset::State() const {
  // A Recordset without state behaves like an unset VB object variable. The other methods reach
  // the state through here.
  if (!state_) ThrowNotSet();
  return *state_;
}

std::string Recordset::Name() const { return State().table; }

// Selects the order of the rows and the key for Seek. Both ways of failing are checked before
// anything changes, so after an error the previous index stays in force.
void Recordset::SetIndex(std::string_view index) {
  RecordsetState& st = State();
  RequireTable(st);
  const std::string sqlite_index = SqliteIndexName(st, index);
  if (sqlite_index.empty()) {
    throw VbError(vb::kDbNotAnIndex, Quoted(index) + " isn't an index in this table (table " +
                                         Quoted(st.table) + ").");
  }
  std::vector<KeyPart> key = IndexKey(st, sqlite_index);
  if (key.empty()) {
    throw VbError(vb::kDbNotAnIndex, Quoted(index) + " isn't an index in this table (table " +
                                         Quoted(st.table) + ").");
  }
  const bool had = HasCurrent(st);
  // Sorting changes positions, so the current row is held by its rowid and looked up again
  // afterwards. It is found for certain, since rows is not reloaded. Without a current row, pos
  // stays at BOF or EOF, as the row count is the same.
  const std::int64_t rowid = had ? st.rows[st.order[static_cast<std::size_t>(st.pos)]].rowid : 0;
  // Strips the table name and underscore: Orders_ByDate loses 7 characters and leaves ByDate, in
  // the catalogue's spelling.
  st.index = sqlite_index.substr(st.table.size() + 1);
  st.key = std::move(key);
  SortRows(st);
  if (had) st.pos = PositionOfRowid(st, rowid);
}

std::string Recordset::Index() const { return State().index; }

std::vector<std::string> Recordset::IndexNames() const {
  const RecordsetState& st = State();
  std::vector<std::string> names;
  if (!st.table_type) return names;
  Statement s(*st.conn,
              "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
              "ORDER BY name",
              "the catalogue");
  s.BindText(1, st.table);
  const std::string prefix = st.table + "_";
  while (s.Step() == SQLITE_ROW) {
    const std::string name = s.ColumnText(0);
    // Indexes that lack the table prefix cannot be selected by SetIndex and are skipped, among
    // them SQLite's automatic ones such as sqlite_autoindex_Orders_1.
    if (name.size() > prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix)) {
      names.push_back(name.substr(prefix.size()));
    }
  }
  return names;
}

// Looks the key up in the catalogue for any index of the table; the index now in use and the
// cursor are not affected.
std::vector<std::string> Recordset::IndexFields(std::string_view index) const {
  const RecordsetState& st = State();
  RequireTable(st);
  const std::string sqlite_index = SqliteIndexName(st, index);
  if (sqlite_index.empty()) {
    throw VbError(vb::kDbNotAnIndex, Quoted(index) + " isn't an index in this table (table " +
                                         Quoted(st.table) + ").");
  }
  std::vector<std::string> fields;
  for (const KeyPart& k : IndexKey(st, sqlite_index)) fields.push_back(st.columns[k.column].name);
  return fields;
}

// Moves to a row by comparing keys with the leading columns of the current index; fewer keys than
// index fields are allowed and match on those columns alone. On failure no_match is set and the
// cursor goes to EOF.
void Recordset::Seek(std::string_view comparison, const std::vector<Variant>& keys) {
  RecordsetState& st = State();
  RequireTable(st);
  if (st.key.empty()) {
    throw VbError(vb::kDbNoCurrentIndex, vb::ErrorDescription(vb::kDbNoCurrentIndex) + " (table " +
                                             Quoted(st.table) + ")");
  }
  const std::string cmp = vb::Trim(comparison);
  if ((cmp != "=" && cmp != ">=" && cmp != ">" && cmp != "<=" && cmp != "<") || keys.empty() ||
      keys.size() > st.key.size()) {
    throw VbError(vb::kDbInvalidArgument, "Invalid argument (Seek \"" + std::string(comparison) +
                                              "\" with " + std::to_string(keys.size()) +
                                              " keys on index " + Quoted(st.index) + " of " +
                                              std::to_string(st.key.size()) + " fields).");
  }
  // Comes after the argument checks, so a rejected call leaves a pending edit intact, while any
  // accepted seek discards it, found or not.
  CancelPending(st);
  // Compares the keys in index order until one differs; zero means all given keys match the row. A
  // data type mismatch in a key is raised from here.
  auto compare = [&](std::size_t row) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const KeyPart& k = st.key[i];
      int c = CompareKey(keys[i], st.rows[row].values[k.column], st.columns[k.column]);
      if (k.descending) c = -c;
      if (c != 0) return c;  // key against row
    }
    return 0;
  };
  // Rows are in index order and the key's comparison with them only falls along that order,
  // so the first row not below the key (and the first above it) are found by bisection.
  const long n = static_cast<long>(st.order.size());
  // Example with rows 10, 20, 20, 30 and key 20: the key is greater than the first row only, so lo
  // is 1, and it is not less than the first three, so hi is 3. The range from lo up to but not
  // including hi holds the matches and is empty when they are equal.
  const auto first_not_below = std::partition_point(
      st.order.begin(), st.order.end(), [&](std::size_t row) { return compare(row) > 0; });
  const auto first_above = std::partition_point(st.order.begin(), st.order.end(),
                                                [&](std::size_t row) { return compare(row) >= 0; });
  const long lo = static_cast<long>(first_not_below - st.order.begin());
  const long hi = static_cast<long>(first_above - st.order.begin());
  long found = -1;
  // In that example "=" and ">=" give 1, the first match; ">" gives 3; "<=" gives 2, the last
  // match; "<" gives 0. With key 40 both bounds are 4, so "=", ">=" and ">" find nothing, while
  // "<=" and "<" give 3.
  if (cmp == "=") {
    found = lo < hi ? lo : -1;
  } else if (cmp == ">=") {
    found = lo < n ? lo : -1;
  } else if (cmp == ">") {
    found = hi < n ? hi : -1;
  } else if (cmp == "<=") {
    found = hi - 1;
  } else {  // "<"
    found = lo - 1;
  }
  st.no_match = found < 0;
  st.pos = found < 0 ? n : found;
}

bool Recordset::NoMatch() const { return State().no_match; }

void Recordset::MoveFirst() {
  RecordsetState& st = State();
  // All four moves discard a pending edit before anything else, even if the move itself then
  // fails.
  CancelPending(st);
  if (st.order.empty()) ThrowNoCurrent();
  st.pos = 0;
}

void Recordset::MoveLast() {
  RecordsetState& st = State();
  CancelPending(st);
  if (st.order.empty()) ThrowNoCurrent();
  st.pos = static_cast<long>(st.order.size()) - 1;
}

void Recordset::MoveNext() {
  RecordsetState& st = State();
  CancelPending(st);
  // The size is cast to long because pos can be -1, which would turn into a huge unsigned number
  // and look like EOF. From the last row the move succeeds and reaches EOF; one more raises the
  // error.
  if (st.pos >= static_cast<long>(st.order.size())) ThrowNoCurrent();
  ++st.pos;
}

void Recordset::MovePrevious() {
  RecordsetState& st = State();
  CancelPending(st);
  // The move from the first row to BOF is allowed; a further one is an error.
  if (st.pos < 0) ThrowNoCurrent();
  --st.pos;
}

bool Recordset::Eof() const {
  const RecordsetState& st = State();
  // An empty recordset is at EOF and BOF at once, whatever pos says.
  return st.order.empty() || st.pos >= static_cast<long>(st.order.size());
}

bool Recordset::Bof() const {
  const RecordsetState& st = State();
  return st.order.empty() || st.pos < 0;
}

// Exact from the start, as all rows are loaded when the recordset is made.
long Recordset::RecordCount() const { return static_cast<long>(State().order.size()); }

Field Recordset::Field(std::string_view name) const {
  const RecordsetState& st = State();
  for (std::size_t i = 0; i < st.columns.size(); ++i) {
    // Names match without regard to case, and the first match wins if a query returns the same
    // name twice. The qualified db::Field is needed because the plain name means this method here.
    if (EqualsNoCase(st.columns[i].name, name)) return db::Field(state_, i);
  }
  throw VbError(vb::kDbItemNotFound, "Item not found in this collection (field " + Quoted(name) +
                                         (st.table.empty() ? "" : " of table " + Quoted(st.table)) +
                                         ").");
}

Variant Recordset::Value(std::string_view name) const { return Field(name).Value(); }

std::vector<std::string> Recordset::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& c : State().columns) names.push_back(c.name);
  return names;
}

// Starts a blank record in the buffer; nothing is written and the cursor stays where it is. An
// edit already pending is overwritten.
void Recordset::AddNew() {
  RecordsetState& st = State();
  RequireWritable(st);
  st.had_current = HasCurrent(st);
  // Update returns to this row after reloading, when old positions no longer hold, so its rowid is
  // noted.
  st.current_rowid = st.had_current ? st.rows[st.order[static_cast<std::size_t>(st.pos)]].rowid : 0;
  st.mode = EditMode::AddNew;
  st.buffer.assign(st.columns.size(), Stored{});
  st.dirty.assign(st.columns.size(), false);
}

void Recordset::Edit() {
  RecordsetState& st = State();
  RequireWritable(st);
  if (!HasCurrent(st)) ThrowNoCurrent();
  const Row& row = st.rows[st.order[static_cast<std::size_t>(st.pos)]];
  st.mode = EditMode::Edit;
  st.edit_rowid = row.rowid;
  // The whole row is copied so that unassigned fields still read their present values; the cleared
  // dirty flags keep those copies from being written back.
  st.buffer = row.values;
  st.dirty.assign(st.columns.size(), false);
}

// Writes the assigned fields, reloads the table and restores the cursor. If the statement fails,
// the exception leaves before CancelPending, so the edit stays pending and can be corrected and
// tried again or cancelled.
void Recordset::Update() {
  RecordsetState& st = State();
  if (st.mode == EditMode::None) {
    throw VbError(vb::kDbUpdateWithoutEdit, vb::ErrorDescription(vb::kDbUpdateWithoutEdit));
  }
  RequireWritable(st);
  std::vector<std::size_t> cols;
  for (std::size_t i = 0; i < st.columns.size(); ++i) {
    if (st.dirty[i]) cols.push_back(i);
  }
  const std::string what = "table " + Quoted(st.table);
  std::int64_t keep_rowid = 0;
  bool keep = false;
  if (st.mode == EditMode::Edit) {
    keep = true;
    keep_rowid = st.edit_rowid;
    // An UPDATE needs at least one column after SET. With nothing assigned, no statement is run,
    // but the edit still ends and the rows are still reloaded.
    if (!cols.empty()) {
      std::string sql = "UPDATE " + QuoteIdent(st.table) + " SET ";
      for (std::size_t k = 0; k < cols.size(); ++k) {
        if (k > 0) sql += ", ";
        sql += QuoteIdent(st.columns[cols[k]].name) + " = ?";
      }
      sql += " WHERE rowid = ?";
      Statement s(*st.conn, sql, what);
      int p = 1;
      // Values are bound in the order of cols used to build the text, and p ends on the rowid
      // marker. With one assigned field it is parameter 1 and the rowid is parameter 2.
      for (std::size_t c : cols) s.Bind(p++, st.buffer[c]);
      s.BindInt64(p, st.edit_rowid);
      s.Step();
    }
  } else {
    std::string sql = "INSERT INTO " + QuoteIdent(st.table);
    if (cols.empty()) {
      // SQLite has no form of INSERT with an empty column list, so a record without assigned
      // fields is inserted this way.
      sql += " DEFAULT VALUES";
    } else {
      std::string names, marks;
      for (std::size_t k = 0; k < cols.size(); ++k) {
        if (k > 0) {
          names += ", ";
          marks += ", ";
        }
        names += QuoteIdent(st.columns[cols[k]].name);
        marks += "?";
      }
      sql += " (" + names + ") VALUES (" + marks + ")";
    }
    Statement s(*st.conn, sql, what);
    int p = 1;
    for (std::size_t c : cols) s.Bind(p++, st.buffer[c]);
    s.Step();
    // After an insert the cursor goes back to the row that was current at AddNew, not to the new
    // record; if there was none, it goes to EOF.
    keep = st.had_current;
    keep_rowid = st.current_rowid;
  }
  CancelPending(st);
  // Reloading picks up defaults and values that SQLite changed on storing, as well as rows written
  // by others. The new order depends on the new rows, and the position on the new order, so these
  // steps cannot be swapped.
  LoadRows(st);
  SortRows(st);
  st.pos = keep ? PositionOfRowid(st, keep_rowid) : static_cast<long>(st.order.size());
  // The row may be absent after the reload, for example when its rowid was changed or it was
  // deleted elsewhere. The -1 would read as BOF, so it becomes EOF.
  if (st.pos < 0) st.pos = static_cast<long>(st.order.size());
}

void Recordset::CancelUpdate() {
  RecordsetState& st = State();
  if (st.mode == EditMode::None) {
    throw VbError(vb::kDbUpdateWithoutEdit, vb::ErrorDescription(vb::kDbUpdateWithoutEdit));
  }
  CancelPending(st);
}

// ---------------------------------------------------------------- Database

Connection& Database::Conn() const {
  // A default-constructed Database has no connection and behaves like an unset object variable.
  if (!conn_) ThrowNotSet();
  return *conn_;
}

const std::filesystem::path& Database::Path() const { return Conn().path; }
bool Database::ReadOnly() const { return Conn().read_only; }

Database Database::Open(const std::filesystem::path& path, bool readOnly) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  // If the absolute path cannot be formed, the path is used as given.
  const std::filesystem::path& p = ec ? path : abs;
  // Tested beforehand so that a missing file gets its own error number; SQLite would report it as
  // one it cannot open, like a file without permission.
  if (!std::filesystem::exists(p, ec)) {
    throw VbError(vb::kDbFileNotFound, "Could not find file " + Quoted(p.string()) + ".");
  }
  auto conn = std::make_shared<Connection>();
  conn->path = p;
  conn->read_only = readOnly;
  if (std::filesystem::is_directory(p, ec)) ThrowEngine(nullptr, SQLITE_CANTOPEN, *conn, "open");
  // Neither mode includes SQLITE_OPEN_CREATE, so opening cannot create a new database.
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  const int rc = sqlite3_open_v2(p.c_str(), &conn->db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails, and the detailed code is read from
    // it. The Connection destructor closes that handle as the exception unwinds.
    const int ext = conn->db != nullptr ? sqlite3_extended_errcode(conn->db) : rc;
    ThrowEngine(nullptr, ext, *conn, "open");
  }
  // From here on calls return extended codes, which ThrowEngine needs to recognize duplicate keys
  // and missing required values.
  sqlite3_extended_result_codes(conn->db, 1);
  // A statement that meets a lock retries for up to 2000 milliseconds before it fails as currently
  // locked.
  sqlite3_busy_timeout(conn->db, 2000);
  // Reading the catalogue tells a database from any other file.
  Statement check(*conn, "SELECT count(*) FROM sqlite_master", "open");
  check.Step();
  Database db;
  db.conn_ = std::move(conn);
  return db;
}

Recordset Database::OpenTable(std::string_view name) {
  Connection& conn = Conn();
  const std::string table = CatalogName(conn, "table", name);
  // SQLite's internal tables, such as sqlite_sequence, are treated as not found. Views are not
  // found either, because the lookup asks for type table.
  if (table.empty() || table.rfind("sqlite_", 0) == 0) {
    throw VbError(vb::kDbTableNotFound,
                  "The database engine cannot find the input table or query " + Quoted(name) +
                      ". Make sure it exists and that its name is spelled correctly (" +
                      conn.path.string() + ").");
  }
  auto st = std::make_shared<RecordsetState>();
  // Sharing the connection keeps it open for as long as the recordset exists.
  st->conn = conn_;
  st->table_type = true;
  st->table = table;
  st->columns = TableColumns(conn, table);
  LoadRows(*st);
  // No index is selected yet, so this yields rowid order; the cursor then starts on the first row,
  // or at EOF if there is none.
  SortRows(*st);
  st->pos = 0;
  return Recordset(std::move(st));
}

Recordset Database::Query(std::string_view sql, const std::vector<Variant>& params) {
  Connection& conn = Conn();
  Statement s(conn, sql, "query");
  // SQLite returns the highest parameter number, so a statement using only ?3 expects three
  // values.
  const int count = sqlite3_bind_parameter_count(s.get());
  // SQLite treats unbound parameters as Null without complaint, so a short list is refused here.
  if (static_cast<int>(params.size()) < count) {
    throw VbError(vb::kDbTooFewParameters,
                  "Too few parameters. Expected " + std::to_string(count) + ".");
  }
  if (static_cast<int>(params.size()) > count) {
    throw VbError(vb::kDbInvalidArgument, "Invalid argument (" + std::to_string(params.size()) +
                                              " values for " + std::to_string(count) +
                                              " query parameters).");
  }
  for (int i = 0; i < count; ++i) s.Bind(i + 1, FromVariant(params[static_cast<std::size_t>(i)]));
  auto st = std::make_shared<RecordsetState>();
  st->conn = conn_;
  const int ncol = sqlite3_column_count(s.get());
  for (int i = 0; i < ncol; ++i) {
    // A declared type exists only for results taken directly from a table column; expressions
    // return null.
    const char* decl = sqlite3_column_decltype(s.get(), i);
    const char* name = sqlite3_column_name(s.get(), i);
    st->columns.push_back(Column{name != nullptr ? name : "",
                                 decl != nullptr ? DaoTypeFromDeclared(decl) : DaoType::Unknown});
  }
  std::int64_t n = 0;
  while (s.Step() == SQLITE_ROW) {
    Row row;
    // A sequence number, since a query row has no single table row behind it. The methods that
    // look rows up by rowid refuse query recordsets.
    row.rowid = ++n;
    for (int i = 0; i < ncol; ++i) row.values.push_back(s.ColumnValue(i));
    st->rows.push_back(std::move(row));
  }
  // Columns of expressions take the type of their first value.
  for (std::size_t i = 0; i < st->columns.size(); ++i) {
    // So count(*) becomes Long, from its integer value. A column holding nothing but Nulls stays
    // Unknown, which does no harm because ToVariant tests for Null before the type.
    if (st->columns[i].type != DaoType::Unknown) continue;
    for (const Row& r : st->rows) {
      if (r.values[i].kind != SQLITE_NULL) {
        st->columns[i].type = TypeOfStorage(r.values[i].kind);
        break;
      }
    }
  }
  // A query has no key, so this only fills order with the result's own sequence, which the cursor
  // methods need.
  SortRows(*st);
  st->pos = 0;
  return Recordset(std::move(st));
}

std::vector<std::string> Database::TableNames() const {
  const Connection& conn = Conn();
  Statement s(conn,
              "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
              "ORDER BY rowid",
              "the catalogue");
  std::vector<std::string> names;
  while (s.Step() == SQLITE_ROW) names.push_back(s.ColumnText(0));
  return names;
}

}  // namespace pontivo::db
