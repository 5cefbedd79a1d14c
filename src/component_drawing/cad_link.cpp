#include "component_drawing/cad_link.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/folder_lock.h"
#include "cad/errors.h"
#include "component_drawing/resume_next.h"
#include "design_input/project_files.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::component_drawing {

cad::Application* gCadApp = nullptr;
cad::Document* gCadDoc = nullptr;
cad::Block* gCadSpace = nullptr;
std::string gCadLayer;
bool gCadConnected = false;

namespace {

namespace fs = std::filesystem;

// What a file looked like on disk when the drawing held was read from it or saved to it.
struct DiskStamp {
  fs::path file;
  fs::file_time_type written{};
  std::uintmax_t size = 0;
  bool operator==(const DiskStamp&) const = default;
};

std::optional<DiskStamp> StampOf(const fs::path& file) {
  std::error_code ec;
  const auto written = fs::last_write_time(file, ec);
  if (ec) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return DiskStamp{file, written, size};
}

struct Held {
  std::unique_ptr<cad::Application> app;
  std::optional<DiskStamp> stamp;  // of the file the drawing held came from
};

Held& TheHeld() {
  static Held held;
  return held;
}

cad::Application& App() {
  Held& h = TheHeld();
  if (!h.app) h.app = std::make_unique<cad::Application>();
  return *h.app;
}

bool SameText(std::string_view a, std::string_view b) {
  return vb::UCase(a) == vb::UCase(b);
}

// Makes the file DwgPath the drawing held, reading it unless the drawing held is that file,
// unchanged on disk. False (after the message) when the file is missing or cannot be read.
bool HoldDrawing(cad::Document& doc, const std::string& DwgPath) {
  const fs::path file(DwgPath);
  Held& h = TheHeld();
  const std::optional<DiskStamp> now = StampOf(file);
  if (now && h.stamp && *now == *h.stamp && doc.FullName() == file) return true;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    formkit::MsgBox(kMsgDrawingNotFound);
    return false;
  }
  try {
    doc.Open(file);
  } catch (const vb::VbError&) {
    // The document stays as it was; so does the file.
    formkit::MsgBox(kMsgDrawingDamaged);
    return false;
  }
  h.stamp = now;
  return true;
}

// "Pontivo-" and the counter, at least three digits.
std::string GeneratedName(double n) { return kLayerPrefix + vb::Format(n, "000"); }

}  // namespace

std::string MsgLayerNameRefused(const std::string& name, const std::string& fault) {
  return "The layer name \"" + name + "\" cannot be used in Pontivo.dxf (" + fault +
         "): a layer name is " + cad::kSymbolNameRule +
         ". Change the layer name and Draw again.";
}

void ConnectCAD(const std::string& DwgPath, std::string& LayerName, int /*AppIndex*/) {
  cad::Application& app = App();
  cad::Document& doc = app.ActiveDocument();
  // Every layer is switched off below: a layer that cannot be added would leave the run
  // drawing on a layer that is off.
  if (const std::string fault = cad::SymbolNameFault(LayerName); !fault.empty()) {
    formkit::MsgBox(MsgLayerNameRefused(LayerName, fault));
    gCadConnected = false;
    return;
  }
  if (!DwgPath.empty() && !HoldDrawing(doc, DwgPath)) {
    gCadConnected = false;
    return;
  }
  gCadApp = &app;
  gCadConnected = true;
  gCadDoc = &doc;
  ResumeNext err;
  app.Visible(true);
  gCadSpace = nullptr;
  err([&] { gCadSpace = &doc.ModelSpace(); });

  // The layer: every layer switched off, the one asked for added, or, when the drawing has a
  // layer of that name, "Pontivo-" with the counter taken from the last three characters of
  // the name and stepped on past every name met.
  err([&] {
    const std::string tail =
        LayerName.size() > 3 ? LayerName.substr(LayerName.size() - 3) : LayerName;
    double n = std::nearbyint(vb::Val(tail) + 1);  // a half goes to the even neighbour
    cad::Layers& layers = doc.Layers();
    for (int i = 0; i < layers.Count(); ++i) {
      cad::Layer& layer = layers.Item(i);
      if (SameText(layer.Name(), LayerName)) {
        LayerName = GeneratedName(n);
        n += 1;
      }
      layer.LayerOn(false);
    }
    // A generated name may be that of a layer met earlier in the walk: step on to a free one.
    // There are Count() names in use, so Count() + 1 steps always find one.
    for (int step = 0; step <= layers.Count() && layers.Find(LayerName) != nullptr; ++step) {
      LayerName = GeneratedName(n);
      n += 1;
    }
  });
  cad::Layer* added = nullptr;
  err([&] { added = &doc.Layers().Add(LayerName); });
  gCadLayer = LayerName;
  err([&] {
    if (added == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
    doc.ActiveLayer(*added);
  });
  err.Clear();

  for (const char* name : {"CENTER", "DASHED"}) {
    bool present = false;
    err([&] { present = LTypeExists(name); });
    if (!present) {
      err.Clear();
      err([&] { doc.Linetypes().Load(name, "acad.lin"); });
      if (err.Pending() && err.Description() == cad::kDuplicateRecordName) err.Clear();
    }
  }
  app.Visible(true);

  if (err.Pending()) {
    formkit::MsgBox(err.Description() == cad::kFilerError ? std::string(kMsgDrawingNotFound)
                                                           : err.Description());
    err.Clear();
  }
}

bool LTypeExists(const std::string& Name) {
  if (gCadDoc == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  const cad::Linetypes& types = gCadDoc->Linetypes();
  const std::string wanted = vb::UCase(Name);
  for (int i = 0; i < types.Count(); ++i) {
    if (vb::UCase(types.Item(i).Name()) == wanted) return true;
  }
  return false;
}

void SaveDrawing() {
  if (gCadDoc == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  {
    // Under the project folder's lock: another copy's load or Save, which removes the temporary
    // files stopped writers left there, waits for the drawing's; and a save another copy left
    // stopped there is finished first, or the drawing is not saved.
    const std::filesystem::path folder = std::filesystem::path(gCadDoc->FullName()).parent_path();
    const app::FolderLock lock(folder);
    design_input::FinishStoppedSave(folder);
    gCadDoc->Save();
  }
  Held& h = TheHeld();
  if (gCadDoc == &App().ActiveDocument()) h.stamp = StampOf(gCadDoc->FullName());
}

void ResetCadLink() {
  TheHeld() = Held{};
  gCadApp = nullptr;
  gCadDoc = nullptr;
  gCadSpace = nullptr;
  gCadLayer.clear();
  gCadConnected = false;
}

}  // namespace pontivo::component_drawing
