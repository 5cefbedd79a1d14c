// The reading rules at the edges of the project files: a Data.vpd cut exactly at a line end is
// refused whole, naming the file and its last item (the load and the browser's preview alike),
// while the new project's form and whole files of every layout load; a note above the items
// that begins with a number no item has is passed over; a byte-order mark at the start of any
// project file and blanks after the last cell of a grid line are no part of the file, while real
// damage is still refused.
#include "design_input/project_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "design_input/frm_open.h"
#include "design_input/project_files.h"
#include "platform/textfile/textfile.h"
#include "save_run.h"
#include "support/temp_dir.h"

namespace pontivo::design_input::test {
namespace {

namespace fs = std::filesystem;

void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Save's run up to and including `last`, every value one the window takes.
std::vector<VpdItem> RunTo(int last) {
  std::vector<VpdItem> items;
  const int run_end = SavedItemNumbers().back();
  for (const VpdItem& item : WithTheWholeRun({{1, "Bridge at km 12"}, {run_end, "1"}})) {
    if (item.number <= last) items.push_back(item);
  }
  return items;
}

// The refusal of the file as the load raises it, or nothing when it loads.
std::optional<std::string> Refusal(const fs::path& vpd) {
  try {
    ReadCheckedItems(vpd, {});
  } catch (const DamagedProjectFile& e) {
    EXPECT_EQ(e.file(), vpd.string());
    return e.description();
  }
  return std::nullopt;
}

// Every prefix of Save's run: only those that end where a whole file of a shipped layout ends
// are no cut file (0070 in the first layout, 0071 with the lane standard, 0107 with the further
// design inputs, and the last item Save writes now, 0108).
TEST(CutData_vpd, OnlyAWholeRunOrTheNewProjectsFormIsWhole) {
  const std::vector<int>& run = SavedItemNumbers();
  for (std::size_t n = 1; n <= run.size(); ++n) {
    const int last = run[n - 1];
    SCOPED_TRACE(ItemName(last));
    const std::optional<std::string> cut = CutItems(RunTo(last));
    const bool whole = last == 70 || last == 71 || last == 107 || last == 108;
    EXPECT_EQ(cut.has_value(), !whole);
    if (cut) {
      EXPECT_EQ(cut->rfind("the items end at " + ItemName(last) + ", ", 0), 0u) << *cut;
      EXPECT_NE(cut->find("(the file was cut short)"), std::string::npos) << *cut;
    }
  }
  const struct {
    const char* name;
    std::vector<VpdItem> items;
    bool whole;
  } cases[] = {
      {"the new project's form", {{1, "New"}, {101, "Div"}, {102, "Sub"}}, true},
      {"the new project's form without 0102", {{1, "New"}, {101, "Div"}}, false},
      {"only the name of work", {{1, "New"}}, false},
      {"a note line that reads as a number no item has", {{2024, "-03-12"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!CutItems(c.items).has_value(), c.whole);
  }
}

// The load and the browser's preview refuse a Data.vpd cut at a line end, naming the file and
// the last item it holds; the files every writer writes load, and so does one with a note above
// its items that begins with a number no item has. A note that begins with the number of an
// item is damage, as before, and a file of notes alone holds no item.
TEST(CutData_vpd, TheLoadAndThePreviewRefuseItNamingTheLastItem) {
  pontivo::test::TempDir dir("pontivo-read");
  const std::string saved = VpdFileText(RunTo(71));
  const std::string saved_whole = VpdFileText(RunTo(SavedItemNumbers().back()));
  const std::size_t item2 = saved.find("0002. ");
  const std::size_t item60 = saved.find("0060. ");
  const std::size_t item71 = saved.find("0071. ");
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> refused;  // a part of the refusal
  } cases[] = {
      {"as Save writes it", saved_whole, std::nullopt},
      {"as the lane standard's Save wrote it", saved, std::nullopt},
      {"as the first layout's Save wrote it", saved.substr(0, item71), std::nullopt},
      {"cut after 0080.", saved_whole.substr(0, saved_whole.find("0081. ")),
       "the items end at item 0080"},
      {"as a new project writes it", NewProjectVpdText("New", "Div", "Sub"), std::nullopt},
      {"cut after 0001.", saved.substr(0, item2),
       "Data.vpd: the items end at item 0001, where every Save writes them to item 0070, 0071, "
       "0107 or 0108 (the file was cut short) (a damaged file)"},
      {"cut after 0059.", saved.substr(0, item60), "the items end at item 0059"},
      {"a dated note above the items", "2024-03-12 checked by RK\r\n" + saved, std::nullopt},
      {"a job number above the items", "1234567 job number\r\n" + saved, std::nullopt},
      {"a note between the text lines and the items",
       saved.substr(0, saved.find("0001. ")) + "2024-03-12 checked by RK\r\n" +
           saved.substr(saved.find("0001. ")),
       std::nullopt},
      {"a note after the first item",
       saved.substr(0, item2) + "2024-03-12 checked\r\n" + saved.substr(item2),
       "is not an item line"},
      {"a note that begins with the number of an item", "12 March, checked\r\n" + saved,
       "line 1 is not an item line"},
      {"notes alone", "2024-03-12 checked by RK\r\n1234567 job number\r\n",
       "no line of the file is an item of a project"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / ("p" + std::to_string(&c - cases));
    fs::create_directories(folder);
    PutBytes(folder / kVpdFile, textfile::Utf8ToCp1252(c.text));
    const std::optional<std::string> refusal = Refusal(folder / kVpdFile);
    ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << refusal.value_or("");
    const ProjectPreview preview = ReadProjectPreview(folder);
    EXPECT_EQ(preview.refused, c.refused.has_value());
    if (!refusal) continue;
    EXPECT_EQ(refusal->rfind((folder / kVpdFile).string() + ": ", 0), 0u) << *refusal;
    EXPECT_NE(refusal->find(*c.refused), std::string::npos) << *refusal;
  }
}

// Each project file saved by an editor with a UTF-8 byte-order mark, and grid lines with blanks
// or tabs after their last cell, load as the files without them; damage behind a mark is still
// refused.
TEST(ProjectFileEdges, AByteOrderMarkAndBlanksAfterTheLastCellAreNoPartOfTheFile) {
  pontivo::test::TempDir dir("pontivo-read");
  const std::string bom = "\xEF\xBB\xBF";
  SectionGrids grids;
  for (int g = 0; g < kSectionGridCount; ++g) {
    grids[static_cast<std::size_t>(g)] = {{"1", "0", "95.5"},
                                          {"2", "12.5", std::to_string(90 + g)}};
  }
  const std::vector<GradientRow> gradient = {{"1", "0", "100", "10", "99.5", "", ""},
                                             {"2", "20", "99", "30", "98.25", "", ""}};
  const std::map<std::string, std::string> plain = {
      {kVpdFile, VpdFileText(RunTo(71))},
      {kVd1File, GradientFileText(gradient)},
      {kVd2File, SectionFileText(grids)},
      {kVd3File, ReportFileText("Report of the bridge\r\nline 2")},
      {kVd4File, FoundationFileText({"295", "294.5"})},
  };
  const auto write = [&](const fs::path& folder, const std::map<std::string, std::string>& files) {
    fs::create_directories(folder);
    for (const auto& [name, text] : files) {
      // The mark as an editor writes it, before the file's own bytes.
      const bool marked = text.starts_with(bom);
      PutBytes(folder / name,
               (marked ? bom : "") + textfile::Utf8ToCp1252(text.substr(marked ? bom.size() : 0)));
    }
  };
  const auto padded = [](const std::string& text, const std::string& blanks) {
    std::string out;
    for (const std::string& line : textfile::SplitLines(text)) {
      out += line + (line.ends_with(",") ? blanks : "") + "\r\n";
    }
    return out;
  };
  write(dir / "plain", plain);
  const StoredProject expected = ReadStoredProject(dir / "plain", {});
  ASSERT_EQ(expected.report, "Report of the bridge\r\nline 2");
  ASSERT_EQ(expected.foundation, (std::vector<std::string>{"295.00", "294.50"}));

  for (const auto& [name, text] : plain) {
    for (const std::string& blanks : {std::string(), std::string("  "), std::string(" \t ")}) {
      SCOPED_TRACE(name + " with a mark, blanks \"" + blanks + "\"");
      std::map<std::string, std::string> files = plain;
      files[name] = bom + padded(text, blanks);
      const fs::path folder = dir / ("f" + std::to_string(blanks.size()) + name);
      write(folder, files);
      StoredProject read;
      try {
        read = ReadStoredProject(folder, {});
      } catch (const DamagedProjectFile& e) {
        FAIL() << e.description();
      }
      EXPECT_EQ(read.items, expected.items);
      EXPECT_EQ(read.sections, expected.sections);
      EXPECT_EQ(read.report, expected.report);
      EXPECT_EQ(read.foundation, expected.foundation);
    }
  }

  // Real damage behind a mark.
  const struct {
    const char* file;
    std::string bytes;
    const char* told;
  } damaged[] = {
      {kVd2File, bom + "G0004\r\n00001.0000,12", "without a line end"},
      {kVd2File, bom + "G0003\r\n00001.0000,00012.5#00,00095.5000,  \r\n",
       "\"00012.5#00\" is not a number"},
      {kVd1File, bom + "G0004\r\n00001.0000,,,,, \r\n00002.0000,,,,,,,\r\n",
       "does not hold the seven cells"},
      {kVd4File, bom, "the file is empty"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.told);
    std::map<std::string, std::string> files = plain;
    files.erase(d.file);
    const fs::path folder = dir / ("damaged" + std::to_string(&d - damaged));
    write(folder, files);
    PutBytes(folder / d.file, d.bytes);
    try {
      ReadStoredProject(folder, {});
      ADD_FAILURE() << "loaded";
    } catch (const DamagedProjectFile& e) {
      EXPECT_EQ(e.file(), (folder / d.file).string());
      EXPECT_NE(e.description().find(d.told), std::string::npos) << e.description();
    }
  }
}

// An area grid's item is read as a grid file's line is: blanks and tabs after its last "," are no
// cell (an editor's padding), as after a grid line's; anything else that is no whole row of
// three cells is no grid. What Save writes reads back as the rows it was written from.
TEST(AreaGridItem, ItsCellsAreSplitAsAGridFilesLine) {
  using Rows = std::vector<std::vector<std::string>>;
  const Rows two_spans = {
      {"1", "Span-1", "25.00"}, {"2", "Span-2", "44.13"}, {"", "Total", "69.13"}};
  const std::string saved = AreaGridItemText(two_spans);
  ASSERT_EQ(saved, "1,Span-1,25.00,2,Span-2,44.13,,Total,69.13,");
  const struct {
    const char* name;
    std::string value;
    std::optional<Rows> rows;
  } cases[] = {
      {"as Save writes it", saved, two_spans},
      {"blanks after the last cell", saved + "   ", two_spans},
      {"a tab after the last cell", saved + "\t", two_spans},
      {"one empty row", "1,,,", Rows{{"1", "", ""}}},
      {"cut short inside a cell", saved.substr(0, saved.size() - 3), std::nullopt},
      {"not a whole row", "1,Span-1,", std::nullopt},
      {"empty", "", std::nullopt},
      {"blanks only", "   ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAreaGridItem(c.value), c.rows);
    if (c.rows) {
      EXPECT_EQ(ReadAreaGridItem(AreaGridItemText(*c.rows)), c.rows);
    }
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
