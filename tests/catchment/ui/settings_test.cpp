// The catchment window's settings (load, save, defaults, lists, the DEM keys, a failing store),
// the network addresses, and the outlet and number checks with their messages.
#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/limitations.h"
#include "window_fixture.h"

namespace pontivo::catchment::ui::test {
namespace {

// With an empty store the controls keep the values they load with, and closing the window writes
// them out. The two halves check the same defaults from both sides: "150" in the snap box on
// opening, and {"Snap", "150"} in the store after Unload.
TEST_F(CatchmentWindowTest, DefaultsWhenNothingIsStored) {
  auto& f = Open();
  EXPECT_EQ(f.Txt("txtLat").Text(), "");
  EXPECT_EQ(f.Txt("txtSnap").Text(), "150");
  EXPECT_EQ(f.Cbo("cboSmooth").ListIndex(), 3);
  ASSERT_TRUE(f.Unload());
  // Closing writes every key "Lat" to "Basemap", and nothing of a DEM that is not loaded.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Basemap", "0"}, {"Gap", "10"}, {"Half", "25"},      {"Lat", ""},   {"Lon", ""},
      {"Res", "0"},     {"Smooth", "3"}, {"Snap", "150"}, {"SnapMethod", "0"}, {"Thr", "1"},
      {"Win", "0"}};
  // The vectors are compared with order and length, so an unexpected extra key fails as surely as
  // a missing one. The expected list is alphabetical because the store hands its entries back by
  // key, not in the order the window wrote them.
  std::vector<std::pair<std::string, std::string>> stored;
  for (const auto& [where, value] : store_.Values()) {
    EXPECT_EQ(std::get<0>(where), "Rivolan");
    EXPECT_EQ(std::get<1>(where), "Settings");
    stored.emplace_back(std::get<2>(where), value);
  }
  EXPECT_EQ(stored, expected);
}

// The values typed here differ from the load defaults (250 against 150, smoothing 6 against 3), so
// a control that was not restored would show up. Text goes through as typed: "not a number"
// survives the trip because saving does not validate.
TEST_F(CatchmentWindowTest, SettingsRoundTrip) {
  auto& f = Open();
  f.Txt("txtLat").SetText("19,0761");  // stored as typed, unchecked
  f.Txt("txtLon").SetText("not a number");
  f.Txt("txtSnap").SetText("250");
  f.Cbo("cboSnapMethod").SetListIndex(1);
  f.Txt("txtThr").SetText("0.5");
  f.Txt("txtGap").SetText("0");
  f.Txt("txtWin").SetText("30");
  f.Txt("txtRes").SetText("90");
  f.Cbo("cboSmooth").SetListIndex(6);
  f.Txt("txtHalf").SetText("40");
  f.Cbo("cboBase").SetListIndex(4);
  f.Cbo("cboSource").SetListIndex(1);  // not remembered
  ASSERT_TRUE(f.Unload());
  EXPECT_EQ(Stored("Lat"), "19,0761");
  EXPECT_EQ(Stored("SnapMethod"), "1");
  EXPECT_EQ(Stored("Smooth"), "6");
  EXPECT_EQ(Stored("Basemap"), "4");

  // The same window object is used again after Unload. Showing it loads the controls afresh from
  // the store.
  f.Show();
  EXPECT_EQ(f.Txt("txtLat").Text(), "19,0761");
  EXPECT_EQ(f.Txt("txtLon").Text(), "not a number");
  EXPECT_EQ(f.Txt("txtSnap").Text(), "250");
  EXPECT_EQ(f.Cbo("cboSnapMethod").ListIndex(), 1);
  EXPECT_EQ(f.Txt("txtThr").Text(), "0.5");
  EXPECT_EQ(f.Txt("txtGap").Text(), "0");
  EXPECT_EQ(f.Txt("txtWin").Text(), "30");
  EXPECT_EQ(f.Txt("txtRes").Text(), "90");
  EXPECT_EQ(f.Cbo("cboSmooth").ListIndex(), 6);
  EXPECT_EQ(f.Txt("txtHalf").Text(), "40");
  EXPECT_EQ(f.Cbo("cboBase").ListIndex(), 4);
  // The source list was moved to 1 before closing. Finding 0 here shows that the selection was not
  // stored, and also that the controls were set up again instead of keeping what they held before.
  EXPECT_EQ(f.Cbo("cboSource").ListIndex(), 0);
}

// A stored list index is text that is read as a number, rounded and then applied. Text without a
// leading number counts as 0, which is why an empty "Smooth" selects 0 while a missing key leaves
// the default 3. A number that cannot be used, such as 1e400 (beyond the range of a double),
// leaves the load selection, so that case expects 3.
TEST_F(CatchmentWindowTest, StoredListIndexes) {
  struct Case {
    const char* key;
    const char* list;
    const char* stored;
    int selected;
  };
  const Case cases[] = {
      {"Smooth", "cboSmooth", "2.5", 2},          // read as 2.5, halves to even
      {"Smooth", "cboSmooth", "3.5", 4},
      {"Smooth", "cboSmooth", "5abc", 5},         // a leading number
      {"Smooth", "cboSmooth", "", 0},             // reads as 0
      {"Smooth", "cboSmooth", "x", 0},
      {"SnapMethod", "cboSnapMethod", "7", 0},    // no such item: stays at its load selection
      {"SnapMethod", "cboSnapMethod", "1", 1},
      {"Basemap", "cboBase", "-1", 0},
      {"Basemap", "cboBase", "4.4", 4},
      {"Smooth", "cboSmooth", "1e400", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Clearing at the start of a pass drops whatever the previous pass left behind, so the key
    // under test is the only one stored when the window opens.
    store_.Clear();
    store_.Save("Rivolan", "Settings", c.key, c.stored);
    auto& f = Open();
    EXPECT_EQ(f.Cbo(c.list).ListIndex(), c.selected);
    // A key that cannot be applied does not stop the others.
    EXPECT_EQ(f.Txt("txtHalf").Text(), "25");
    // Dropping the window makes the next Open() begin with a new one; otherwise the selection from
    // this case could pass for the result of the next.
    fk::Forms::Reset();
  }
}

// Closing without a DEM must leave the remembered path and source alone, neither blanking nor
// removing them. Once the shared DEM state says one is loaded, closing replaces both keys with the
// current values.
TEST_F(CatchmentWindowTest, DemKeysAreWrittenOnlyWhileADemIsLoaded) {
  store_.Save("Rivolan", "Settings", "DemPath", "/data/old.tif");
  store_.Save("Rivolan", "Settings", "DemSource", "Copernicus GLO-90");
  auto& f = Open();
  ASSERT_TRUE(f.Unload());
  EXPECT_EQ(Stored("DemPath"), "/data/old.tif");
  EXPECT_EQ(Stored("DemSource"), "Copernicus GLO-90");

  // Setting the shared variables is enough to stand for a loaded DEM, as saving takes the path and
  // source from them; neither path has to exist on disk.
  gDemLoaded = true;
  gDemPath = "/data/new dem.tif";
  gDemSource = "Local file";
  f.Show();
  ASSERT_TRUE(f.Unload());
  EXPECT_EQ(Stored("DemPath"), "/data/new dem.tif");
  EXPECT_EQ(Stored("DemSource"), "Local file");
}

// A store that cannot write one key.
class FailingStore : public fk::MemorySettings {
 public:
  explicit FailingStore(std::string failing) : failing_(std::move(failing)) {}
  // Throws before the base class is reached, so the failing key never appears in Values(). Other
  // keys are stored as usual, and reading is inherited unchanged.
  void Save(std::string_view app, std::string_view section, std::string_view key,
            std::string_view value) override {
    if (key == failing_) throw std::runtime_error("The settings file is read-only.");
    MemorySettings::Save(app, section, key, value);
  }

 private:
  std::string failing_;
};

// SaveSettings catches the store's exception and shows its text in a message box without an icon.
// It stops at that key, and what was written before it stays written.
TEST_F(CatchmentWindowTest, FailedWriteShowsItsMessageAndSkipsTheLaterKeys) {
  FailingStore failing("Thr");
  fk::InstallSettings(&failing);
  auto& f = Open();
  desk_.prompts().ExpectMsgBox("The settings file is read-only.");
  f.SaveSettings();
  const auto& box = desk_.prompts().Shown().back();
  EXPECT_EQ(box.icon, fk::MsgIcon::kNone);
  std::vector<std::string> written;
  for (const auto& [where, value] : failing.Values()) written.push_back(std::get<2>(where));
  // This pins the order of writing. "Gap", "Half" and "Basemap" sort before "Thr" but are absent,
  // so they come after it in the save sequence.
  EXPECT_EQ(written, (std::vector<std::string>{"Lat", "Lon", "Snap", "SnapMethod"}));
  // The failing store is a local of this test, so the window is dropped and the fixture's store
  // installed again before it goes out of scope.
  fk::Forms::Reset();
  fk::InstallSettings(&store_);
}

TEST_F(CatchmentWindowTest, NetworkAddressesAreReadNeverWritten) {
  EXPECT_EQ(NetworkAddressOf(NetworkAddress::kDemGlo30),
            "https://copernicus-dem-30m.s3.amazonaws.com/");
  EXPECT_EQ(NetworkAddressOf(NetworkAddress::kTilesOpenTopoMap),
            "https://{s}.tile.opentopomap.org");
  // The address is looked up at the time of the call: a stored entry replaces the built-in one at
  // once, with no window open, and only for its own key, so the GLO-90 address stays as it was.
  store_.Save("Rivolan", "Network", "DemGlo30", "http://127.0.0.1:8080/");
  EXPECT_EQ(NetworkAddressOf(NetworkAddress::kDemGlo30), "http://127.0.0.1:8080/");
  EXPECT_EQ(NetworkAddressOf(NetworkAddress::kDemGlo90),
            "https://copernicus-dem-90m.s3.amazonaws.com/");
  auto& f = Open();
  ASSERT_TRUE(f.Unload());
  // Only the entry this test stored may be in the "Network" section. Closing the window must not
  // write the built-in addresses there, since a stored one would then take precedence over the
  // built-in one.
  for (const auto& [where, value] : store_.Values()) {
    if (std::get<1>(where) == "Network") {
      EXPECT_EQ(std::get<2>(where), "DemGlo30");
    }
  }
}


// ---- Outlet and number checks -------------------------------------------------------------------

constexpr const char* kNotNumbers =
    "Latitude and longitude must be numbers in decimal degrees (e.g. 19.076090 and 72.877426).";
// Applies between the two limits: 84 itself is accepted, 84.5 gets this message, and 95 gets the
// range message instead because that check comes first.
constexpr const char* kUtmLimit =
    "Latitude beyond +/-84 degrees is not supported (UTM projection limit).";

// Both texts must parse before any range is checked, and latitude is reported before longitude:
// "95" with "181" names only the latitude. A coordinate that does not parse comes back as 0, while
// one that is merely out of range comes back as read, e.g. 1000 for "1e3".
TEST_F(CatchmentWindowTest, ReadOutletTable) {
  auto& f = Open();
  struct Case {
    const char* lat;
    const char* lon;
    double want_lat;
    double want_lon;
    const char* message;  // "" when valid
  };
  const Case cases[] = {
      {"1,5", "73", 1.5, 73, ""},
      {"1,000", "73", 1.0, 73, ""},  // the comma is a decimal point, never a grouping
      {"1e1", "73", 10, 73, ""},
      {"1e3", "73", 1000, 73, "Latitude 1000 is outside the valid range -90 to 90."},
      {"e3", "73", 0, 73, kNotNumbers},
      {"--5", "73", 0, 73, kNotNumbers},
      {"5-", "73", 0, 73, kNotNumbers},
      {"1.2.3", "73", 0, 73, kNotNumbers},
      {"  18.5  ", " 73.25 ", 18.5, 73.25, ""},
      {"84", "73", 84, 73, ""},
      {"-84", "73", -84, 73, ""},
      {"84.5", "73", 84.5, 73, kUtmLimit},
      {"-84.000001", "73", -84.000001, 73, kUtmLimit},
      {"95", "73", 95, 73, "Latitude 95 is outside the valid range -90 to 90."},
      {"-90.5", "73", -90.5, 73, "Latitude -90.5 is outside the valid range -90 to 90."},
      {"", "500", 0, 500, kNotNumbers},  // not a number wins over the range
      {"18", "", 18, 0, kNotNumbers},
      {"18", "181", 18, 181, "Longitude 181 is outside the valid range -180 to 180."},
      {"95", "181", 95, 181, "Latitude 95 is outside the valid range -90 to 90."},
      {"18", "-180", 18, -180, ""},
      {"0.1", "0.30000000000000004", 0.1, 0.30000000000000004, ""},
      {"18", "1e999", 18, 0, kNotNumbers},
  };
  std::cout << "latitude | longitude | message\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " / " + c.lon);
    f.Txt("txtLat").SetText(c.lat);
    f.Txt("txtLon").SetText(c.lon);
    const bool valid = *c.message == '\0';
    if (!valid) desk_.prompts().ExpectMsgBox(c.message);
    // No case expects -1, so these starting values show that ReadOutlet sets both outputs even
    // when it refuses the input.
    double lat = -1;
    double lon = -1;
    EXPECT_EQ(f.ReadOutlet(lat, lon, false), valid);
    EXPECT_EQ(lat, c.want_lat);
    EXPECT_EQ(lon, c.want_lon);
    if (!valid) {
      EXPECT_EQ(desk_.prompts().Shown().back().title, "Invalid coordinates");
      EXPECT_EQ(desk_.prompts().Shown().back().icon, fk::MsgIcon::kExclamation);
      EXPECT_EQ(f.OutletCheckMsg(), c.message);
    }
    std::cout << '"' << c.lat << "\" | \"" << c.lon << "\" | " << (valid ? "valid" : c.message)
              << '\n';
  }
}

// With the last argument true the check fails in the same way but opens no message box; the reason
// is still available from OutletCheckMsg().
TEST_F(CatchmentWindowTest, QuietOutletCheckShowsNothing) {
  auto& f = Open();
  f.Txt("txtLat").SetText("95");
  f.Txt("txtLon").SetText("10");
  double lat = 0;
  double lon = 0;
  EXPECT_FALSE(f.ReadOutlet(lat, lon, true));
  EXPECT_TRUE(desk_.prompts().Shown().empty());
  EXPECT_EQ(f.OutletCheckMsg(), "Latitude 95 is outside the valid range -90 to 90.");
}

// The separators change how numbers are written in messages, not which input is accepted: "95.5"
// typed with a dot is still read as 95.5 and shown as 95,5. The examples inside the fixed text
// follow the same setting.
TEST_F(CatchmentWindowTest, MessagesUseTheUsersDecimalSeparator) {
  fk::SetUserNumberSeparators({",", ".", 3, 3});
  auto& f = Open();
  f.Txt("txtLat").SetText("95.5");
  f.Txt("txtLon").SetText("10");
  desk_.prompts().ExpectMsgBox("Latitude 95,5 is outside the valid range -90 to 90.");
  double lat = 0;
  double lon = 0;
  EXPECT_FALSE(f.ReadOutlet(lat, lon, false));
  f.Txt("txtLat").SetText("x");
  desk_.prompts().ExpectMsgBox(
      "Latitude and longitude must be numbers in decimal degrees (e.g. 19,076090 and "
      "72,877426).");
  EXPECT_FALSE(f.ReadOutlet(lat, lon, false));
  f.Txt("txtThr").SetText("0");
  // The limits are formatted too: 0.001 appears as 0,001, while 100000 gets no grouping separator.
  desk_.prompts().ExpectMsgBox(
      "Stream threshold (km2) must be a number between 0,001 and 100000.");
  bool ok = true;
  double value = -1;
  f.ReadNumber("txtThr", "Stream threshold (km2)", 0.001, 100000, ok, value);
  EXPECT_FALSE(ok);
}

// Both limits are inclusive. Unlike a stored list index, a box must hold a number and nothing
// else, so "1e3e4" is refused outright. A refused value that did parse is still returned (5001),
// otherwise 0.
TEST_F(CatchmentWindowTest, ReadNumberTable) {
  auto& f = Open();
  struct Case {
    const char* box;
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"txtThr", "1,5", true, 1.5},
      {"txtThr", "1,000", true, 1.0},
      {"txtThr", "1e3", true, 1000},
      {"txtThr", "e3", false, 0},
      {"txtThr", "--5", false, 0},
      {"txtThr", "1e3e4", false, 0},
      {"txtThr", "  2.5  ", true, 2.5},
      {"txtThr", "0", false, 0},
      {"txtThr", "0.001", true, 0.001},
      {"txtThr", "100000", true, 100000},
      {"txtThr", "100000.5", false, 100000.5},
      {"txtThr", "", false, 0},
      {"txtSnap", "5000", true, 5000},
      {"txtSnap", "5001", false, 5001},
      {"txtSnap", "0", true, 0},
      {"txtSnap", "-0.5", false, -0.5},
  };
  std::cout << "box | text | ok | value\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " \"" + c.text + "\"");
    // The ranges are picked by position: entry 0 must be the snap distance and entry 1 the stream
    // threshold. Reordering kRunNumberBoxes would test a box against the wrong limits.
    const NumberBox& range = std::string(c.box) == "txtThr" ? kRunNumberBoxes[1]
                                                           : kRunNumberBoxes[0];
    f.Txt(c.box).SetText(c.text);
    // Focus starts on another control, so that its move to a refused box, or its staying put for
    // an accepted one, can be seen.
    f.Cmd("cmdCalc").SetFocus();
    if (!c.ok) {
      desk_.prompts().ExpectMsgBox(std::string(range.label) + " must be a number between " +
                                   (range.min == 0 ? "0" : "0.001") + " and " +
                                   (range.max == 5000 ? "5000" : "100000") + ".");
    }
    // Starts as the opposite of the expected result, so ReadNumber has to set it in both
    // directions.
    bool ok = !c.ok;
    double value = -1;
    f.ReadNumber(c.box, range.label, range.min, range.max, ok, value);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.value);
    if (!c.ok) {
      EXPECT_EQ(desk_.prompts().Shown().back().title, "Invalid setting");
      EXPECT_EQ(desk_.prompts().Shown().back().icon, fk::MsgIcon::kExclamation);
      EXPECT_EQ(f.ActiveControl(), &f.Ctl(c.box)) << "the focus moves to the box";
    } else {
      EXPECT_EQ(f.ActiveControl(), &f.Ctl("cmdCalc"));
    }
    std::cout << c.box << " | \"" << c.text << "\" | " << (ok ? "ok" : "refused") << " | "
              << value << '\n';
  }
}

TEST(CatchmentSettings, DisplayNumberIsShortestUpToFifteenDigits) {
  // The separators are shared by the whole process; setting the defaults keeps the expected texts
  // independent of what ran before.
  fk::SetUserNumberSeparators({});
  EXPECT_EQ(DisplayNumber(0.001), "0.001");
  EXPECT_EQ(DisplayNumber(100000), "100000");
  EXPECT_EQ(DisplayNumber(84.5), "84.5");
  EXPECT_EQ(DisplayNumber(-90.5), "-90.5");
  // The sum is 0.30000000000000004 as a double; rounding to fifteen significant digits gives 0.3.
  // The shown text may therefore not read back as the identical value.
  EXPECT_EQ(DisplayNumber(0.1 + 0.2), "0.3");
  EXPECT_EQ(DisplayNumber(1.0 / 3), "0.333333333333333");
  // Eighteen integer digits are more than fifteen can hold, so the text switches to an exponent
  // and the digits 12345678901234567... round up to end in 346.
  EXPECT_EQ(DisplayNumber(123456789012345678.0), "1.23456789012346e+17");
}

TEST(CatchmentLimitations, SevenStatements) {
  const std::vector<std::string> texts = LimitationTexts();
  // Stops the test on a wrong count, because the lines below index the vector directly. The texts
  // are compared word for word, so a change of wording or order has to be made here as well.
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0],
            "This tool delineates the topographic catchment AREA only. It does not estimate "
            "runoff, flood discharge or any design flow. A discharge estimate requires a "
            "separate, fully specified hydrological method (e.g. Rational Method, unit "
            "hydrograph or regional regression) with rainfall, land-use, soil and "
            "time-of-concentration inputs, none of which are implemented here.");
  EXPECT_EQ(texts[1],
            "Results depend strongly on DEM resolution and quality, on DEM conditioning "
            "(depression filling and flat drainage) and on the outlet location and snapping "
            "settings.");
  EXPECT_EQ(texts[2],
            "Surface flow paths derived from a DEM do not represent culverts, bridges, storm "
            "sewers, underground drainage, canals, embankments or other engineered diversions. "
            "Road embankments may act as false dams.");
  EXPECT_EQ(texts[3],
            "Copernicus and SRTM-type DEMs are surface models: buildings and vegetation can "
            "distort flow paths, especially in flat or urban terrain.");
  EXPECT_EQ(texts[4],
            "D8 routing sends each cell's flow to a single neighbour; divides in flat terrain "
            "are uncertain.");
  EXPECT_EQ(texts[5], "If the catchment touches the DEM boundary or NoData cells it may be "
                      "incomplete.");
  EXPECT_EQ(texts[6],
            "Verify the snapped outlet: nearby streams may drain different catchments. Field "
            "verification and comparison with mapped drainage are recommended before "
            "engineering use.");
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
