// The Draw run's spine: its guards before anything is opened, the box-return defaults, the
// drawing path, the error mode, and the drawing record it keeps between runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arrangement_drawing/skip.h"
#include "design_input/return_walls.h"
#include "draw_fixture.h"
#include "platform/vb/error.h"
#include "support/processes.h"

namespace pontivo::arrangement_drawing::test {
namespace {

namespace fk = formkit;
using cad::test::Bytes;

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    out[e.path().filename().string()] = Bytes(e.path());
  }
  return out;
}

TEST(SkipMode, DropsRunTimeErrorsAndOtherFailuresAndKeepsTheTarget) {
  double target = 1;
  EXPECT_FALSE(Skip([&] {
    throw vb::VbError(vb::kObjectVariableNotSet);
    target = 2;  // never reached
  }));
  EXPECT_FALSE(Skip([&] { target = std::vector<double>(2).at(5); }));
  EXPECT_EQ(target, 1);
  EXPECT_TRUE(Skip([&] { target = 3; }));
  EXPECT_EQ(target, 3);
}

TEST_F(DrawTest, WithoutACalculateDrawSaysSoAndWritesNothing) {
  FrmData& f = Open();
  ProjectFolder(f);
  WatchConnections();
  // An earlier drawing stays as it is.
  cad::test::PutBytes(folder_ / "Pontivo.dxf",
                      Bytes(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf"));
  const auto before = FolderBytes(folder_.path());
  const auto window = Snapshot(f);
  desk_.prompts().ExpectMsgBox(kCalculateFirst);
  RunDraw(f);
  EXPECT_EQ(FolderBytes(folder_.path()), before);
  EXPECT_TRUE(Changed(window, Snapshot(f)).empty());
  EXPECT_TRUE(connected_paths_.empty());
  EXPECT_TRUE(viewer_.opened.empty());
}

using CalculatedDrawTest = DrawTest;

TEST_F(CalculatedDrawTest, FailedReturnWallCheckConnectsAndChangesNothing) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  WatchConnections();
  f.Opt("optReturn", 0).SetValue(true);
  f.Chk("chkMirUtoD").SetValue(fk::CheckBox::kChecked);
  f.Txt("txtRW", 2).SetText("0");
  // The height is mirrored to the right and to the down-stream side as it is typed: all four
  // are 0.
  EXPECT_EQ(f.Txt("txtRW", 7).Text(), "0");
  const auto before = FolderBytes(folder_.path());
  const auto window = Snapshot(f);
  for (const char* wall : {"U/S Left", "U/S Right", "D/S Left", "D/S Right"}) {
    desk_.prompts().ExpectMsgBox(std::string("Enter Valid Height of ") + wall +
                                 " Side Return Wall");
  }
  RunDraw(f);
  EXPECT_TRUE(connected_paths_.empty());
  // Nothing is left to copy; the box-return defaults are not reached.
  EXPECT_TRUE(Changed(window, Snapshot(f)).empty());
  EXPECT_EQ(FolderBytes(folder_.path()), before);
}

// The drawing path has one separator whether txtProjDir ends with one or not.
TEST_F(CalculatedDrawTest, UnreachableDrawingShowsNotConnectedAndChangesNoField) {
  FrmData& f = Calculated();
  for (bool separator : {false, true}) {
  SCOPED_TRACE(separator);
  connected_paths_.clear();
  ProjectFolder(f, separator);
  f.Txt("txtNCell").SetText("0");
  // A connection that fails (as for a damaged drawing, after its own message).
  Link().ConnectCAD = [this](const std::string& path, std::string&, int) {
    connected_paths_.push_back(path);
    throw vb::VbError(vb::kObjectVariableNotSet);
  };
  const auto window = Snapshot(f);
  desk_.prompts().ExpectMsgBox(kNotConnected);
  RunDraw(f);
  ASSERT_EQ(connected_paths_.size(), 1u);
  EXPECT_EQ(connected_paths_[0], (folder_.path() / "Pontivo.dxf").string());
  EXPECT_TRUE(Changed(window, Snapshot(f)).empty());
  }
}

TEST_F(CalculatedDrawTest, AProjectFolderThatIsNotThereIsReportedByTheConnection) {
  FrmData& f = Calculated();
  f.Txt("txtProjDir").SetText((folder_.path() / "gone").string() + "/");
  const auto window = Snapshot(f);
  desk_.prompts().ExpectMsgBox(component_drawing::kMsgDrawingNotFound);
  desk_.prompts().ExpectMsgBox(kNotConnected);
  RunDraw(f);
  EXPECT_FALSE(fs::exists(folder_.path() / "gone"));
  EXPECT_TRUE(Changed(window, Snapshot(f)).empty());
}

// A damaged drawing, or a file of another kind under the drawing's name: the connection says
// so, the run says it is not connected, and no file of the folder changes.
TEST_F(CalculatedDrawTest, DamagedOrForeignDrawingIsLeftByteIdentical) {
  const std::string binary_dxf = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x02\x01";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"damaged header", "0\nSECTION\n2\nHEADER\nthis is no drawing\n"},
      {"cut off after the header",
       "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n"},
      {"empty", ""},
      {"a DWG drawing", std::string("AC1032\0\0\0\0\0\x0f\x01", 13) + std::string(64, '\x55')},
      {"a binary DXF", binary_dxf},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      // The next save would write the blocks after it inside it.
      {"the last block without its ENDBLK",
       cad::test::WithoutLastEndblk(Bytes(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf"))},
  };
  FrmData& f = Calculated();
  ProjectFolder(f);
  WatchConnections();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    component_drawing::ResetCadLink();
    cad::test::PutBytes(folder_ / "Pontivo.dxf", c.bytes);
    const auto before = FolderBytes(folder_.path());
    desk_.prompts().ExpectMsgBox(component_drawing::kMsgDrawingDamaged);
    desk_.prompts().ExpectMsgBox(kNotConnected);
    RunDraw(f);
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_EQ(FolderBytes(folder_.path()), before);
    EXPECT_TRUE(viewer_.opened.empty());
  }
}

// A layer name a DXF file cannot hold stops the run as a failed connection does: the rule is
// told, nothing is drawn or saved, the layer field keeps what the engineer typed.
TEST_F(CalculatedDrawTest, ALayerNameTheDrawingCannotHoldStopsTheRun) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  RunDraw(f);  // a drawing to draw into again
  const auto before = FolderBytes(folder_.path());
  f.Txt("txtLayer").SetText("Bridge 1/2");
  desk_.prompts().ExpectMsgBox(component_drawing::MsgLayerNameRefused(
      "Bridge 1/2", "a name with the character not allowed in names"));
  desk_.prompts().ExpectMsgBox(kNotConnected);
  RunDraw(f);
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
  EXPECT_EQ(FolderBytes(folder_.path()), before);
  EXPECT_EQ(f.Txt("txtLayer").Text(), "Bridge 1/2");
  EXPECT_EQ(viewer_.opened.size(), 1u);
}

// A project folder that may not be written (by the superuser neither): with an earlier drawing
// the run draws and says the save failed, naming the drawing and the folder; without one it
// says the drawing cannot be made there. No file of the folder changes either way.
TEST_F(CalculatedDrawTest, ReadOnlyProjectFolderIsReportedAndLeftAsItWas) {
  FrmData& f = Calculated();
  const fs::path folder = folder_.path() / "project";
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "with an earlier drawing" : "without a drawing");
    fs::remove_all(folder);
    fs::create_directory(folder);
    f.Txt("txtProjDir").SetText(folder.string());
    const std::string file = (folder / "Pontivo.dxf").string();
    if (earlier) {
      RunDraw(f);
      ASSERT_TRUE(fs::exists(file));
    }
    viewer_.opened.clear();
    const auto before = FolderBytes(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (earlier) {
      desk_.prompts().ExpectMsgBox("The drawing could not be saved: " + file +
                                   "\nPermission denied: " + folder.string());
    } else {
      desk_.prompts().ExpectMsgBox(kFolderReadOnly + folder.string());
    }
    RunDraw(f);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_EQ(FolderBytes(folder), before);
    EXPECT_TRUE(viewer_.opened.empty());
  }
}

TEST_F(CalculatedDrawTest, MissingTemplateIsNamedAndNothingIsWritten) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  WatchConnections();
  const fs::path missing = folder_.path() / "nowhere" / "Pontiv.dxf";
  design_input::SetTemplateDrawingPath(missing);
  const auto before = FolderBytes(folder_.path());
  desk_.prompts().ExpectMsgBox("Template drawing not found: " + missing.string());
  RunDraw(f);
  EXPECT_EQ(FolderBytes(folder_.path()), before);
  EXPECT_TRUE(connected_paths_.empty());
  EXPECT_TRUE(viewer_.opened.empty());
}

TEST_F(CalculatedDrawTest, TheDrawButtonRunsTheInstalledRun) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  InstallDrawing();
  f.Cmd("cmdDraw").Click();
  EXPECT_TRUE(fs::exists(folder_ / "Pontivo.dxf"));
  EXPECT_EQ(f.Txt("txtLayer").Text(), component_drawing::gCadLayer);
  // The saved drawing is shown with the viewer command, once per run.
  const std::string file = (folder_ / "Pontivo.dxf").string();
  EXPECT_EQ(viewer_.opened, (std::vector<std::string>{"xdg-open " + file}));
  component_drawing::SetViewerCommand("my-dxf-viewer --new");
  f.Cmd("cmdDraw").Click();
  component_drawing::SetViewerCommand("");  // an empty command shows nothing
  f.Cmd("cmdDraw").Click();
  component_drawing::SetViewerCommand(component_drawing::kDefaultViewerCommand);
  design_input::SetDrawHandler({});
  EXPECT_EQ(viewer_.opened,
            (std::vector<std::string>{"xdg-open " + file, "my-dxf-viewer --new " + file}));
}

// A drawing that no program shows is told with where it was written. The viewer is started
// for real here: a setting naming a program that is not there, and xdg-open (a stand-in first
// on PATH) ending with its status for "no program for this file type", as on a desktop
// without a DXF viewer.
TEST_F(CalculatedDrawTest, ADrawingNothingShowsIsToldWithWhereItWasWritten) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  InstallDrawing();
  component_drawing::InstallViewerLauncher(nullptr);  // programs start for real
  const std::string file = (folder_ / "Pontivo.dxf").string();
  const std::string advice =
      ".\nOpen it in a DXF viewer or CAD program, or name one in the setting DrawingViewer.";

  component_drawing::SetViewerCommand("pontivo-no-such-viewer");
  desk_.prompts().ExpectMsgBox("The drawing was written to " + file +
                               ".\nIt could not be shown: the viewer could not be started "
                               "(pontivo-no-such-viewer: No such file or directory)" + advice);
  f.Cmd("cmdDraw").Click();
  EXPECT_TRUE(fs::exists(file));

  cad::test::TempDir bin;
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nexit 3\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path_before = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.path().string() + ":" + path_before).c_str(), 1);
  component_drawing::SetViewerCommand(component_drawing::kDefaultViewerCommand);
  desk_.prompts().ExpectMsgBox("The drawing was written to " + file +
                               ".\nIt could not be shown: no program to show DXF files was "
                               "found (xdg-open status 3)" + advice);
  f.Cmd("cmdDraw").Click();
  EXPECT_TRUE(fs::exists(file));
  // xdg-open is told of when it has ended, through the window's queue.
  EXPECT_TRUE(desk_.host().PumpUntil([&] { return desk_.prompts().Pending() == 0; },
                                     std::chrono::seconds(30)));
  ::setenv("PATH", path_before.c_str(), 1);
  component_drawing::InstallViewerLauncher(&viewer_);
  design_input::SetDrawHandler({});
}

// Each Draw starts the viewer on the drawing, and a viewer may stay open for a day. What a viewer
// left open holds is the viewer alone: no copy of this program waits beside it, and once the
// viewers close nothing of them is left (no process ended but not waited for).
TEST_F(CalculatedDrawTest, ViewersLeftOpenHoldNoCopyOfTheProgram) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  InstallDrawing();
  component_drawing::InstallViewerLauncher(nullptr);  // programs start for real
  cad::test::TempDir bin;
  const fs::path started = bin / "started";
  const fs::path close = bin / "close";
  const fs::path viewer = bin / "stay-open-viewer";
  // A viewer stays open until the file "close" appears, or its folder goes with the test.
  {
    std::ofstream script(viewer);
    script << "#!/bin/sh\necho \"$$ $1\" >> '" << started.string() << "'\n"
           << "while [ ! -e '" << close.string() << "' ] && [ -e '" << started.string()
           << "' ]; do sleep 0.05; done\n";
  }
  fs::permissions(viewer, fs::perms::owner_all);
  component_drawing::SetViewerCommand(viewer.string());
  // The children of this process that the Draws left (ended or not).
  std::set<int> before;
  for (const auto& p : pontivo::test::ChildProcesses()) before.insert(p.pid);
  auto new_children = [&] {
    std::set<int> out;
    for (const auto& p : pontivo::test::ChildProcesses()) {
      if (before.count(p.pid) == 0) out.insert(p.pid);
    }
    return out;
  };

  constexpr int kDraws = 10;
  for (int i = 0; i < kDraws; ++i) f.Cmd("cmdDraw").Click();
  auto viewers_started = [&] {
    std::ifstream in(started);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };
  ASSERT_TRUE(desk_.host().PumpUntil([&] { return viewers_started() == kDraws; },
                                     std::chrono::seconds(60)));
  // Every viewer got the drawing, and the processes left are the ten viewers themselves.
  std::set<int> viewer_pids;
  {
    std::ifstream in(started);
    int pid = 0;
    for (std::string file; in >> pid >> file;) {
      viewer_pids.insert(pid);
      EXPECT_EQ(file, (folder_ / "Pontivo.dxf").string());
    }
  }
  const auto copies = pontivo::test::CopiesOfThisProcess();
  long copies_pss_kb = 0;
  for (const auto& p : copies) copies_pss_kb += p.pss_kb;
  EXPECT_TRUE(copies.empty()) << copies.size() << " copies of the program wait beside the viewers, "
                              << copies_pss_kb << " kB of memory (PSS) between them";
  EXPECT_EQ(new_children(), viewer_pids);

  // The viewers close: each is waited for, and nothing of them stays.
  { std::ofstream touch(close); }
  EXPECT_TRUE(desk_.host().PumpUntil([&] { return new_children().empty(); },
                                     std::chrono::seconds(60)))
      << new_children().size() << " children left after the viewers closed";
  component_drawing::SetViewerCommand(component_drawing::kDefaultViewerCommand);
  component_drawing::InstallViewerLauncher(&viewer_);
  design_input::SetDrawHandler({});
}

// The window as other code left it, around the rules (which derive the same as they are
// typed): the run's defaults and the walls derived from them.
TEST_F(DrawTest, BoxReturnDefaults) {
  struct Case {
    const char* ncell;
    const char* hcell;
    bool box_return;
    bool mirrors;  // both ticked, else neither
    const char* want_ncell;
    const char* want_hcell;
    const char* want_length;  // txtRW(0) and (1)
    const char* want_height;  // txtRW(2), (3), (6), (7)
    const char* want_ds;      // txtRW(4) and (5)
  };
  const Case cases[] = {
      {"0", "0", true, true, "2", "3.2", "6.7", "3.2", "6.7"},
      {"", "2.5", true, false, "2", "2.5", "6.7", "2.5", "5"},
      {"1", "3", true, true, "1", "3", "3.96", "3", "3.96"},
      {"0", "", false, false, "2", "3.2", "5", "4", "5"},
  };
  FrmData& f = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ncell) + "/" + c.hcell + (c.box_return ? " box" : " solid") +
                 (c.mirrors ? ", mirrors" : ""));
    {
      const design_input::ReturnWallRulesHeld held;
      for (int i = 0; i < 8; ++i) f.Txt("txtRW", i).SetText(i % 4 < 2 ? "5" : "4");
      f.Txt("txtNCell").SetText(c.ncell);
      f.Txt("txtHCell").SetText(c.hcell);
      f.Opt("optReturn", c.box_return ? 1 : 0).SetValue(true);
      for (const char* mirror : {"chkMirLtoR", "chkMirUtoD"})
        f.Chk(mirror).SetValue(c.mirrors ? 1 : 0);
    }
    ApplyBoxReturnDefaults(f);
    EXPECT_EQ(f.Txt("txtNCell").Text(), c.want_ncell);
    EXPECT_EQ(f.Txt("txtHCell").Text(), c.want_hcell);
    EXPECT_EQ(f.Txt("txtRW", 0).Text(), c.want_length);
    EXPECT_EQ(f.Txt("txtRW", 1).Text(), c.want_length);
    for (int i : {2, 3, 6, 7}) EXPECT_EQ(f.Txt("txtRW", i).Text(), c.want_height) << i;
    // The down-stream lengths follow the mirrors only.
    EXPECT_EQ(f.Txt("txtRW", 4).Text(), c.want_ds);
    EXPECT_EQ(f.Txt("txtRW", 5).Text(), c.want_ds);
  }
}

TEST_F(CalculatedDrawTest, RunCopiesTheTemplateWritesTheLayerAndResetsTheRightExtent) {
  FrmData& f = Calculated();
  ProjectFolder(f, false);
  WatchConnections();
  Ctx().gPt3 = {250, 7, 3};  // left by an earlier run
  RunDraw(f);
  EXPECT_TRUE(fs::exists(folder_ / "Pontivo.dxf"));
  EXPECT_EQ(f.Txt("txtLayer").Text(), component_drawing::gCadLayer);
  EXPECT_TRUE(f.Txt("txtLayer").Text().starts_with("Pontivo-"));
  // The extent left by the earlier run is gone; the side view sets the right extent anew.
  const double right_extent = Ctx().gPt3[0];
  EXPECT_GT(right_extent, 0);
  EXPECT_LT(right_extent, 250);
  EXPECT_EQ(Ctx().gPt3[2], 0);
  // One metre over the name-of-work label, or higher where the sheet took the blocks placed
  // round the views in above them.
  EXPECT_GE(Ctx().gPt3[1], 103.4 + 3.5 - 1e-9);
  // The ground profile leaves the datum 10 below the lowest ground level (100).
  EXPECT_EQ(Ctx().gDatum, 90);
  EXPECT_FLOAT_EQ(Ctx().gDimColor, 5);

  // A second run draws into the next layer and finds its right extent afresh.
  const std::string first_layer = f.Txt("txtLayer").Text();
  Ctx().gPt3[0] = 250;
  RunDraw(f);
  EXPECT_NE(f.Txt("txtLayer").Text(), first_layer);
  EXPECT_DOUBLE_EQ(Ctx().gPt3[0], right_extent);
  const cad::Document saved(folder_ / "Pontivo.dxf");
  const cad::Layer* earlier = saved.Content().Layers().Find(first_layer);
  ASSERT_NE(earlier, nullptr);
  EXPECT_FALSE(earlier->LayerOn());
  EXPECT_EQ(saved.Content().CurrentLayer(), f.Txt("txtLayer").Text());
}

// The empty rows at the end of the section grids (an Enter after the last level, a pasted
// section) are no ground points of the drawing either: no vertex at (0, 0), the water levels
// along the real section, the frame's extents as without them.
TEST_F(CalculatedDrawTest, EmptyLastSectionRowsChangeNothingDrawn) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  // The polylines of the run's layer, vertex by vertex.
  auto drawn = [&f, this] {
    const cad::Document saved(folder_ / "Pontivo.dxf");
    std::vector<std::vector<double>> out;
    const cad::Block& space = saved.Content().ModelSpace();
    for (int i = 0; i < space.Count(); ++i) {
      const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&space.Item(i));
      if (p != nullptr && p->Layer() == f.Txt("txtLayer").Text()) out.push_back(p->Coordinates());
    }
    return out;
  };
  RunDraw(f);
  const auto lower_left = Ctx().gPt2, upper_right = Ctx().gPt3;
  const auto lines = drawn();
  ASSERT_FALSE(lines.empty());

  for (int g : {0, 4}) {
    auto& grid = f.Grid("MSFG1", g);
    grid.SetRows(grid.Rows() + 1);
  }
  RunDraw(f);
  EXPECT_EQ(Ctx().gPt2, lower_left);
  EXPECT_EQ(Ctx().gPt3, upper_right);
  EXPECT_EQ(drawn(), lines);
  for (const auto& xy : drawn()) {
    for (std::size_t k = 0; k + 1 < xy.size(); k += 2) {
      EXPECT_FALSE(xy[k] == 0 && xy[k + 1] == 0) << "a vertex at (0, 0)";
    }
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
