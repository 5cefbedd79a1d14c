// The project file formats as plain functions: the layouts of Data.vpd (save form and
// new-project form, filler lines included), the grid cell lines of Data.vd1 and Data.vd2, the
// readers and their refusals of damaged files, the report and foundation files, the staged
// writing that leaves a project whole when a save fails, the project folder checks and the
// template drawing (checked with ezdxf where it is installed).
#include "design_input/project_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "save_run.h"
#include "stopped_save.h"
#include "support/vb_error.h"

namespace pontivo::design_input::test {
namespace {

namespace fs = std::filesystem;

// The committed fixtures: tests/design_input/data/project.
fs::path FixtureDir() {
  return fs::path(PONTIVO_TEST_DATA_DIR).parent_path() / "design_input" / "data" / "project";
}

// The template drawing shipped in data/.
fs::path ShippedTemplate() {
  return fs::path(PONTIVO_TEST_DATA_DIR).parent_path().parent_path() / "data" / "Pontiv.dxf";
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Splits a file's bytes at CR LF; fails the test on a lone CR or LF or a missing last CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(bytes.substr(start, i - start));
      start = i + 2;
      ++i;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      ADD_FAILURE() << "lone line end at byte " << i;
    }
  }
  EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
  return lines;
}

class ProjectFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("pontivo-projfiles-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetTemplateDrawingPath({});
    fs::remove_all(dir_);
  }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Snapshot(const fs::path& folder) const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
      files[e.path().filename().string()] = e.is_regular_file() ? Bytes(e.path()) : "<folder>";
    }
    return files;
  }

  fs::path dir_;
};

// ---- Data.vpd ---------------------------------------------------------------------------------

const char* const kTextLines[] = {
    "Shri Ganesha Omkar Swarupa",
    "Shri GuruDev Datta",
    "Jotibachya Navane Changbhala",
    "Shri GuruDev Datta",
    "Shri Vorlen Pellun Dramek, Tarsipur, Maharastra, INDIA, 05550100200",
};

// Filler line A(i) carries the bytes 200 + i and 185 + i after the first and second filler
// strings, B(i) the bytes 185 + i and 200 + i after the third and fourth; the four strings are
// the same on every line and hold only characters above 127.
void ExpectFillerPair(const std::string& a, const std::string& b, int i,
                      std::string (&strings)[4]) {
  SCOPED_TRACE("filler pair " + std::to_string(i));
  for (const std::string* line : {&a, &b}) {
    for (unsigned char c : *line) EXPECT_GT(c, 127);
  }
  // The marker bytes are found from the end: the filler strings may hold the same byte values.
  const auto at = [](const std::string& s, int byte) {
    return s.rfind(static_cast<char>(byte), s.size() - 2);
  };
  const std::size_t a1 = at(a, 200 + i);
  ASSERT_NE(a1, std::string::npos);
  ASSERT_EQ(static_cast<unsigned char>(a.back()), 185 + i);
  const std::size_t b1 = at(b, 185 + i);
  ASSERT_NE(b1, std::string::npos);
  ASSERT_EQ(static_cast<unsigned char>(b.back()), 200 + i);
  const std::string parts[4] = {a.substr(0, a1), a.substr(a1 + 1, a.size() - a1 - 2),
                                b.substr(0, b1), b.substr(b1 + 1, b.size() - b1 - 2)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(parts[k].empty());
    if (strings[k].empty()) strings[k] = parts[k];
    EXPECT_EQ(parts[k], strings[k]) << "filler string " << k + 1 << " is not fixed";
  }
}

TEST_F(ProjectFilesTest, SaveFormHasFillerTextAndItemLinesInOrder) {
  const std::vector<VpdItem> items = {{1, "Nala bridge"}, {19, "-12.5"}, {67, "12.5"}, {71, "1"}};
  const std::vector<std::string> lines = CrLfLines(textfile::Utf8ToCp1252(VpdFileText(items)));
  ASSERT_EQ(lines.size(), 50u + 5u + items.size());
  std::string strings[4];
  for (int i = 1; i <= 25; ++i) ExpectFillerPair(lines[2 * i - 2], lines[2 * i - 1], i, strings);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(lines[50 + k], kTextLines[k]);
  EXPECT_EQ(lines[55], "0001. Nala bridge");
  EXPECT_EQ(lines[56], "0019. -12.5");
  EXPECT_EQ(lines[57], "0067. 12.5");
  EXPECT_EQ(lines[58], "0071. 1");
  // A reader finds the items and nothing else: no filler or text line reads as an item.
  EXPECT_EQ(ReadVpdItems(textfile::SplitLines(VpdFileText(items))), items);
}

TEST_F(ProjectFilesTest, NewProjectFormMatchesItsGoldenFile) {
  const std::string text = NewProjectVpdText("Nala bridge at Km 12", "Div. Tarsipur", "Sub-div. 2");
  const std::vector<std::string> lines = CrLfLines(textfile::Utf8ToCp1252(text));
  ASSERT_EQ(lines.size(), 48u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(lines[k], kTextLines[k]);
  std::string strings[4];
  for (int i = 1; i <= 20; ++i) ExpectFillerPair(lines[3 + 2 * i], lines[4 + 2 * i], i, strings);
  // The same filler lines as the save form's first forty.
  const std::vector<std::string> saved = CrLfLines(textfile::Utf8ToCp1252(VpdFileText({})));
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 40, lines.begin() + 5));
  EXPECT_EQ(lines[45], "0001. Nala bridge at Km 12");
  EXPECT_EQ(lines[46], "0101. Div. Tarsipur");
  EXPECT_EQ(lines[47], "0102. Sub-div. 2");
  EXPECT_EQ(ReadVpdItems(textfile::SplitLines(text)),
            (std::vector<VpdItem>{
                {1, "Nala bridge at Km 12"}, {101, "Div. Tarsipur"}, {102, "Sub-div. 2"}}));

  WriteNewProjectVpd(dir_, "Nala bridge at Km 12", "Div. Tarsipur", "Sub-div. 2");
  if (std::getenv("PONTIVO_UPDATE_GOLDEN") != nullptr) {
    fs::create_directories(FixtureDir() / "new");
    fs::copy_file(dir_ / "Data.vpd", FixtureDir() / "new" / "Data.vpd",
                  fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "golden file written: review it as a diff";
  }
  EXPECT_EQ(Bytes(dir_ / "Data.vpd"), Bytes(FixtureDir() / "new" / "Data.vpd"));
}

TEST(VpdItems, ReaderRules) {
  const struct {
    const char* line;
    int number;  // 0: skipped
    const char* value;
  } cases[] = {
      {"0001. Name of work", 1, "Name of work"},
      {"0001. ", 1, ""},                           // six characters: an empty value
      {"0001.", 1, ""},                            // its blank stripped: still an empty value
      {"001.", 0, ""},                             // shorter than six characters
      {"0001", 0, ""},
      {" 001.", 0, ""},
      {"0026.  two blanks ", 26, " two blanks "},  // the value is not trimmed
      {"0000. zero", 0, ""},                       // not positive
      {"-001. minus", 0, ""},
      {"abcd. text", 0, ""},
      {"Shri GuruDev Datta", 0, ""},
      {"  12. blanks", 12, "blanks"},  // the number parse skips blanks
      {"0101. Division", 101, "Division"},
      {"0070. 2", 70, "2"},
      {"9999. last", 9999, "last"},
      {"1e40. exponent", 0, ""},  // more than four digits can give: no item (and no overflow)
      {"1e400 beyond", 0, ""},
      {"9e99. x", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<VpdItem> items = ReadVpdItems({c.line});
    if (c.number == 0) {
      EXPECT_TRUE(items.empty());
    } else {
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].number, c.number);
      EXPECT_EQ(items[0].value, c.value);
    }
  }
}

TEST(VpdItems, DamageAmongTheItemsIsFoundWhereItIs) {
  std::vector<VpdItem> all;
  for (int n : SaveRun()) all.push_back({n, n == 1 ? "Name" : std::to_string(n % 2)});
  const auto lines = [](const std::string& text) { return textfile::SplitLines(text); };
  const std::string saved = VpdFileText(all);
  const std::string fresh = NewProjectVpdText("New", "Div", "Sub");
  const std::size_t item1 = saved.find("0001. ");
  const std::size_t item2 = saved.find("0002. ");
  const std::size_t item3 = saved.find("0003. ");
  const std::size_t item6 = saved.find("0006. ");
  const std::size_t item7 = saved.find("0007. ");
  const std::size_t item22 = saved.find("0022. ");
  const std::size_t fresh1 = fresh.find("0001. ");
  const std::size_t fresh101 = fresh.find("0101. ");
  const auto with = [](std::string text, std::size_t at, std::size_t n, const std::string& by) {
    return text.replace(at, n, by);
  };
  const std::string missing1 =
      "item 0001 is missing while item 0108 after it is there (an item line lost, damaged or "
      "joined with the line before)";
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> damage;
  } cases[] = {
      {"as Save writes it", saved, std::nullopt},
      {"as a new project writes it", fresh, std::nullopt},
      {"the items of an older version: the end of the run missing", saved.substr(0, item22),
       std::nullopt},
      {"only the name of work", saved.substr(0, item2), std::nullopt},
      {"empty lines among and after the items",
       saved.substr(0, item2) + "\r\n" + saved.substr(item2) + "\r\n\r\n", std::nullopt},
      {"a line of blanks after the items", saved + "    \r\n\t\r\n", std::nullopt},
      {"an empty value whose blank was stripped", with(saved, item2, item3 - item2, "0002.\r\n"),
       std::nullopt},
      {"an item twice (the later wins)", saved + "0003. 0\r\n", std::nullopt},
      {"items out of order", with(saved, item6, 18, "0007. 1\r\n0006. 0\r\n"), std::nullopt},
      {"two filler lines joined",
       with(saved, 0, saved.find("\r\n") + 2, saved.substr(0, saved.find("\r\n"))), std::nullopt},
      {"a filler line lost", saved.substr(saved.find("\r\n") + 2), std::nullopt},
      // Before the first item nothing is compared with anything.
      {"NUL characters among the filler lines", std::string(2, '\0') + "\r\n" + saved,
       std::nullopt},
      {"a note typed above the text lines", "Checked by RK on 12/3\r\n" + saved, std::nullopt},
      {"other filler lines", "\xEF\xBB\xBF\xC3\x97\xC2\xB1\r\n~~~~\r\n" + saved.substr(item1 - 2),
       std::nullopt},
      // Damage.
      {"NUL characters in an item", saved.substr(0, item2 + 6) + std::string(3, '\0'),
       "line 57 holds NUL characters"},
      {"a line that is no item", saved.substr(0, item2) + "garbage\r\n" + saved.substr(item2),
       "line 57 is not an item line"},
      {"an item cut short", saved.substr(0, item2 + 3), "line 57 is not an item line"},
      {"a blank item number", saved.substr(0, item2) + "      x\r\n",
       "line 57 is not an item line"},
      {"an item not written as one", with(saved, item2, 6, "0002.x"),
       "line 57 is not an item line"},
      {"a filler line that reads as an item", "1" + saved.substr(1), "line 1 is not an item line"},
      {"a line beginning with 1e400 among the items", saved + "1e400\r\n",
       "line 160 is not an item line"},
      // The first item line damaged into a line the readers pass over: its item is missing.
      {"x001.", with(saved, item1, 1, "x"), missing1},
      {"0000.", with(saved, item1, 4, "0000"), missing1},
      {"a leading blank", with(saved, item1, 0, " "), missing1},
      {"00p1. (one bit)", with(saved, item1 + 2, 1, "p"), missing1},
      {"joined with the last text line", with(saved, item1 - 2, 2, ""), missing1},
      {"x001. in a new project", with(fresh, fresh1, 1, "x"),
       "item 0001 is missing while item 0102 after it is there (an item line lost, damaged or "
       "joined with the line before)"},
      // Items missing inside the run.
      {"item 0006 lost", with(saved, item6, item7 - item6, ""),
       "item 0006 is missing while item 0108 after it is there (an item line lost, damaged or "
       "joined with the line before)"},
      {"0021 and 0022 joined", with(saved, item22 - 2, 2, ""),
       "item 0022 is missing while item 0108 after it is there (an item line lost, damaged or "
       "joined with the line before)"},
      {"item 0001 lost", with(saved, item1, item2 - item1, ""), missing1},
      {"0001 and 0101 of a new project joined", with(fresh, fresh101 - 2, 2, ""),
       "item 0101 is missing while item 0102 after it is there (an item line lost, damaged or "
       "joined with the line before)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VpdDamage(lines(c.text), SaveRun()), c.damage);
  }
}

TEST(VpdItems, TextThatAProjectFileCannotHoldIsRefusedByName) {
  EXPECT_NO_THROW(
      RequireStorableText("Pul \xE2\x80\x93 Nala, 12\xC2\xB3", "txtName", "/p/Data.vpd"));
  const struct {
    const char* text;
    const char* why;
  } refused[] = {
      {"two\r\nlines", "it holds a line break"},
      {"line\nfeed", "it holds a line break"},
      {"rupee \xE2\x82\xB9", "it holds a character outside the Windows-1252 set"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    try {
      RequireStorableText(r.text, "item 0001 (txtName)", "/p/Data.vpd");
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.description(), std::string("/p/Data.vpd cannot hold item 0001 (txtName) \"") +
                                     r.text + "\": " + r.why);
    }
  }
  // A NUL character marks a damaged file to every reader: refused before anything is written,
  // shown as "?" so that the message is whole.
  const std::string nul("Nala\0bridge", 11);
  for (const auto& check : {RequireStorableText, RequireNoNulCharacter}) {
    try {
      check(nul, "item 0001 (txtName)", "/p/Data.vpd");
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.description(), "/p/Data.vpd cannot hold item 0001 (txtName) \"Nala?bridge\": it "
                                 "holds a NUL character");
    }
  }
  EXPECT_NO_THROW(RequireNoNulCharacter("Two\r\nlines \xE2\x82\xB9", "the report", "Data.vd3"));
}

// ---- Grid cell lines --------------------------------------------------------------------------

TEST(GridCells, EachCellThroughItsPicture) {
  const struct {
    const char* cell;
    const char* written;
  } cases[] = {
      {"12.5", "00012.5000"},
      {"-12.5", "-0012.5000"},
      {"25", "00025.0000"},
      {"-25", "-0025.0000"},
      {"12.34567", "00012.3457"},
      {"0", "00000.0000"},
      {"-0", "00000.0000"},
      {"", ""},
      {"123456.5", "123456.5000"},  // wider than ten characters
      {"-12345.25", "-12345.2500"},
      // Text that is not a number is written as the number it reads as, so a pasted comma or
      // line break cannot split the line.
      {"1,5", "00001.0000"},
      {"\n12.5", "00012.5000"},
      {"-", "00000.0000"},
      {"abc", "00000.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(GridCellText(c.cell), c.written);
  }
  EXPECT_EQ(GridCellLine({"1", "", ""}), "00001.0000,,,");
  EXPECT_EQ(GridCellLine({"2", "123456.5", "-12.5"}), "00002.0000,123456.5000,-0012.5000,");
}

TEST(GridCells, ReadBetweenTheCommas) {
  EXPECT_EQ(SplitGridCellLine("00001.0000,00012.5000,-0012.5000,"),
            (std::vector<std::string>{"00001.0000", "00012.5000", "-0012.5000"}));
  // A value of 100000 or more moves the later cells; they are still found.
  EXPECT_EQ(SplitGridCellLine("00002.0000,123456.5000,00099.0000,"),
            (std::vector<std::string>{"00002.0000", "123456.5000", "00099.0000"}));
  EXPECT_EQ(SplitGridCellLine("00007.0000,,,"), (std::vector<std::string>{"00007.0000", "", ""}));
  EXPECT_EQ(SplitGridCellLine("00007.0000,00012.50"), std::nullopt);  // cut short
  EXPECT_EQ(SplitGridCellLine(""), std::nullopt);

  const struct {
    const char* stored;
    const char* shown;
  } cells[] = {{"00012.5000", "12.5"},
               {"-0012.5000", "-12.5"},
               {"00000.0000", "0"},
               {"123456.5000", "123456.5"},
               {"", ""}};
  for (const auto& c : cells) EXPECT_EQ(StoredCellText(c.stored), c.shown) << c.stored;
}

// ---- Data.vd2 ---------------------------------------------------------------------------------

SectionGrids SampleSections() {
  SectionGrids g;
  g[0] = {{"1", "0", "101.5"}, {"2", "5", "100.25"}, {"3", "12.5", "99.875"}};
  g[1] = {{"1", "", ""}};  // the entry row only
  g[2] = {{"1", "15", "99.5"}, {"2", "", ""}};
  g[3] = {{"1", "20", "100"}};  // one point
  g[4] = {{"1", "-12.5", "101.5"}, {"2", "0", "100.25"}, {"3", "123456.5", "-12345.25"}};
  return g;
}

TEST(SectionFile, LayoutAndRoundTrip) {
  const std::string text = SectionFileText(SampleSections());
  EXPECT_EQ(text,
            "G0004\r\n"
            "00001.0000,00000.0000,00101.5000,\r\n"
            "00002.0000,00005.0000,00100.2500,\r\n"
            "00003.0000,00012.5000,00099.8750,\r\n"
            "G1002\r\n"
            "00001.0000,,,\r\n"
            "G2003\r\n"
            "00001.0000,00015.0000,00099.5000,\r\n"
            "00002.0000,,,\r\n"
            "G3002\r\n"
            "00001.0000,00020.0000,00100.0000,\r\n"
            "G4004\r\n"
            "00001.0000,-0012.5000,00101.5000,\r\n"
            "00002.0000,00000.0000,00100.2500,\r\n"
            "00003.0000,123456.5000,-12345.2500,\r\n");
  EXPECT_EQ(ReadSectionFile(textfile::SplitLines(text), "Data.vd2"), SampleSections());
}

TEST(SectionFile, TheSerialCellIsRenumberedAndCountsAboveThreeDigitsAreRead) {
  std::string text = "G0003\r\n00009.0000,00001.0000,00002.0000,\r\n00009.0000,,,\r\n";
  for (int g = 1; g < 5; ++g) text += "G" + std::to_string(g) + "002\r\n00001.0000,,,\r\n";
  const SectionGrids grids = ReadSectionFile(textfile::SplitLines(text), "Data.vd2");
  EXPECT_EQ(grids[0], (SectionGrid{{"1", "1", "2"}, {"2", "", ""}}));

  SectionGrids big;
  for (int r = 1; r <= 1000; ++r) big[0].push_back({std::to_string(r), "1", "2"});
  for (int g = 1; g < 5; ++g) big[g] = {{"1", "", ""}};
  const std::string big_text = SectionFileText(big);
  EXPECT_EQ(big_text.substr(0, 8), "G01001\r\n");
  EXPECT_EQ(ReadSectionFile(textfile::SplitLines(big_text), "Data.vd2")[0].size(), 1000u);

  // Every count Save writes reads back: 32,767 data rows make the count 32,768.
  big[0].clear();
  for (int r = 1; r <= 32767; ++r) big[0].push_back({std::to_string(r), "1", "2"});
  const std::string text32768 = SectionFileText(big);
  EXPECT_EQ(text32768.substr(0, 8), "G032768\r");
  EXPECT_EQ(ReadSectionFile(textfile::SplitLines(text32768), "Data.vd2"), big);
  std::vector<GradientRow> gradient;
  for (int r = 1; r <= 32767; ++r) {
    gradient.push_back({std::to_string(r), "1", "2", "3", "4", "5", "6"});
  }
  EXPECT_EQ(ReadGradientFile(textfile::SplitLines(GradientFileText(gradient)), "Data.vd1").data,
            gradient);
}

TEST(SectionFile, DamagedFilesAreRefusedWithWhatIsWrong) {
  const std::string good = SectionFileText(SampleSections());
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"count larger than its rows", replace("G2003", "G2009"),
       "/p/Data.vd2: grid 2 holds 2 of the 8 rows its header G2009 "
       "announces"},
      {"count smaller than its rows", replace("G0004", "G0003"),
       "/p/Data.vd2: grid 0 holds more rows than the 2 its header G0003 "
       "announces"},
      {"cut inside the last grid", good.substr(0, good.find("00002.0000,00000.0000")),
       "/p/Data.vd2: grid 4 holds 1 of the 3 rows its header G4004 "
       "announces"},
      {"cut before a grid", good.substr(0, good.find("G3002")),
       "/p/Data.vd2: the file ends before grid 3"},
      {"cut inside a line", good.substr(0, good.size() - 8) + "\r\n",
       "/p/Data.vd2: line 15 \"00003.0000,123456.5000,-12345\" does not hold the "
       "three cells of a row of grid 4"},
      {"headers out of order", replace("G1002", "G2002"),
       "/p/Data.vd2: line 5 \"G2002\" is not the header of grid 1"},
      {"no header", "00001.0000,,,\r\n" + good,
       "/p/Data.vd2: line 1 \"00001.0000,,,\" is not the header of grid 0"},
      {"count not a number", replace("G1002", "G1abc"),
       "/p/Data.vd2: line 5 \"G1abc\" is not the header of grid 1"},
      {"empty", "", "/p/Data.vd2: the file ends before grid 0"},
      {"a cell beyond every number", replace("00012.5000", "1e400"),
       "/p/Data.vd2: line 4, cell 2 \"1e400\" is not a number"},
      {"a cell that reads only in part", replace("00099.8750", "00099.87#0"),
       "/p/Data.vd2: line 4, cell 3 \"00099.87#0\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadSectionFile(textfile::SplitLines(c.text), "/p/Data.vd2");
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.description(), c.message);
    }
  }
  // Empty lines after the last grid are no rows.
  EXPECT_NO_THROW(ReadSectionFile(textfile::SplitLines(good + "\r\n\r\n"), "/p/Data.vd2"));
}

// ---- Data.vd1 ---------------------------------------------------------------------------------

TEST(GradientFile, LayoutAndTheDialogsFillRules) {
  const std::vector<GradientRow> rows = {{"1", "100", "101", "0", "100", "1", "0.01"},
                                         {"2", "75", "100.8", "25", "100", "0.8", "0.008"},
                                         {"3", "50", "100.6", "50", "100", "0.6", "0.006"}};
  const std::string text = GradientFileText(rows);
  EXPECT_EQ(text,
            "G0005\r\n"
            "00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,00001.0000,00000.0100,\r\n"
            "00002.0000,00075.0000,00100.8000,00025.0000,00100.0000,00000.8000,00000.0080,\r\n"
            "00003.0000,00050.0000,00100.6000,00050.0000,00100.0000,00000.6000,00000.0060,\r\n");
  GradientSection s = ReadGradientFile(textfile::SplitLines(text), "Data.vd1");
  EXPECT_EQ(s.rows, 5);
  EXPECT_EQ(s.data, rows);

  // One data row: nothing more is read.
  s = ReadGradientFile({"G0003", "00001.0000,00001.0000,,,,,,"}, "Data.vd1");
  EXPECT_EQ(s.rows, 3);
  EXPECT_TRUE(s.data.empty());

  // The serial numbers are the dialog's own; empty lines at the end are no rows.
  s = ReadGradientFile({"G0004", "00007.0000,1,2,3,4,5,6,", "00008.0000,7,8,9,10,11,12,", ""},
                       "Data.vd1");
  EXPECT_EQ(s.data, (std::vector<GradientRow>{{"1", "1", "2", "3", "4", "5", "6"},
                                              {"2", "7", "8", "9", "10", "11", "12"}}));

  // A file damaged part of the way is refused whole: no row is dropped, filled from what was
  // left of it or overwritten by another.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    const char* message;
  } damaged[] = {
      {"a header without a count", {"G0002"},
       "Data.vd1: line 1 \"G0002\" does not give a row count of 3 or "
       "more"},
      {"no count", {"G0"}, "Data.vd1: line 1 \"G0\" does not give a row "
                           "count of 3 or more"},
      {"another file", {"Gradient"},
       "Data.vd1: line 1 \"Gradient\" does not give a row count of 3 or "
       "more"},
      {"empty", {}, "Data.vd1: the file is empty"},
      {"a surplus line",
       {"G0004", "00001.0000,1,2,3,4,5,6,", "00002.0000,7,8,9,10,11,12,",
        "00003.0000,13,14,15,16,17,18,"},
       "Data.vd1: the file holds 3 rows where its first line G0004 "
       "announces 2"},
      {"a row missing", {"G0005", "00001.0000,1,2,3,4,5,6,"},
       "Data.vd1: the file holds 1 rows where its first line G0005 "
       "announces 3"},
      {"a row cut short", {"G0004", "00001.0000,1,2,3,4,5,6,", "00002.0000,7,8,9"},
       "Data.vd1: line 3 \"00002.0000,7,8,9\" does not hold the seven cells of a "
       "row"},
      {"a row of NUL characters", {"G0004", "00001.0000,1,2,3,4,5,6,", std::string(23, '\0')},
       "Data.vd1: line 3 \"" /* the NUL characters */},
      {"a cell beyond every number", {"G0004", "00001.0000,1,2,3,4,5,6,", "2,1e400,8,9,10,11,12,"},
       "Data.vd1: line 3, cell 2 \"1e400\" is not a number"},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    try {
      ReadGradientFile(c.lines, "Data.vd1");
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.description().rfind(c.message, 0), 0u) << e.description();
    }
  }
}

// Damage any project file can show whatever its layout.
TEST(ProjectText, DamageOfAnyProjectFile) {
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> damage;
  } cases[] = {
      {"as written", "G0004\r\n1,\r\n", std::nullopt},
      {"one empty line", "\r\n", std::nullopt},
      {"empty", "", "the file is empty"},
      {"cut in the middle of a line", "G0004\r\n1,2",
       "its last line ends without a line end (the file was cut short)"},
      {"NUL characters", "G0004\r\n1,\r\n" + std::string(8, '\0') + "\r\n",
       "line 3 holds NUL characters"},
      {"NUL characters after lines ended by LF", "G0004\n1,\n" + std::string(1, '\0') + "\n",
       "line 3 holds NUL characters"},
      // Line ends converted, and the end-of-file mark of copy tools: whole files.
      {"LF line ends", "G0004\n1,\n", std::nullopt},
      {"CR line ends", "G0004\r1,\r", std::nullopt},
      {"ended between CR and LF (a CR line end)", "G0004\r\n1,\r", std::nullopt},
      {"a Ctrl-Z after the last line end", "G0004\r\n1,\r\n\x1A", std::nullopt},
      {"Ctrl-Z twice after an LF", "G0004\n1,\n\x1A\x1A", std::nullopt},
      {"a Ctrl-Z inside the last line", "G0004\r\n1,\x1A",
       "its last line ends without a line end (the file was cut short)"},
      {"only a Ctrl-Z", "\x1A", "its last line ends without a line end (the file was cut short)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProjectTextDamage(c.text), c.damage);
  }
  EXPECT_EQ(WithoutEndOfFileMark("a\r\n\x1A"), "a\r\n");
  EXPECT_EQ(WithoutEndOfFileMark("a\x1A"), "a\x1A");
  EXPECT_EQ(WithoutEndOfFileMark("a\x1A\r\n"), "a\x1A\r\n");
}

// What keeps an entry of a project folder from being read, and that reading it never waits: a
// pipe without a writer or a device would hold the load for ever.
TEST_F(ProjectFilesTest, EntriesThatAreNoRegularFileAreToldAndNeverRead) {
  const fs::path file = dir_ / "Data.vd2";
  PutBytes(dir_ / "real", "G0002\r\n");
  const struct {
    const char* name;
    std::function<void()> make;
    std::optional<std::string> problem;
  } cases[] = {
      {"no entry", [] {}, std::nullopt},
      {"a file", [&] { PutBytes(file, "x\r\n"); }, std::nullopt},
      {"a link to a file", [&] { fs::create_symlink(dir_ / "real", file); }, std::nullopt},
      {"a link to nothing", [&] { fs::create_symlink(dir_ / "gone", file); },
       "it is a link to a file that is not there"},
      {"a link loop", [&] { fs::create_symlink(file, file); },
       "it is a link that leads round in a loop, not a file"},
      {"a folder", [&] { fs::create_directory(file); }, "it is a folder, not a file"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "it is a pipe (FIFO), not a file"},
      {"a device", [&] { fs::create_symlink("/dev/zero", file); }, "it is a device, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file);
    c.make();
    EXPECT_EQ(ProjectEntryProblem(file), c.problem);
    if (!c.problem) continue;
    try {
      ReadProjectFileText(file);
      ADD_FAILURE() << "read";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.description(), file.string() + ": " + *c.problem);
    }
    // The text reader underneath refuses them as well, without waiting.
    if (std::string(c.name) == "a pipe" || std::string(c.name) == "a device") {
      EXPECT_EQ(::pontivo::test::ErrorOf([&] { textfile::ReadAllBytes(file); }).description(),
                "Path/File access error: " + file.string() + " is not a regular file");
    }
  }
  fs::remove_all(file);
  // A read error: /proc/self/mem is a regular file whose first page cannot be read.
  fs::create_symlink("/proc/self/mem", file);
  EXPECT_EQ(ProjectEntryProblem(file), std::nullopt);
  EXPECT_EQ(::pontivo::test::ErrorOf([&] { ReadProjectFileText(file); }).description(),
            file.string() + ": the file cannot be read (Device I/O error)");
}

// A file larger than the memory can hold is refused by name, not failed with a bare
// "std::bad_alloc": a sparse file of 2 TiB takes no room on the disc. The address sanitizer's
// allocator aborts on such a request instead of failing it, so the case runs without it.
TEST_F(ProjectFilesTest, AFileTooLargeForMemoryIsRefusedByName) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer aborts on an allocation of 2 TiB";
#else
  const fs::path file = dir_ / "Data.vd3";
  PutBytes(file, "");
  std::error_code ec;
  fs::resize_file(file, std::uintmax_t{1} << 41, ec);
  if (ec) GTEST_SKIP() << "the file system holds no file of 2 TiB: " << ec.message();
  EXPECT_EQ(::pontivo::test::ErrorOf([&] { ReadProjectFileText(file); }).description(),
            file.string() + ": the file cannot be read (Out of memory)");
#endif
}

// The last-project file holds the folder as the file system names it; older files in
// Windows-1252 still open their folder.
TEST_F(ProjectFilesTest, TheLastProjectFileKeepsTheFolderAsTheFileSystemNamesIt) {
  const fs::path file = dir_ / "Vorlen.tmp";
  for (const std::string name :
       {"Bridge 7", "\xD0\x9C\xD0\xBE\xD1\x81\xD1\x82", "\xE0\xA4\xAA\xE0\xA5\x81\xE0\xA4\xB2",
        "\xE2\x84\x96 12", "M\xC3\xBCller", "\xD0\x91\xD1\x80\xD0\xBE\xD0\xB4"}) {
    SCOPED_TRACE(name);
    const std::string folder = (dir_ / name).string() + "/";
    WriteLastProjectFolder(file, folder);
    EXPECT_EQ(Bytes(file), folder + "\r\n");
    EXPECT_EQ(ReadLastProjectFolder(file), folder);
  }
  // Written by an older version: the name in Windows-1252.
  fs::create_directory(dir_ / "M\xC3\xBCller");
  PutBytes(file, (dir_ / "M\xFCller").string() + "/\r\n");
  EXPECT_EQ(ReadLastProjectFolder(file), (dir_ / "M\xC3\xBCller").string() + "/");
  // A folder whose name is no UTF-8 at all, as the file system holds it.
  fs::create_directory(dir_ / "Br\xFC" "cke");
  PutBytes(file, (dir_ / "Br\xFC" "cke").string() + "/\r\n");
  EXPECT_EQ(ReadLastProjectFolder(file), (dir_ / "Br\xFC" "cke").string() + "/");
  // Line ends of any kind; further lines are ignored.
  PutBytes(file, "/p/A/\n/p/B/\n");
  EXPECT_EQ(ReadLastProjectFolder(file), "/p/A/");
  PutBytes(file, "");
  EXPECT_EQ(::pontivo::test::ErrorOf([&] { ReadLastProjectFolder(file); }).description(),
            "Input past end of file: " + file.string());
}

// A folder name that holds a line break is cut there by any reader of lines: the file is
// refused whole (never the folder its first part names), as is a name with a TAB; the writer
// refuses such a name and leaves the file as it was.
TEST_F(ProjectFilesTest, TheLastProjectFileNeverLeadsToAFolderCutAtALineBreak) {
  const fs::path file = dir_ / "Vorlen.tmp";
  const std::string control =
      "Bad file name or number: the name of the project folder holds a line break or another "
      "control character: ";
  const struct {
    std::string bytes;
    std::string folder;   // what is read, when it is read
    std::string refused;  // else the name the message shows
  } cases[] = {
      {"/p/Bridge\nA/\r\n", "", "/p/Bridge?A/"},
      {"/p/solo\rname/\r\n", "", "/p/solo?name/"},
      {"/p/Bridge\r\nB/\r\n", "", "/p/Bridge??B/"},
      {"/p/\nA/\r\n", "", "/p/?A/"},
      {"/p/A\n/\r\n", "", "/p/A?/"},
      {"/p/tab\there/\r\n", "", "/p/tab?here/"},
      {"/p/tab\there/", "", "/p/tab?here/"},
      {"/p/A/\r\nignored\r\n", "/p/A/", ""},
      {"/p/A/\n/p/B/\n", "/p/A/", ""},
      {"/p/A/\r\n\r\n", "/p/A/", ""},
      {"/p/A", "/p/A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    PutBytes(file, c.bytes);
    if (c.refused.empty()) {
      EXPECT_EQ(ReadLastProjectFolder(file), c.folder);
    } else {
      EXPECT_TRUE(::pontivo::test::RaisesVbError([&] { ReadLastProjectFolder(file); },
                                                 vb::kBadFileNameOrNumber,
                                                 control + "\"" + c.refused + "\""));
    }
  }
  PutBytes(file, "/p/A/\r\n");
  for (const std::string name : {"/p/Bridge\nA/", "/p/tab\there/", "/p/cr\r/"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(::pontivo::test::ErrorOf([&] { WriteLastProjectFolder(file, name); }).number(),
              vb::kBadFileNameOrNumber);
    EXPECT_EQ(Bytes(file), "/p/A/\r\n");
  }
}

// ---- Data.vd3, Data.vd4 -----------------------------------------------------------------------

TEST(ReportFile, LineEndsConvertedByACopyComeBackAsSaveWroteThem) {
  for (const char* report : {"One line", "Two\r\nlines", "\r\n", "Q = 112.5\r\n\r\nEnd"}) {
    SCOPED_TRACE(report);
    const std::string file = ReportFileText(report);
    for (const char* end : {"\n", "\r"}) {
      std::string converted;
      for (const std::string& line : textfile::SplitLines(file)) converted += line + end;
      EXPECT_EQ(ReportFromFile(converted), report);
    }
  }
  // A file with CR LF keeps a lone CR or LF inside the report as it is.
  EXPECT_EQ(ReportFromFile("a\nb\r\n"), "a\nb");
}

TEST(ReportFile, SavingAndReopeningGivesTheTextBackUnchanged) {
  for (const char* report : {"", "One line", "Two\r\nlines", "Ends with a line end\r\n", "\r\n",
                             "Q = 112.5 m\xC2\xB3/s\r\n\r\nEnd"}) {
    SCOPED_TRACE(report);
    const std::string file = ReportFileText(report);
    EXPECT_EQ(file, std::string(report) + "\r\n");
    EXPECT_EQ(ReportFromFile(file), report);
  }
  EXPECT_EQ(ReportFromFile("written by hand"), "written by hand");
}

TEST(FoundationFile, AsSiteThroughItsPicture) {
  EXPECT_EQ(FoundationFileText({"95.5", "95.125", "0", "", "95.12345", "deep"}),
            "95.50\r\n95.125\r\n0.00\r\n\r\n95.123\r\ndeep\r\n");
}

// ---- Folders and writing ----------------------------------------------------------------------

TEST_F(ProjectFilesTest, AFailedWriteLeavesEveryEarlierFileWhole) {
  const std::vector<ProjectFile> first = {
      {"Data.vpd", "old vpd\r\n"}, {"Data.vd2", "old vd2\r\n"}, {"Data.vd3", "old vd3\r\n"}};
  WriteProjectFiles(dir_, first);
  const auto before = Snapshot(dir_);
  ASSERT_EQ(before.size(), 3u);

  const std::vector<ProjectFile> second = {{"Data.vpd", "new vpd\r\n"},
                                           {"Data.vd2", "new vd2\r\n"},
                                           {"Data.vd3", "new vd3\r\n"},
                                           {"Data.vd4", "new vd4\r\n"}};
  for (std::size_t failing = 0; failing < second.size(); ++failing) {
    SCOPED_TRACE("the disc fills at file " + second[failing].name);
    std::vector<std::string> staged;
    try {
      WriteProjectFiles(dir_, second, [&](SaveStep step, const fs::path& target) {
        if (step != SaveStep::kStaged) return;
        staged.push_back(target.filename().string());
        if (staged.size() == failing + 1) throw vb::VbError(vb::kDiskFull);
      });
      ADD_FAILURE() << "the save went through";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.number(), vb::kDiskFull);
    }
    EXPECT_EQ(staged.size(), failing + 1);
    EXPECT_EQ(Snapshot(dir_), before) << "a file changed or a temporary file was left";
  }

  WriteProjectFiles(dir_, second);
  EXPECT_EQ(Bytes(dir_ / "Data.vpd"), "new vpd\r\n");
  EXPECT_EQ(Snapshot(dir_).size(), 4u);
}

// A save stopped after any of its steps (the program killed there) and the next load: the
// project is always the whole old or the whole new one, and no temporary file is left. Until
// the journal is on disc the old project stands; from then on the load completes the save.
TEST_F(ProjectFilesTest, ASaveStoppedAfterAnyStepLoadsAsTheWholeOldOrTheWholeNewProject) {
  const std::vector<ProjectFile> old_files = {{"Data.vpd", "old vpd\r\n"},
                                              {"Data.vd2", "old vd2\r\n"},
                                              {"Data.vd3", "old vd3\r\n"},
                                              {"Data.vd4", "old vd4\r\n"}};
  const std::vector<ProjectFile> new_files = {{"Data.vpd", "new vpd, longer\r\n"},
                                              {"Data.vd1", "new vd1\r\n"},
                                              {"Data.vd2", "new vd2\r\n"},
                                              {"Data.vd3", ""},
                                              {"Data.vd4", "new vd4\r\n"}};
  const fs::path probe = dir_ / "probe";
  fs::create_directories(probe);
  WriteProjectFiles(probe, old_files);
  const auto old_project = Snapshot(probe);
  const std::vector<std::string> steps = SaveSteps(probe, new_files);
  const auto new_project = Snapshot(probe);
  ASSERT_EQ(steps.size(), 13u);
  EXPECT_EQ(steps[5], "journal written .Data.jnl");
  EXPECT_EQ(new_project.size(), 5u);
  EXPECT_EQ(new_project.at("Data.vd1"), "new vd1\r\n");

  for (std::size_t stop = 0; stop < steps.size(); ++stop) {
    SCOPED_TRACE("stopped after step " + std::to_string(stop) + ": " + steps[stop]);
    const fs::path folder = dir_ / ("stop" + std::to_string(stop));
    fs::create_directories(folder);
    WriteProjectFiles(folder, old_files);
    ASSERT_EQ(SaveStoppedAfter(folder, new_files, static_cast<int>(stop)), "stopped");
    const bool journal_on_disc = stop >= 5;
    const bool done = stop == steps.size() - 1;
    EXPECT_EQ(fs::exists(folder / ".Data.jnl"), journal_on_disc && !done);

    FinishInterruptedSave(folder);  // what the next load does first
    EXPECT_EQ(Snapshot(folder), journal_on_disc ? new_project : old_project);
  }
}

// What the load makes of a journal that does not describe a save it can complete, and of the
// temporary files a killed writer left.
TEST_F(ProjectFilesTest, ALoadKeepsThePreviousProjectWhenTheJournalCannotBeCompleted) {
  const std::vector<ProjectFile> old_files = {{"Data.vpd", "old vpd\r\n"},
                                              {"Data.vd2", "old vd2\r\n"}};
  const std::vector<ProjectFile> new_files = {{"Data.vpd", "new vpd\r\n"},
                                              {"Data.vd2", "new vd2\r\n"}};
  const auto temp_of = [](const fs::path& folder, const std::string& name) {
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string f = e.path().filename().string();
      if (f.rfind("." + name + ".tmp-", 0) == 0) return e.path();
    }
    return fs::path();
  };
  const struct {
    const char* name;
    std::function<void(const fs::path&)> damage;  // applied to a save stopped after its journal
  } cases[] = {
      {"a temporary file missing", [&](const fs::path& f) { fs::remove(temp_of(f, "Data.vd2")); }},
      {"a temporary file cut short",
       [&](const fs::path& f) { fs::resize_file(temp_of(f, "Data.vd2"), 3); }},
      {"a temporary file of the same size but other bytes",
       [&](const fs::path& f) { PutBytes(temp_of(f, "Data.vd2"), "NEW VD2\r\n"); }},
      {"a journal cut short",
       [](const fs::path& f) {
         const std::string j = Bytes(f / ".Data.jnl");
         PutBytes(f / ".Data.jnl", j.substr(0, j.size() - 4));
       }},
      {"a journal naming a file outside the project",
       [](const fs::path& f) {
         std::string j = Bytes(f / ".Data.jnl");
         const std::size_t at = j.find("\tData.vd2\t");
         j.replace(at, 10, "\t../Data.vd2\t");
         PutBytes(f / ".Data.jnl", j);
       }},
      {"a journal in another format", [](const fs::path& f) { PutBytes(f / ".Data.jnl", "x"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / "p";
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteProjectFiles(folder, old_files);
    const auto old_project = Snapshot(folder);
    ASSERT_EQ(SaveStoppedAfter(folder, new_files, 2), "stopped");  // 2: journal written
    ASSERT_TRUE(fs::exists(folder / ".Data.jnl"));
    c.damage(folder);
    FinishInterruptedSave(folder);
    EXPECT_EQ(Snapshot(folder), old_project);
    EXPECT_FALSE(fs::exists(dir_ / "Data.vd2"));
  }

  // Temporary files of a writer killed while writing go; other files stay.
  const fs::path folder = dir_ / "p";
  PutBytes(folder / ".Data.vd2.tmp-Ab12Cd", "half a gr");
  PutBytes(folder / "..Data.jnl.tmp-x1y2z3", "Pontivo save");
  PutBytes(folder / ".Pontivo.dxf.tmp-A1b2C3", "0\r\nSEC");
  PutBytes(folder / ".Data.vd5.tmp-Ab12Cd", "another writer's");
  PutBytes(folder / "notes.tmp-Ab12Cd", "the engineer's");
  WriteProjectFiles(folder, new_files);  // a save tidies up first as well
  const auto files = Snapshot(folder);
  EXPECT_EQ(files.count(".Data.vd2.tmp-Ab12Cd"), 0u);
  EXPECT_EQ(files.count("..Data.jnl.tmp-x1y2z3"), 0u);
  EXPECT_EQ(files.count(".Pontivo.dxf.tmp-A1b2C3"), 0u);
  EXPECT_EQ(files.count(".Data.vd5.tmp-Ab12Cd"), 1u);
  EXPECT_EQ(files.count("notes.tmp-Ab12Cd"), 1u);
  EXPECT_EQ(files.at("Data.vd2"), "new vd2\r\n");
}

TEST_F(ProjectFilesTest, AFolderInThePlaceOfAFileStopsTheSaveBeforeAnyFileChanges) {
  WriteProjectFiles(dir_, {{"Data.vpd", "old\r\n"}});
  fs::create_directory(dir_ / "Data.vd3");
  try {
    WriteProjectFiles(dir_, {{"Data.vpd", "new\r\n"}, {"Data.vd3", "report\r\n"}});
    ADD_FAILURE() << "the save went through";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.description(), "Path/File access error: " + (dir_ / "Data.vd3").string());
  }
  EXPECT_EQ(Bytes(dir_ / "Data.vpd"), "old\r\n");
  EXPECT_EQ(Snapshot(dir_).size(), 2u);
}

TEST_F(ProjectFilesTest, ProjectFolders) {
  const std::string folder = (dir_ / "Bridge7").string();
  EXPECT_EQ(ExistingProjectFolder(folder + "/"), fs::path());  // not there yet
  EXPECT_EQ(PrepareProjectFolder(folder + "/"), fs::path(folder + "/"));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ExistingProjectFolder(folder + "/"), fs::path(folder + "/"));
  EXPECT_EQ(ExistingProjectFolder(folder), fs::path(folder));
  EXPECT_EQ(PrepareProjectFolder(folder + "/"), fs::path(folder + "/"));  // exists: kept

  PutBytes(dir_ / "plain", "x");
  const struct {
    std::string proj_dir;
    std::string message;
  } refused[] = {
      {"Quorvel", "Path not found: \"Quorvel\" is not the full path of a project folder"},
      {"", "Path not found: \"\" is not the full path of a project folder"},
      {(dir_ / "no" / "Bridge8/").string(),
       "Path not found: " + (dir_ / "no" / "Bridge8/").string()},
      {(dir_ / "plain").string(), "Path/File access error: " + (dir_ / "plain").string()},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.proj_dir);
    EXPECT_EQ(ExistingProjectFolder(r.proj_dir), fs::path());
    try {
      PrepareProjectFolder(r.proj_dir);
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.description(), r.message);
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "no"));
  EXPECT_FALSE(fs::exists("Quorvel"));
}

TEST_F(ProjectFilesTest, TheTemplateDrawingIsCopiedOnlyIntoAProjectWithoutOne) {
  const fs::path tmpl = dir_ / "program" / "Pontiv.dxf";
  fs::create_directories(tmpl.parent_path());
  PutBytes(tmpl, std::string("0\r\nSECTION\r\n\xB0\x00\x81 bytes\r\n", 23));
  fs::create_directories(dir_ / "p1");
  SetTemplateDrawingPath(tmpl);

  CopyTemplateDrawing(dir_ / "p1");
  EXPECT_EQ(Bytes(dir_ / "p1" / "Pontivo.dxf"), Bytes(tmpl));
  PutBytes(dir_ / "p1" / "Pontivo.dxf", "the engineer's drawing");
  CopyTemplateDrawing(dir_ / "p1");
  EXPECT_EQ(Bytes(dir_ / "p1" / "Pontivo.dxf"), "the engineer's drawing");

  fs::remove(tmpl);
  fs::create_directories(dir_ / "p2");
  try {
    CopyTemplateDrawing(dir_ / "p2");
    ADD_FAILURE() << "copied";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.description(), "File not found: " + tmpl.string());
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "p2"));

  SetTemplateDrawingPath({});  // the program folder, unknown here
  EXPECT_THROW(CopyTemplateDrawing(dir_ / "p2"), vb::VbError);
  EXPECT_TRUE(fs::is_empty(dir_ / "p2"));
}

// The shipped template is a DXF file that ezdxf reads and audits without errors.
TEST(TemplateDrawing, ShippedTemplateIsAValidR2000Drawing) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ezdxf is not installed";
  }
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "auditor = doc.audit()\n"
      "sys.exit(0 if doc.dxfversion == 'AC1015' and not auditor.has_errors else 1)\n";
  const fs::path file =
      fs::temp_directory_path() / ("pontivo-check-dxf-" + std::to_string(::getpid()) + ".py");
  PutBytes(file, script);
  const std::string command =
      "/usr/bin/python3 " + file.string() + " '" + ShippedTemplate().string() + "'";
  const int rc = std::system(command.c_str());
  fs::remove(file);
  EXPECT_EQ(rc, 0) << command;
}

}  // namespace
}  // namespace pontivo::design_input::test
