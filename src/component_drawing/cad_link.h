#pragma once
// The link to the project drawing: the document every drawing routine adds to, and the
// preparation of that document for a drawing run.
//
// There is no outside CAD program to drive: the "application" is the program's own drawing
// document model (cad/document.h), and the project drawing is the DXF file "Pontivo.dxf" in the
// project folder, which any CAD program opens. A connection holds that file's drawing in
// memory; the next connection reads the file again unless the drawing held is that file and
// the file is unchanged on disk since it was read or saved, so that edits made to the file in
// a CAD program in between are never overwritten by a stale copy.
//
// A connection (ConnectCAD) then switches every layer of the drawing off, adds a fresh layer
// and makes it current, and adds the linetypes "CENTER" and "DASHED" when the drawing lacks
// them. The Draw run saves the drawing with SaveDrawing when it is done.

#include <string>

#include "cad/document.h"

namespace pontivo::component_drawing {

// ---- Link state. Each connection overwrites it; it lives as long as the process.
extern cad::Application* gCadApp;  // the application: the one document model of the process
extern cad::Document* gCadDoc;     // its document, the project drawing once connected
extern cad::Block* gCadSpace;      // the model space of gCadDoc
extern std::string gCadLayer;      // the layer the last connection made current
extern bool gCadConnected;         // true once a connection has the drawing in hand

// The prefix of generated layer names: "Pontivo-" and a counter of at least three digits.
inline constexpr const char* kLayerPrefix = "Pontivo-";

// Messages of the connection; "Pontivo.dxf" is the project drawing's file name.
inline constexpr const char* kMsgDrawingDamaged =
    "Pontivo.dxf file in your opened folder is currepted.., recheck it";
inline constexpr const char* kMsgDrawingNotFound =
    "Pontivo.dxf drawing file is not found in the specific project directory";
// A layer name the drawing cannot hold: the name, what is wrong with it and the rule.
std::string MsgLayerNameRefused(const std::string& name, const std::string& fault);

// Connects to the drawing DwgPath (empty: keeps the drawing held, or a new unnamed drawing)
// and prepares it for a drawing run. LayerName is the layer asked for; on return it holds the
// name of the layer made current (also in gCadLayer). AppIndex is the list index of the design
// window's cmbApplication: kept for the project files, it chooses nothing.
//
// A missing or unreadable drawing file, or a layer name a drawing cannot hold (cad::
// SymbolNameFault), is told in a message box and leaves gCadConnected false, the drawing held
// and the file as they were. Failures after that are told in a message
// box at the end and leave the link connected.
void ConnectCAD(const std::string& DwgPath, std::string& LayerName, int AppIndex);

// True when the drawing held has a linetype of that name (any letter case).
bool LTypeExists(const std::string& Name);

// Saves gCadDoc to its file and notes the file as the one held, unchanged.
void SaveDrawing();

// Forgets the drawing held and the link state (a new process, for tests).
void ResetCadLink();

}  // namespace pontivo::component_drawing
