#pragma once
// DXF drawing files: the reader and the writer of the drawing model (document.h).
//
// The writer writes DXF R2000 (AC1015) ASCII for a new drawing. A drawing read from a file is
// written back in the file's own version, line ends and text encoding: everything the model
// does not interpret goes out as it came in, the program's additions follow with handles above
// every handle of the file.
//
// The reader takes ASCII DXF of R2000 or later. A binary, older, truncated or otherwise
// unreadable file raises FilerError ("Filer error"), and nothing it allocates is sized by a
// count written in the file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cad/document.h"
#include "cad/entities.h"

namespace pontivo::cad {

// The largest drawing file the reader takes: far above any drawing the program makes, and low
// enough that the file image (40 bytes per group beside the file's bytes) stays within reach
// of a desktop even for a file of nothing but the shortest groups.
inline constexpr std::size_t kMaxDxfBytes = std::size_t{128} << 20;

// A new, empty drawing in metres.
std::unique_ptr<Drawing> NewDrawing();
// The drawing held in the bytes of a DXF file.
std::unique_ptr<Drawing> ReadDxf(std::string_view bytes);
// The drawing of a DXF file ("Filer error" also when the file cannot be read at all).
std::unique_ptr<Drawing> ReadDxfFile(const std::filesystem::path& file);

// The DXF bytes of the drawing. Writing leaves with each entity the program added what was made
// of it, for the next write (so one drawing is not to be written from two threads at once).
std::string WriteDxf(const Drawing& drawing);
// The height a table is written with: each row grows to hold the lines of its longest cell text,
// broken at words to the cell's width (WrapAtWords), as they are written (so a layout can leave
// room for it before the drawing is written).
double DrawnTableHeight(const Table& table);
// The width the text of a cell keeps to as it is written: the cell's width (the title's, in row
// 0, the table's) less the margins on either side.
double CellTextWidth(const Table& table, int row, int column);
// True when the file or folder is there and may not be written: the user lacks the permission,
// or it has no write permission at all (which binds the superuser too, whom the system lets
// write anything).
bool RefusesWrites(const std::filesystem::path& path);

// Writes the drawing to file through a temporary file in the same folder and a rename. A file
// without write permission is not replaced, nor is a file written into a folder without write
// permission; on failure the earlier file stays as it was and no temporary file is left.
// Raises vb::VbError (70 permission denied, 76 path not found, ...). Like WriteDxf, it leaves
// with the entities what was made of them.
void SaveDxfFile(const Drawing& drawing, const std::filesystem::path& file);

}  // namespace pontivo::cad
