// The export commands and the Help menu of the catchment window on the test desktop, after a run
// on a small DEM made here: every export kind through its button with the Save dialog answered
// from the script and the file read back by the outside tools where they are installed, the
// folder remembered in "ExportDir", Export all with its information box, the web map opened
// through the recorded ShellOpen, failing writers and cancelled dialogs, and the texts of the
// Limitations and About boxes.

#include "catchment/ui/export_commands.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../design_input/frm_data_fixture.h"
#include "app/design_db.h"
#include "app/num_helper.h"
#include "catchment/core/dem.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_pdf.h"
#include "catchment/ui/help_commands.h"
#include "catchment/ui/map_view.h"
#include "design_input/frm_data.h"
#include "report/oracle_tools.h"
#include "support/temp_dir.h"
#include "calculate_fixture.h"

namespace pontivo::catchment::ui::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using report::test::CommandOutput;
using report::test::FileBytes;
using report::test::Have;
using report::test::Squeezed;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ExportCommandsTest : public CalculateTest {
 protected:
  // A 60 x 60 DEM: a valley along column 30 falling north, inside a ridge six cells from the
  // west, east and south edges, so the catchment of an outlet in the valley stays clear of the
  // edges.
  void LoadRidgedValley() {
    InstallUtmDem(60, [](int r, int c) {
      const int edge = std::min({c, 59 - c, 59 - r});
      return static_cast<float>(100 + 0.5 * r + 1.5 * std::abs(c - 30) + 8.0 * std::min(edge, 6));
    });
    gDemPath = "/data/ridged_valley.asc";
  }

  // Runs Calculate for an outlet in the valley and waits for the result.
  void RunToResult() {
    // The design window that receives the area, loaded with the prompts of its load dismissed.
    OpenDataWindow();
    LoadRidgedValley();
    double lat = 0;
    double lon = 0;
    UtmToLatLon(300000 + 30.5 * 30, 2110000 - 10.5 * 30, 43, false, lat, lon);
    f_->Txt("txtLat").SetText(std::to_string(lat));
    f_->Txt("txtLon").SetText(std::to_string(lon));
    f_->Txt("txtThr").SetText("0.1");
    f_->Txt("txtSnap").SetText("0");
    f_->Cmd("cmdCalc").Click();
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(f_->HaveResult()) << Log();
    ASSERT_FALSE(f_->Result()->TouchesEdge) << "the ridge keeps the catchment off the edges";
    ASSERT_FALSE(f_->Result()->Streams.empty());
  }

  std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(ExportCommandsTest, NothingWithoutAResult) {
  for (const ExportKind& k : ExportKinds()) {
    EXPECT_FALSE(f_->Ctl(k.button).Enabled()) << k.button;
    f_->ExportOne(k.key);
  }
  EXPECT_FALSE(f_->Ctl("cmdExpAll").Enabled());
  EXPECT_FALSE(f_->Ctl("cmdWebMap").Enabled());
  f_->ExportAllClick();
  f_->WebMapClick();
  // The scripted prompts fail the test on any dialog; none may have been shown.
  EXPECT_TRUE(desk_.prompts().Shown().empty());
  EXPECT_TRUE(desk_.prompts().ShellOpened().empty());
  EXPECT_EQ(Log().find("Exported"), std::string::npos);
}

TEST_F(ExportCommandsTest, EachKindThroughItsButtonIsReadBack) {
  RunToResult();
  pontivo::test::TempDir dir;
  const std::string folder = dir.path().string();
  const std::string area_km2 = FmtNum(f_->Result()->AreaKm2, 4);

  struct Case {
    const char* button;
    const char* file;                  // the name chosen in the Save dialog
    std::vector<const char*> written;  // files expected in the folder afterwards
    const char* logged;                // after "Exported " and the folder
    const char* tool;                  // outside reader, "" for our own checks
    std::string command;               // run with the folder as working directory
    std::vector<std::string> reads;    // what it must print
  };
  const Case cases[] = {
      {"cmdExpGeoJson",
       "a.geojson",
       {"a.geojson"},
       "/a.geojson",
       "ogrinfo",
       "ogrinfo -ro -al -so a.geojson",
       {"Feature Count: 1", "Geometry: Polygon", "area_km2"}},
      {"cmdExpKml",
       "b.kml",
       {"b.kml"},
       "/b.kml",
       "ogrinfo",
       "ogrinfo -ro -al -so b.kml",
       // One placemark for the catchment, one per stream line, two outlets.
       {"Layer name: Catchment " + FmtNum(f_->Result()->AreaKm2, 3) + " km2",
        "Feature Count: " + std::to_string(3 + f_->Result()->Streams.size())}},
      {"cmdExpShp",
       "area.shp",
       {"area_catchment.shp", "area_catchment.shx", "area_catchment.dbf", "area_catchment.prj",
        "area_streams.shp", "area_outlets.shp"},
       "/area_catchment/_streams/_outlets.shp",
       "ogrinfo",
       "ogrinfo -ro -al -so area_catchment.shp && ogrinfo -ro -al -so area_outlets.shp",
       {"Geometry: Polygon", "Feature Count: 1", "AREA_KM2: Real", "Geometry: Point",
        "Feature Count: 2", "UTM zone 43N"}},
      {"cmdExpTif",
       "w.tif",
       {"w.tif", "w.prj"},
       "/w.tif",
       "gdalinfo",
       "gdalinfo w.tif",
       {"Driver: GTiff", "Type=Byte", "NoData Value=0", "UTM zone 43N"}},
      {"cmdExpCsv",
       "s.csv",
       {"s.csv"},
       "/s.csv",
       "",
       "",
       {"Parameter,Value\r\n", "Software,Rivolan 1.0.0\r\n"}},
      {"cmdExpHtml",
       "m.html",
       {"m.html"},
       "/m.html",
       "",
       "",
       {"<!DOCTYPE html>\n", "var CATCH=", "</html>\n"}},
      {"cmdExpPdf",
       "r.pdf",
       {"r.pdf"},
       "/r.pdf",
       "pdfinfo",
       "pdfinfo r.pdf && pdftotext -layout r.pdf -",
       {"Title: Catchment delineation report", "PDF version: 1.4", "Page size: 595 x 842 pts (A4)",
        "Catchment Delineation Report", "Legend Catchment Drainage network",
        "Limitations - This tool delineates"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    desk_.prompts().AnswerSaveFile(folder + "/" + c.file);
    f_->Cmd(c.button).Click();
    EXPECT_NE(Log().find("Exported " + folder + c.logged + "\r\n"), std::string::npos) << Log();
    for (const char* name : c.written) EXPECT_TRUE(fs::exists(dir / name)) << name;
    std::string out;
    if (std::string(c.tool).empty()) {
      out = FileBytes(dir / c.file);
    } else if (Have(c.tool)) {
      // Runs of blanks as one: the readers align their columns differently across versions.
      out = Squeezed(CommandOutput("cd " + folder + " && " + c.command));
    } else {
      std::cout << "[ SKIPPED  ] " << c.tool << " is not installed: " << c.file
                << " not read back\n";
      continue;
    }
    for (const std::string& want : c.reads)
      EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  }
  // The CSV and the report carry the area of the run.
  EXPECT_NE(FileBytes(dir / "s.csv").find(area_km2), std::string::npos);
  if (Have("pdftotext")) {
    const std::string text = CommandOutput("pdftotext -layout " + folder + "/r.pdf -");
    EXPECT_NE(Squeezed(text).find("Catchment area: " + area_km2 + " km"), std::string::npos)
        << text;
  }
  // Exports change nothing in the result or the window's state.
  EXPECT_TRUE(f_->HaveResult());
  EXPECT_TRUE(f_->Ctl("cmdExpPdf").Enabled());
  EXPECT_EQ(desk_.prompts().Messages().size(), 0u) << "no box on success";
}

TEST_F(ExportCommandsTest, SaveDialogProposesNameAndRemembersTheFolder) {
  RunToResult();
  pontivo::test::TempDir dir;
  const std::string first = (dir / "first").string();
  const std::string second = (dir / "second").string();
  fs::create_directories(first);
  fs::create_directories(second);
  const ScopedEnv home("HOME", (dir / "home").string());
  fs::create_directories(dir / "home" / "Documents");
  EXPECT_EQ(Stored(kKeyExportDir), "<absent>");

  struct Step {
    const char* button;
    std::string answer;    // "" cancels
    std::string proposed;  // default path the dialog must show
    const char* filter;
    std::string remembered;  // "ExportDir" afterwards
  };
  const Step steps[] = {
      {"cmdExpCsv", first + "/x.csv", (dir / "home" / "Documents" / "catchment_summary.csv").string(),
       "CSV (*.csv)|*.csv", first},
      {"cmdExpPdf", "", first + "/catchment_report.pdf", "PDF report (*.pdf)|*.pdf", first},
      {"cmdExpGeoJson", second + "/y.geojson", first + "/catchment.geojson",
       "GeoJSON (*.geojson)|*.geojson", second},
      {"cmdExpTif", second + "/z.tif", second + "/catchment_watershed.tif", "GeoTIFF (*.tif)|*.tif",
       second},
      {"cmdExpHtml", "", second + "/catchment_map.html", "HTML map (*.html)|*.html", second},
      {"cmdExpKml", "", second + "/catchment.kml", "KML (*.kml)|*.kml", second},
      {"cmdExpShp", "", second + "/catchment.shp", "Shapefile (*.shp)|*.shp", second},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    const std::string log_before = Log();
    desk_.prompts().AnswerSaveFile(s.answer);
    f_->Cmd(s.button).Click();
    const auto& shown = desk_.prompts().Shown().back();
    EXPECT_EQ(shown.kind, fk::testing::PromptKind::kSaveFile);
    EXPECT_EQ(shown.title, "Export");
    EXPECT_EQ(shown.start, s.proposed);
    EXPECT_EQ(shown.default_text, s.filter);
    EXPECT_EQ(Stored(kKeyExportDir), s.remembered);
    if (s.answer.empty()) {
      EXPECT_EQ(Log(), log_before) << "a cancelled dialog ends the command silently";
    } else {
      EXPECT_TRUE(fs::exists(s.answer));
    }
  }
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

// The Save dialog proposes a folder that exists, so that accepting the proposal writes the
// file: the last export folder while it is there, else Documents, else the home folder.
TEST_F(ExportCommandsTest, SaveDialogProposesAFolderThatExists) {
  RunToResult();
  pontivo::test::TempDir dir;
  const fs::path home = dir / "home";
  const fs::path documents = home / "Documents";
  const fs::path last = dir / "last export";
  const fs::path gone = dir / "gone";
  fs::create_directories(home);
  const ScopedEnv scoped_home("HOME", home.string());
  struct Case {
    const char* what;
    bool documents;     // home has a Documents folder
    fs::path remembered;  // "ExportDir" before the export ("" for none)
    fs::path folder;      // proposed
  };
  const Case cases[] = {
      {"home without Documents", false, "", home},
      {"Documents", true, "", documents},
      {"an earlier export's folder", true, last, last},
      {"that folder gone", true, gone, documents},
      {"that folder gone, no Documents", false, gone, home},
  };
  fs::create_directories(last);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.documents) {
      fs::create_directories(documents);
    } else {
      fs::remove_all(documents);
    }
    if (c.remembered.empty()) {
      store_.Clear();
    } else {
      store_.Save(kSettingsApp, kSettingsSection, kKeyExportDir, c.remembered.string());
    }
    const fs::path proposed = c.folder / "catchment_summary.csv";
    // The user accepts what the dialog proposes.
    desk_.prompts().AnswerSaveFile(proposed.string());
    f_->Cmd("cmdExpCsv").Click();
    EXPECT_EQ(desk_.prompts().Shown().back().start, proposed.string());
    EXPECT_TRUE(desk_.prompts().Messages().empty()) << desk_.prompts().Messages().back();
    EXPECT_TRUE(fs::exists(proposed));
    EXPECT_EQ(Stored(kKeyExportDir), c.folder.string());
    fs::remove(proposed);
  }
  // No home folder at all: the bare name, in whatever folder the desktop's dialog starts.
  ::unsetenv("HOME");
  store_.Save(kSettingsApp, kSettingsSection, kKeyExportDir, gone.string());
  desk_.prompts().AnswerSaveFile("");
  f_->Cmd("cmdExpKml").Click();
  EXPECT_EQ(desk_.prompts().Shown().back().start, "catchment.kml");
}

// Export all's folder picker and Browse's Open dialog start in the folder each was last used in
// while it is there, else in a folder that exists: Export all in the last single export's
// folder, both in Documents, else the home folder.
TEST_F(ExportCommandsTest, FolderDialogsStartWhereTheyWereLastUsed) {
  RunToResult();
  pontivo::test::TempDir dir;
  const fs::path home = dir / "home";
  const fs::path documents = home / "Documents";
  const fs::path used = dir / "used before";
  const fs::path single = dir / "single exports";
  const fs::path gone = dir / "gone";
  fs::create_directories(home);
  fs::create_directories(used);
  fs::create_directories(single);
  const ScopedEnv scoped_home("HOME", home.string());
  struct Case {
    const char* what;
    bool documents;       // home has a Documents folder
    fs::path remembered;  // the dialog's own folder ("" for none)
    fs::path single;      // "ExportDir" ("" for none)
    fs::path all_starts;  // where Export all's picker starts
    fs::path dem_starts;  // where Browse's dialog starts
  };
  const Case cases[] = {
      {"nothing remembered, no Documents", false, "", "", home, home},
      {"nothing remembered", true, "", "", documents, documents},
      {"the dialog's own folder", true, used, single, used, used},
      {"its own folder gone", true, gone, single, single, documents},
      {"both gone", false, gone, gone, home, home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.documents) {
      fs::create_directories(documents);
    } else {
      fs::remove_all(documents);
    }
    store_.Clear();
    if (!c.remembered.empty()) {
      store_.Save(kSettingsApp, kSettingsSection, kKeyExportAllDir, c.remembered.string());
      store_.Save(kSettingsApp, kSettingsSection, kKeyLastDir, c.remembered.string());
    }
    if (!c.single.empty()) {
      store_.Save(kSettingsApp, kSettingsSection, kKeyExportDir, c.single.string());
    }
    desk_.prompts().AnswerFolder("");
    f_->Cmd("cmdExpAll").Click();
    EXPECT_EQ(desk_.prompts().Shown().back().kind, fk::testing::PromptKind::kFolder);
    EXPECT_EQ(desk_.prompts().Shown().back().start, c.all_starts.string());
    desk_.prompts().AnswerOpenFile("");
    f_->Cmd("cmdBrowse").Click();
    EXPECT_EQ(desk_.prompts().Shown().back().text, "Select DEM");
    EXPECT_EQ(desk_.prompts().Shown().back().start, c.dem_starts.string());
  }
  // The folder chosen is where Export all starts the next time.
  desk_.prompts().AnswerFolder(used.string()).AnswerMsgBox();
  f_->Cmd("cmdExpAll").Click();
  desk_.prompts().AnswerFolder("");
  f_->Cmd("cmdExpAll").Click();
  EXPECT_EQ(desk_.prompts().Shown().back().start, used.string());
}

TEST_F(ExportCommandsTest, FailingWriterIsReportedAndLeavesNoFile) {
  RunToResult();
  pontivo::test::TempDir dir;
  // A regular file where a folder should be: no user, root included, can write below it.
  { std::ofstream(dir / "plain") << "x"; }
  // A folder where the file should be: the temporary file cannot be renamed over it.
  struct Case {
    const char* key;
    std::string path;     // chosen in the dialog
    std::string blocker;  // a folder at the place of the first file written, or ""
  };
  const std::string d = dir.path().string();
  const Case cases[] = {
      {"geojson", d + "/plain/a.geojson", ""}, {"kml", d + "/plain/a.kml", ""},
      {"shp", d + "/plain/a.shp", ""},         {"tif", d + "/plain/a.tif", ""},
      {"csv", d + "/plain/a.csv", ""},         {"html", d + "/plain/a.html", ""},
      {"pdf", d + "/plain/a.pdf", ""},         {"csv", d + "/b.csv", d + "/b.csv"},
      {"pdf", d + "/b.pdf", d + "/b.pdf"},     {"shp", d + "/b.shp", d + "/b_catchment.shp"},
      {"tif", d + "/b.tif", d + "/b.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!c.blocker.empty()) fs::create_directories(c.blocker);
    const std::size_t boxes = desk_.prompts().Messages().size();
    desk_.prompts().AnswerSaveFile(c.path);
    desk_.prompts().AnswerMsgBox();
    f_->ExportOne(c.key);
    ASSERT_EQ(desk_.prompts().Messages().size(), boxes + 1);
    const auto& box = desk_.prompts().Shown().back();
    EXPECT_EQ(box.title, "Export - unexpected error");
    EXPECT_EQ(box.icon, fk::MsgIcon::kExclamation);
    EXPECT_NE(Log().find("ERROR (Export - unexpected error): " + box.text), std::string::npos);
    EXPECT_EQ(Log().find("Exported"), std::string::npos);
    EXPECT_EQ(f_->LastPct(), 0);
    // The result and the export buttons stay as they were.
    EXPECT_TRUE(f_->HaveResult());
    EXPECT_TRUE(f_->Ctl("cmdExpAll").Enabled());
    if (!c.blocker.empty()) {
      EXPECT_TRUE(fs::is_directory(c.blocker));
    }
  }
  // Nothing half-written: the folder holds the file and the blocking folders only, no temporary
  // file and no catchment file of a failed export.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"b.csv", "b.pdf", "b.tif", "b_catchment.shp", "plain"}));
  EXPECT_EQ(FileBytes(dir / "plain"), "x");
}

// A settings store that reads but cannot write (a read-only settings file).
class ReadOnlySettings : public fk::MemorySettings {
 public:
  void Save(std::string_view, std::string_view, std::string_view, std::string_view) override {
    throw std::runtime_error("The settings file is read-only.");
  }
};

TEST_F(ExportCommandsTest, FolderThatCannotBeRememberedIsReportedBeforeWriting) {
  RunToResult();
  pontivo::test::TempDir dir;
  ReadOnlySettings read_only;
  fk::SettingsStore* previous = fk::InstallSettings(&read_only);
  desk_.prompts().AnswerSaveFile((dir / "x.csv").string());
  desk_.prompts().AnswerMsgBox();
  f_->Cmd("cmdExpCsv").Click();
  fk::InstallSettings(previous);
  const auto& box = desk_.prompts().Shown().back();
  EXPECT_EQ(box.title, "Export - unexpected error");
  EXPECT_EQ(box.text, "The settings file is read-only.");
  EXPECT_FALSE(fs::exists(dir / "x.csv"));
  EXPECT_TRUE(f_->HaveResult());
}

TEST_F(ExportCommandsTest, UnknownKeyDoesNothing) {
  RunToResult();
  f_->ExportOne("dxf");
  f_->ExportOne("");
  EXPECT_EQ(desk_.prompts().Shown().size(), 0u);
}

TEST_F(ExportCommandsTest, ExportAllWritesEveryFormatAndSaysWhere) {
  RunToResult();
  pontivo::test::TempDir dir;
  const std::string folder = dir.path().string();
  // An older file of the same name is replaced.
  { std::ofstream(dir / "catchment_summary.csv") << "old"; }
  desk_.prompts().AnswerFolder(folder);
  desk_.prompts().AnswerMsgBox();
  f_->Cmd("cmdExpAll").Click();

  const auto& picker = desk_.prompts().Shown().front();
  EXPECT_EQ(picker.kind, fk::testing::PromptKind::kFolder);
  EXPECT_EQ(picker.title, "Export all results to folder");
  const auto& box = desk_.prompts().Shown().back();
  EXPECT_EQ(box.text,
            "Exported GeoJSON, KML, Shapefiles, watershed GeoTIFF, CSV, HTML map and "
            "PDF report to\r\n" +
                folder);
  EXPECT_EQ(box.title, "Export");
  EXPECT_EQ(box.icon, fk::MsgIcon::kInformation);

  for (const char* name :
       {"catchment.geojson", "catchment.kml", "catchment_catchment.shp", "catchment_catchment.shx",
        "catchment_catchment.dbf", "catchment_catchment.prj", "catchment_streams.shp",
        "catchment_outlets.dbf", "catchment_watershed.tif", "catchment_watershed.prj",
        "catchment_summary.csv", "catchment_map.html", "catchment_report.pdf"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_NE(FileBytes(dir / "catchment_summary.csv"), "old");
  // One log line per step, in order.
  const std::string log = Log();
  const std::string prefix = "Exported " + folder + "/catchment";
  std::size_t at = 0;
  for (const char* step : {".geojson", ".kml", "_catchment/_streams/_outlets .shp/.shx/.dbf/.prj",
                           "_watershed.tif", "_summary.csv", "_map.html", "_report.pdf"}) {
    const std::size_t found = log.find(prefix + step + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << step << "\n" << log;
    at = found + 1;
  }
  // The folder is remembered for the next Export all; the single exports keep their own.
  EXPECT_EQ(Stored(kKeyExportAllDir), folder);
  EXPECT_EQ(Stored(kKeyExportDir), "<absent>");
  if (Have("pdfinfo")) {
    EXPECT_NE(CommandOutput("pdfinfo " + folder + "/catchment_report.pdf").find("Pages:"),
              std::string::npos);
  }
}

TEST_F(ExportCommandsTest, ExportAllStopsAtTheFailingStepAndCancelIsQuiet) {
  RunToResult();
  // Cancelled folder picker: nothing at all.
  desk_.prompts().AnswerFolder("");
  f_->Cmd("cmdExpAll").Click();
  EXPECT_TRUE(desk_.prompts().Messages().empty());
  EXPECT_EQ(Log().find("Exported"), std::string::npos);

  struct Case {
    const char* name;
    const char* blocker;  // a folder in the way of this step's file; "" for a folder that is a
                          // regular file
    std::vector<const char*> written;
    std::vector<const char*> absent;
    std::size_t logged;
  };
  const Case cases[] = {
      {"folder is a file", "", {}, {}, 0},
      {"fourth step fails",
       "catchment_watershed.tif",
       {"catchment.geojson", "catchment.kml", "catchment_catchment.shp", "catchment_outlets.shp"},
       {"catchment_summary.csv", "catchment_map.html", "catchment_report.pdf"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pontivo::test::TempDir dir;
    std::string folder = dir.path().string();
    if (std::string(c.blocker).empty()) {
      folder += "/plain";
      std::ofstream(folder) << "x";
    } else {
      fs::create_directories(dir / c.blocker);
    }
    f_->Txt("txtLog").SetText("");
    desk_.prompts().AnswerFolder(folder);
    desk_.prompts().AnswerMsgBox();
    f_->Cmd("cmdExpAll").Click();
    const auto& box = desk_.prompts().Shown().back();
    EXPECT_EQ(box.title, "Export - unexpected error");
    for (const char* name : c.written) EXPECT_TRUE(fs::exists(dir / name)) << name;
    for (const char* name : c.absent) EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_EQ(Count(Log(), "Exported "), c.logged) << Log();
    EXPECT_TRUE(f_->HaveResult());
  }
}

TEST_F(ExportCommandsTest, WebMapGoesToThePrivateTemporaryFolderAndOpens) {
  RunToResult();
  pontivo::test::TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  const std::string page =
      tmp.path().string() + "/rivolan-" + std::to_string(::getuid()) + "/catchment_web_map.html";
  for (int i = 0; i < 2; ++i) {
    f_->Cmd("cmdWebMap").Click();
    ASSERT_EQ(desk_.prompts().ShellOpened().size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(desk_.prompts().ShellOpened().back(), page);
  }
  const std::string html = FileBytes(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(html.find(", AREA=" + FmtNum(f_->Result()->AreaKm2, 4) + ";\n"), std::string::npos);
  EXPECT_EQ(Count(Log(), kWebMapOpenedText), 2u);
  EXPECT_TRUE(desk_.prompts().Messages().empty());
  EXPECT_EQ(Stored(kKeyExportDir), "<absent>");
  EXPECT_EQ((fs::status(fs::path(page).parent_path()).permissions() & fs::perms::all),
            fs::perms::owner_all);
}

TEST_F(ExportCommandsTest, WebMapTakesTheTileServersFromTheSettings) {
  RunToResult();
  pontivo::test::TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  struct Case {
    const char* name;
    const char* osm;   // "TilesOpenStreetMap"; nullptr: absent
    const char* topo;  // "TilesOpenTopoMap"; nullptr: absent
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"defaults",
       nullptr,
       nullptr,
       {"\"https://tile.openstreetmap.org/{z}/{x}/{y}.png\"",
        "\"https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png\""},
       {}},
      {"office mirror and no topographic map",
       "http://127.0.0.1:9/osm/",
       "",
       {"\"http://127.0.0.1:9/osm/{z}/{x}/{y}.png\""},
       {"opentopomap", "tile.openstreetmap.org"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.osm != nullptr)
      fk::SaveSetting(kSettingsApp, kNetworkSection, "TilesOpenStreetMap", c.osm);
    if (c.topo != nullptr)
      fk::SaveSetting(kSettingsApp, kNetworkSection, "TilesOpenTopoMap", c.topo);
    f_->Cmd("cmdWebMap").Click();
    ASSERT_FALSE(desk_.prompts().ShellOpened().empty());
    const std::string html = FileBytes(desk_.prompts().ShellOpened().back());
    for (const std::string& want : c.present) EXPECT_NE(html.find(want), std::string::npos) << want;
    for (const std::string& not_want : c.absent) {
      EXPECT_EQ(html.find(not_want), std::string::npos) << not_want;
    }
  }
}

TEST_F(ExportCommandsTest, WebMapRefusesAPlantedTemporaryFolder) {
  RunToResult();
  pontivo::test::TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  // A regular file (or a link) where the tool's folder belongs is not written through.
  { std::ofstream(tmp / ("rivolan-" + std::to_string(::getuid()))) << "planted"; }
  desk_.prompts().AnswerMsgBox();
  f_->Cmd("cmdWebMap").Click();
  const auto& box = desk_.prompts().Shown().back();
  EXPECT_EQ(box.title, "Web map - unexpected error");
  EXPECT_EQ(box.text, kNoTempFolderText);
  EXPECT_TRUE(desk_.prompts().ShellOpened().empty());
  EXPECT_EQ(Log().find(kWebMapOpenedText), std::string::npos);
}

TEST_F(ExportCommandsTest, LimitationsBoxListsTheSevenStatements) {
  desk_.prompts().AnswerMsgBox();
  f_->Mnu("mnuLimits").Click();
  const auto& box = desk_.prompts().Shown().back();
  EXPECT_EQ(box.title, "Limitations");
  EXPECT_EQ(box.icon, fk::MsgIcon::kInformation);
  const std::vector<std::string> statements = LimitationTexts();
  ASSERT_EQ(statements.size(), 7u);
  std::size_t at = 0;
  for (const std::string& s : statements) {
    EXPECT_EQ(box.text.compare(at, 2 + s.size() + 4, "- " + s + "\r\n\r\n"), 0) << s;
    at += 2 + s.size() + 4;
  }
  EXPECT_EQ(at, box.text.size()) << "nothing after the last empty line";
  EXPECT_EQ(box.text.rfind("- This tool delineates the topographic catchment AREA only.", 0), 0u);
}

TEST_F(ExportCommandsTest, AboutBoxNamesTheRegistryPageFromTheSettings) {
  struct Case {
    const char* name;
    const char* setting;  // nullptr: key absent
    const char* registry;
  };
  const Case cases[] = {
      {"default", nullptr, "https://registry.opendata.aws/copernicus-dem/"},
      {"empty value", "", "https://registry.opendata.aws/copernicus-dem/"},
      {"office mirror", "http://127.0.0.1:8/dem-page", "http://127.0.0.1:8/dem-page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setting != nullptr) {
      fk::SaveSetting(kSettingsApp, kNetworkSection, "DemRegistryPage", c.setting);
    }
    desk_.prompts().AnswerMsgBox();
    f_->Mnu("mnuAbout").Click();
    const auto& box = desk_.prompts().Shown().back();
    EXPECT_EQ(box.title, "About");
    EXPECT_EQ(box.icon, fk::MsgIcon::kInformation);
    const std::string& t = box.text;
    // Eight lines joined by CR LF, the empty ones where they belong.
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n", from)) {
      lines.push_back(t.substr(from, at - from));
      from = at + 2;
    }
    lines.push_back(t.substr(from));
    ASSERT_EQ(lines.size(), 8u) << t;
    EXPECT_EQ(lines[0], "Rivolan 1.0.0");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].rfind("DEM-based catchment delineation", 0), 0u);
    EXPECT_NE(lines[2].find(": GeoTIFF/ASCII reading (incl. LZW and DEFLATE), WGS84/UTM "
                            "projection, Priority-Flood+epsilon conditioning, D8 flow direction, "
                            "flow accumulation, stream extraction, outlet snapping, watershed "
                            "polygonisation and boundary smoothing."),
              std::string::npos);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4],
              std::string("DEM download: Copernicus DEM (c) DLR e.V. 2010-2014 and (c) Airbus "
                          "Defence and Space GmbH 2014-2018, provided under COPERNICUS by the "
                          "European Union and ESA. Registry: ") +
                  c.registry);
    EXPECT_EQ(lines[5],
              "HTML map basemaps: (c) OpenStreetMap contributors (ODbL); OpenTopoMap (CC-BY-SA); "
              "Leaflet (BSD-2).");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7],
              "This software estimates catchment AREA only and does not compute discharge.");
  }
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
