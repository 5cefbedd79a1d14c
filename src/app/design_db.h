#pragma once
// The design tables as the design side shares them: the database "Hydrc.db" of the program
// folder and one table-type recordset per design table, opened once at start-up and held until
// the process ends; and FldVal, the null-safe field read that the Calculate run and the login
// share.
//
// Every reader selects its index and positions the row itself before reading, for example:
//   gRsNSlab.SetIndex("TWS");
//   gRsNSlab.Seek("=", "H", static_cast<float>(vb::Val(lblBW)), vb::CInt(vb::Val(span)));
//   if (!gRsNSlab.NoMatch()) thk = FldVal(gRsNSlab.Field("Thk")).ToText();

#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/database.h"
#include "platform/vb/variant.h"

namespace pontivo::app {

// The file name of the design tables in the program folder.
inline constexpr const char* kDesignDbFile = "Hydrc.db";

extern db::Database gDesignDb;
extern db::Recordset gRsCatchment;
extern db::Recordset gRsClerance;
extern db::Recordset gRsSlabThk;
extern db::Recordset gRsAbutment;
extern db::Recordset gRsPier;
extern db::Recordset gRsNSlab;
extern db::Recordset gRsNAbutment;
extern db::Recordset gRsNPccPier;
extern db::Recordset gRsNRaft;
extern db::Recordset gRsNPier;
extern db::Recordset gRsNRetWall;

// Opens "Hydrc.db" of the program folder into gDesignDb (read-only: nothing in the program
// writes to it) and the eleven recordsets in this order: Catchment (index "Arec" selected),
// Clerance (index "Disc" selected), SlabThk, Abutment, Pier, NSlab, NAbutment, NPccPier, NRaft,
// NPier, NRetWall. Raises VbError with the engine's number and description when the file is
// missing (3024), is no database or is damaged (3343, 3049), or lacks a table (3078) or the
// index "Arec" or "Disc" (3015); the globals are then left as they were.
void OpenDesignTables(const std::filesystem::path& programDir);

// Releases the database and the recordsets (for tests; the program holds them to the end).
void CloseDesignTables();

// Shows FldVal's error message ("number <-> description"); the start-up connects it to a
// message box with an OK button only and the program's title. Without a hook the message goes
// to the standard error stream.
using FldValMessageHook = std::function<void(const std::string& message)>;
void SetFldValMessageHook(FldValMessageHook hook);

// The value of a field with Null replaced by a neutral value of the field's type:
//   Boolean (1)                                      False
//   Byte to Double (2 to 7), long binary (11)         0 as a 16-bit Integer
//   Date (8)                                          the text "01-01-2001"
//   Text (10), Memo (12)                              ""
//   any other type                                    Empty
// otherwise the field's value. A read that fails returns the neutral value of the field's type
// on error (False; 0; ""; Empty for a date or any other type); the no-current-record error
// (3021) is silent, any other error is shown once through the message hook as
// "<number> <-> <description>". FldVal never raises.
vb::Variant FldVal(const db::Field& field);

}  // namespace pontivo::app
