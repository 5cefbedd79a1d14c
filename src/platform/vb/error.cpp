/*
 * Supplies the fixed text for each known run-time error number and builds the exception that
 * carries number and text together. A VbError made from a number alone takes its text from the
 * lookup, while the other constructor takes a text that the raiser has extended, for instance with
 * a path. The lookup keeps no state and gives a general text for a number it does not know.
 */
#include "platform/vb/error.h"

#include <utility>

namespace pontivo::vb {

std::string ErrorDescription(int number) {
  switch (number) {
    case 3:
      return "Return without GoSub";
    case 5:
      return "Invalid procedure call or argument";
    case 6:
      return "Overflow";
    // This number has no name in the ErrorNumber enumeration; code that raises it passes a plain
    // 7.
    case 7:
      return "Out of memory";
    case 9:
      return "Subscript out of range";
    case 11:
      return "Division by zero";
    case 13:
      return "Type mismatch";
    case 52:
      return "Bad file name or number";
    case 53:
      return "File not found";
    case 55:
      return "File already open";
    case 57:
      return "Device I/O error";
    case 58:
      return "File already exists";
    case 61:
      return "Disk full";
    case 62:
      return "Input past end of file";
    case 70:
      return "Permission denied";
    case 75:
      return "Path/File access error";
    case 76:
      return "Path not found";
    case 91:
      return "Object variable or With block variable not set";
    case 94:
      return "Invalid use of Null";
    case 380:
      return "Invalid property value";
    // The database engine's numbers. Where the engine names a file, table, index or field, the
    // raiser puts the name into the description; these are the texts without a name.
    case 3000:
      // The texts from here on end with a full stop and those above do not, which shows when a
      // raiser appends something to them.
      return "Database engine error.";
    case 3001:
      return "Invalid argument.";
    case 3015:
      return "Not an index in this table.";
    case 3019:
      return "Operation invalid without a current index.";
    case 3020:
      return "Update or CancelUpdate without AddNew or Edit.";
    case 3021:
      return "No current record.";
    case 3022:
      return "The changes you requested to the table were not successful because they would "
             "create duplicate values in the index, primary key, or relationship.";
    case 3024:
      return "Could not find file.";
    case 3026:
      return "Not enough space on disk.";
    case 3027:
      return "Cannot update. Database or object is read-only.";
    case 3049:
      return "Cannot open database. It may not be a database that your application recognizes, "
             "or the file may be corrupt.";
    case 3051:
      return "The database engine cannot open the file.";
    case 3061:
      return "Too few parameters.";
    case 3078:
      return "The database engine cannot find the input table or query.";
    case 3142:
      return "Characters found after end of SQL statement.";
    case 3218:
      return "Could not update; currently locked.";
    case 3251:
      return "Operation is not supported for this type of object.";
    case 3265:
      return "Item not found in this collection.";
    case 3314:
      return "You must enter a value in this field.";
    case 3343:
      return "Unrecognized database format.";
    case 3421:
      return "Data type conversion error.";
    case 3464:
      return "Data type mismatch in criteria expression.";
    // Any other number ends here, zero and negative ones included, so the lookup does not fail for
    // an unknown number.
    default:
      return "Application-defined or object-defined error";
  }
}

// Delegating keeps the two constructors alike: 13 gives the same object as 13 with "Type
// mismatch".
VbError::VbError(int number) : VbError(number, ErrorDescription(number)) {}

// The base class is initialised first and copies the text, so moving it into description_
// afterwards is correct. what() and description() therefore give the same words.
VbError::VbError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

}  // namespace pontivo::vb
