/*
 * Keeps one process-wide database handle with its recordsets, and reads fields from them without
 * letting a Null through. OpenDesignTables fills the globals in one go after every open has
 * succeeded, and CloseDesignTables empties them again. The recordsets are shared, so an index or
 * row chosen by one reader stays in force for the next. FldVal asks the field for its type before
 * its value, and reports failed reads through ShowMessage, which uses the hook if one is set.
 */
#include "app/design_db.h"

#include <iostream>
#include <utility>

#include "platform/vb/error.h"

namespace pontivo::app {

db::Database gDesignDb;
db::Recordset gRsCatchment;
db::Recordset gRsClerance;
db::Recordset gRsSlabThk;
db::Recordset gRsAbutment;
db::Recordset gRsPier;
db::Recordset gRsNSlab;
db::Recordset gRsNAbutment;
db::Recordset gRsNPccPier;
db::Recordset gRsNRaft;
db::Recordset gRsNPier;
db::Recordset gRsNRetWall;

namespace {

// A function-local static is built on first use, so the hook can be set at any point of start-up,
// whatever the order in which globals are initialised.
FldValMessageHook& MessageHook() {
  static FldValMessageHook hook;
  return hook;
}

void ShowMessage(const std::string& message) {
  if (MessageHook()) {
    MessageHook()(message);
  } else {
    std::cerr << message << '\n';
  }
}

// The neutral value of a field type, read in place of a Null or of a value that could not be
// read: False, 0 as a 16-bit Integer, "" or Empty.
vb::Variant NeutralValue(db::DaoType type) {
  switch (type) {
    case db::DaoType::Boolean:
      return vb::Variant(false);
    case db::DaoType::Byte:
    case db::DaoType::Integer:
    case db::DaoType::Long:
    case db::DaoType::Currency:
    case db::DaoType::Single:
    case db::DaoType::Double:
    case db::DaoType::LongBinary:
      return vb::Variant(std::int16_t{0});
    case db::DaoType::Text:
    case db::DaoType::Memo:
      return vb::Variant(std::string());
    // Date and Unknown end here too, so a failed date read gives Empty.
    default:
      return vb::Variant();
  }
}

}  // namespace

void OpenDesignTables(const std::filesystem::path& programDir) {
  // Everything is opened into locals first: an exception from any open or SetIndex destroys them
  // and leaves before a global is assigned.
  db::Database database = db::Database::Open(programDir / kDesignDbFile, /*readOnly=*/true);
  db::Recordset catchment = database.OpenTable("Catchment");
  catchment.SetIndex("Arec");
  db::Recordset clerance = database.OpenTable("Clerance");
  clerance.SetIndex("Disc");
  db::Recordset slab_thk = database.OpenTable("SlabThk");
  db::Recordset abutment = database.OpenTable("Abutment");
  db::Recordset pier = database.OpenTable("Pier");
  db::Recordset nslab = database.OpenTable("NSlab");
  db::Recordset nabutment = database.OpenTable("NAbutment");
  db::Recordset npcc_pier = database.OpenTable("NPccPier");
  db::Recordset nraft = database.OpenTable("NRaft");
  db::Recordset npier = database.OpenTable("NPier");
  db::Recordset nret_wall = database.OpenTable("NRetWall");
  gDesignDb = std::move(database);
  gRsCatchment = std::move(catchment);
  gRsClerance = std::move(clerance);
  gRsSlabThk = std::move(slab_thk);
  gRsAbutment = std::move(abutment);
  gRsPier = std::move(pier);
  gRsNSlab = std::move(nslab);
  gRsNAbutment = std::move(nabutment);
  gRsNPccPier = std::move(npcc_pier);
  gRsNRaft = std::move(nraft);
  gRsNPier = std::move(npier);
  gRsNRetWall = std::move(nret_wall);
}

void CloseDesignTables() {
  // The recordsets go before the database they were opened from.
  for (db::Recordset* rs :
       {&gRsCatchment, &gRsClerance, &gRsSlabThk, &gRsAbutment, &gRsPier, &gRsNSlab, &gRsNAbutment,
        &gRsNPccPier, &gRsNRaft, &gRsNPier, &gRsNRetWall}) {
    *rs = db::Recordset();
  }
  gDesignDb = db::Database();
}

void SetFldValMessageHook(FldValMessageHook hook) { MessageHook() = std::move(hook); }

vb::Variant FldVal(const db::Field& field) {
  // Declared outside the try so the final return can use it. If Value() fails on a Double field,
  // the type is already known and the result is 0; if Type() itself fails, it stays Unknown and
  // the result is Empty.
  db::DaoType type = db::DaoType::Unknown;
  try {
    type = field.Type();
    const vb::Variant value = field.Value();
    if (!value.IsNull()) return value;
    // A Null date reads as a fixed day; on a failed read a date has no neutral value (Empty).
    if (type == db::DaoType::Date) return vb::Variant(vb::DateText(vb::DateTime{2001, 1, 1}));
    return NeutralValue(type);
  } catch (const vb::VbError& e) {
    if (e.number() != vb::kNoCurrentRecord) {
      ShowMessage(std::to_string(e.number()) + " <-> " + e.description());
    }
  } catch (const std::exception& e) {
    // Such an exception carries no VB number, so the general engine error's number is shown.
    ShowMessage(std::to_string(vb::kDbEngineError) + " <-> " + e.what());
  }
  return NeutralValue(type);
}

}  // namespace pontivo::app
