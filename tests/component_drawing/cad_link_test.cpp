// The connection to the project drawing: the layer made current, the linetypes, the drawing
// held against the file on disk, missing and damaged files, and the cmdConect button.

#include "component_drawing/cad_link.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/dxf.h"
#include "component_drawing/cad_connect.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/stopped_save.h"
#include "drawing_test_support.h"
#include "platform/formkit/forms.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "recording_launcher.h"

namespace pontivo::component_drawing::test {
namespace {

using cad::test::Bytes;
using cad::test::PutBytes;

using LinkTest = DrawingTest;

struct LayerCase {
  std::vector<std::string> layers;  // after "0"
  std::string requested;
  std::string made;
};

TEST_F(LinkTest, NamesTheNewLayerByTheCounterRule) {
  const std::vector<LayerCase> cases = {
      {{"Pontivo-004", "Pontivo-005"}, "Pontivo-004", "Pontivo-006"},
      {{"Road"}, "Road", "Pontivo-001"},
      {{"road"}, "ROAD", "Pontivo-001"},
      {{"Pontivo-001"}, "Pontivo-000", "Pontivo-000"},
      {{"Pontivo-999"}, "Pontivo-999", "Pontivo-1000"},
      {{}, "Bridge plan", "Bridge plan"},
      // The generated name was met earlier in the walk: stepped on to a free one.
      {{"Pontivo-002", "Pontivo-001"}, "Pontivo-001", "Pontivo-003"},
      {{"Pontivo-003", "Pontivo-002", "Pontivo-001"}, "Pontivo-001", "Pontivo-004"},
      // Last three characters "0.5": the counter is 1.5 rounded to the even neighbour.
      {{"A0.5"}, "A0.5", "Pontivo-002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    ResetCadLink();
    const fs::path file = dir_ / "Pontivo.dxf";
    WriteDrawing(file, c.layers);
    std::string layer = c.requested;
    ConnectCAD(file.string(), layer, 0);
    ASSERT_TRUE(gCadConnected);
    EXPECT_EQ(layer, c.made);
    EXPECT_EQ(gCadLayer, c.made);
    EXPECT_EQ(gCadDoc->ActiveLayer().Name(), c.made);
    EXPECT_EQ(gCadDoc->Layers().Count(), static_cast<int>(c.layers.size()) + 2);
  }
}

// Another copy of the program was killed between two renames of its Save in the project folder.
// The drawing's save finishes that save first: the project is the stopped copy's, whole. When
// it cannot be finished (a file it still had to rename is gone), the save is refused with a
// message naming the folder, and the drawing on disc stays as it was.
TEST_F(LinkTest, TheDrawingsSaveFinishesASaveAnotherCopyLeftStopped) {
  const std::vector<design_input::ProjectFile> opened = {
      {design_input::kVpdFile, "0001. Work as opened\r\n"},
      {design_input::kVd3File, "Report as opened\r\n"}};
  const std::vector<design_input::ProjectFile> stopped = {
      {design_input::kVpdFile, "0001. Work of the stopped copy\r\n"},
      {design_input::kVd3File, "Report of the stopped copy\r\n"}};
  const TempDir probe;
  const std::vector<std::string> steps = design_input::test::SaveSteps(probe.path(), stopped);
  const auto first_rename = std::find(steps.begin(), steps.end(), "renamed Data.vpd");
  ASSERT_NE(first_rename, steps.end());
  for (const bool finishable : {true, false}) {
    SCOPED_TRACE(finishable ? "finished" : "cannot be finished");
    ResetCadLink();
    const fs::path folder = dir_ / (finishable ? "A" : "B");
    fs::create_directories(folder);
    design_input::WriteProjectFiles(folder, opened);
    const fs::path file = folder / "Pontivo.dxf";
    WriteDrawing(file, {});
    std::string layer = "Pontivo-000";
    ConnectCAD(file.string(), layer, 0);
    ASSERT_TRUE(gCadConnected);
    ASSERT_EQ(design_input::test::SaveStoppedAfter(folder, stopped,
                                                   static_cast<int>(first_rename - steps.begin())),
              "stopped");
    if (!finishable) {
      for (const auto& e : fs::directory_iterator(folder)) {
        if (textfile::IsWriterTemporaryOf(e.path().filename().string(), design_input::kVd3File)) {
          fs::remove(e);
        }
      }
    }
    const std::string drawing = Bytes(file);
    if (finishable) {
      SaveDrawing();
      EXPECT_NE(Bytes(file), drawing);
      EXPECT_FALSE(fs::exists(folder / design_input::kSaveJournalFile));
      for (const auto& f : stopped) EXPECT_EQ(Bytes(folder / f.name), f.text) << f.name;
    } else {
      try {
        SaveDrawing();
        ADD_FAILURE() << "the drawing was saved";
      } catch (const vb::VbError& e) {
        EXPECT_NE(e.description().find("\nA save of the project in " + folder.string() +
                                       " stopped half-way"),
                  std::string::npos)
            << e.description();
      }
      EXPECT_EQ(Bytes(file), drawing);
      EXPECT_TRUE(fs::exists(folder / design_input::kSaveJournalFile));
    }
  }
}

TEST_F(LinkTest, SavedDrawingHasOlderLayersOffAndTheNewOneCurrent) {
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {"Pontivo-000", "Walls"});
  std::string layer = "Pontivo-000";
  ConnectCAD(file.string(), layer, 2);
  ASSERT_TRUE(gCadConnected);
  SaveDrawing();

  cad::Document back(file);
  EXPECT_EQ(back.ActiveLayer().Name(), "Pontivo-001");
  for (const char* off : {"0", "Pontivo-000", "Walls"}) {
    EXPECT_FALSE(back.Layers().Item(std::string_view(off)).LayerOn()) << off;
  }
  EXPECT_TRUE(back.Layers().Item(std::string_view("Pontivo-001")).LayerOn());
  EXPECT_NE(back.Linetypes().Find("CENTER"), nullptr);
  EXPECT_NE(back.Linetypes().Find("DASHED"), nullptr);

  if (cad::test::EzdxfAvailable()) {
    const auto run = cad::test::RunChecker({"tables", file.string()});
    EXPECT_NE(run.output.find("Pontivo-001"), std::string::npos) << run.output;
    const auto audit = cad::test::RunChecker({"audit", file.string()});
    EXPECT_NE(audit.output.find("errors 0"), std::string::npos) << audit.output;
  }
}

// A layer name a DXF file cannot hold is refused before anything is switched off: the message
// names the name, what is wrong and the rule; the link is not connected and the drawing held
// and the file stay as they were.
TEST_F(LinkTest, ALayerNameTheDrawingCannotHoldIsToldAndNotConnected) {
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {"Walls"});
  const std::string bytes = Bytes(file);
  const struct {
    const char* name;
    const char* fault;
  } cases[] = {
      {"Bridge 1/2", "a name with the character not allowed in names"},
      {"a<b", "a name with the character not allowed in names"},
      {"Span: 2", "a name with the character not allowed in names"},
      {"", "an empty name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = MsgLayerNameRefused(c.name, c.fault);
    EXPECT_NE(message.find(std::string("\"") + c.name + "\""), std::string::npos);
    EXPECT_NE(message.find("< > / \\ \" : ; ? * | = `"), std::string::npos) << message;
    desk_.prompts().ExpectMsgBox(message);
    std::string layer = c.name;
    gCadConnected = false;  // as the Draw run clears it
    ConnectCAD(file.string(), layer, 0);
    EXPECT_FALSE(gCadConnected);
    EXPECT_EQ(layer, c.name);
    EXPECT_EQ(Bytes(file), bytes);
  }
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
  // A name the rule allows still connects.
  std::string layer = "Bridge 1-2 (left)";
  ConnectCAD(file.string(), layer, 0);
  ASSERT_TRUE(gCadConnected);
  EXPECT_EQ(gCadDoc->ActiveLayer().Name(), "Bridge 1-2 (left)");
  EXPECT_FALSE(gCadDoc->Layers().Item(std::string_view("Walls")).LayerOn());
}

TEST_F(LinkTest, SecondConnectionLoadsNoLinetypeAndStacksLayers) {
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {});
  std::string layer = "Pontivo-000";
  ConnectCAD(file.string(), layer, 0);
  const int types = gCadDoc->Linetypes().Count();
  EXPECT_TRUE(LTypeExists("center"));
  EXPECT_TRUE(LTypeExists("Dashed"));
  std::string again = "Pontivo-000";
  ConnectCAD(file.string(), again, 0);
  EXPECT_EQ(gCadDoc->Linetypes().Count(), types);
  // The drawing held (unchanged on disk) is kept, so the first layer is there: a new one.
  EXPECT_EQ(again, "Pontivo-001");
  EXPECT_FALSE(gCadDoc->Layers().Item(std::string_view("Pontivo-000")).LayerOn());
}

TEST_F(LinkTest, RereadsTheFileWhenItChangedOnDisk) {
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {});
  std::string layer = "Pontivo-000";
  ConnectCAD(file.string(), layer, 0);
  gCadSpace->AddText("held only", {1, 1, 0}, 0.2);
  SaveDrawing();
  // Saved through the link: held and on disk agree, no new read.
  cad::Document* held = gCadDoc;
  gCadSpace->AddText("not saved", {2, 2, 0}, 0.2);
  std::string l2 = "x";
  ConnectCAD(file.string(), l2, 0);
  EXPECT_EQ(gCadDoc, held);
  EXPECT_EQ(gCadSpace->Count(), 2);

  // A CAD program edits the file: the next connection reads it again.
  {
    cad::Document other(file);
    other.ModelSpace().AddText("edited elsewhere", {3, 3, 0}, 0.2);
    other.Layers().Add("Edited");
    other.Save();
  }
  std::string l3 = "y";
  ConnectCAD(file.string(), l3, 0);
  ASSERT_TRUE(gCadConnected);
  EXPECT_NE(gCadDoc->Layers().Find("Edited"), nullptr);
  EXPECT_EQ(gCadSpace->Count(), 2);  // "held only" and "edited elsewhere"; not "not saved"
}

TEST_F(LinkTest, DamagedDrawingIsToldAndLeftAlone) {
  const fs::path file = dir_ / "Pontivo.dxf";
  const std::string damaged = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n garbage";
  PutBytes(file, damaged);
  desk_.prompts().ExpectMsgBox(kMsgDrawingDamaged);
  std::string layer = "Pontivo-000";
  ConnectCAD(file.string(), layer, 0);
  EXPECT_FALSE(gCadConnected);
  EXPECT_EQ(layer, "Pontivo-000");
  EXPECT_EQ(Bytes(file), damaged);
}

TEST_F(LinkTest, MissingDrawingIsToldAndNotConnected) {
  desk_.prompts().ExpectMsgBox(kMsgDrawingNotFound);
  std::string layer = "Pontivo-000";
  ConnectCAD((dir_ / "Pontivo.dxf").string(), layer, 1);
  EXPECT_FALSE(gCadConnected);
  EXPECT_FALSE(fs::exists(dir_ / "Pontivo.dxf"));
}

TEST_F(LinkTest, DamagedFileAfterAGoodOneKeepsTheHeldDrawing) {
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {"Kept"});
  std::string layer = "Pontivo-000";
  ConnectCAD(file.string(), layer, 0);
  ASSERT_TRUE(gCadConnected);
  PutBytes(file, "not a drawing");
  desk_.prompts().ExpectMsgBox(kMsgDrawingDamaged);
  std::string again = "Pontivo-000";
  gCadConnected = false;  // as the Draw run clears it
  ConnectCAD(file.string(), again, 0);
  EXPECT_FALSE(gCadConnected);
  EXPECT_NE(gCadDoc->Layers().Find("Kept"), nullptr);
  EXPECT_EQ(Bytes(file), "not a drawing");
}

TEST_F(LinkTest, ConnectButtonConnectsLeavesTheLayerFieldAndShowsTheDrawing) {
  RecordingLauncher launcher;
  InstallCadLink();
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {"Pontivo-000"});
  desk_.prompts().ExpectMsgBox("File not found: Vorlen.tmp");
  design_input::SetUserDataDir({});
  auto& f = formkit::Forms::Get<design_input::FrmData>();
  f.Show(formkit::ShowMode::kModeless);
  f.Txt("txtProjDir").SetText(dir_.path().string());  // no separator at the end
  f.Cmd("cmdConect").Click();
  EXPECT_TRUE(gCadConnected);
  EXPECT_EQ(gCadLayer, "Pontivo-001");
  EXPECT_EQ(f.Txt("txtLayer").Text(), "Pontivo-000");
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(launcher.opened[0], "xdg-open " + file.string());

  // xdg-open that ends with a failure showed nothing: the engineer is told which drawing and
  // why, when it ends; a success says nothing.
  launcher.ended[0](0);
  desk_.prompts().ExpectMsgBox("The drawing is " + file.string() +
                               ".\nIt could not be shown: no program to show DXF files was "
                               "found (xdg-open status 3).\nOpen it in a DXF viewer or CAD "
                               "program, or name one in the setting DrawingViewer.");
  launcher.ended[0](3);

  // A viewer of the engineer's own ends when it is closed, with whatever status: nothing told.
  SetViewerCommand("/opt/viewer/bin/dxfview");
  f.Cmd("cmdConect").Click();
  ASSERT_EQ(launcher.ended.size(), 2u);
  launcher.ended[1](1);

  // An empty viewer command shows nothing.
  SetViewerCommand("");
  f.Cmd("cmdConect").Click();
  EXPECT_EQ(launcher.opened.size(), 2u);
  SetViewerCommand(kDefaultViewerCommand);

  // An xdg-open that fails only after the design window has closed concerns nothing on the
  // screen: nothing told.
  f.Cmd("cmdConect").Click();
  ASSERT_EQ(launcher.ended.size(), 3u);
  f.Unload();
  launcher.ended[2](3);
  design_input::SetCadConnectHandler({});
}

TEST(ProjectDrawingPath, AddsASeparatorOnlyWhenMissing) {
  EXPECT_EQ(ProjectDrawingPath("/p/Bridge"), "/p/Bridge/Pontivo.dxf");
  EXPECT_EQ(ProjectDrawingPath("/p/Bridge/"), "/p/Bridge/Pontivo.dxf");
}

}  // namespace
}  // namespace pontivo::component_drawing::test
