#pragma once
// The main design window frmData: one window for the one project that is open. Its controls are
// the design state of the program: every input of a project is a text box, check box, option,
// list or grid cell of it, and every result of a calculation is the caption of a value box or a
// grid cell of it. The rest of the program reads and writes these controls by name and index:
//
//   auto& data = formkit::Forms::Get<FrmData>();
//   data.Txt("txtHFL").SetText("101.5");
//   data.Lbl("lblOArea", 12).Caption();
//   data.Grid("MSFG1", 0).TextMatrix(1, 1);
//
// The window is written across several files so that its parts can be worked on side by side:
//   frm_data.cpp              Build (window frame), the load step, the window openers
//   frm_data_layout.cpp       the small placing helpers used by the builders
//   frm_data_build_data.cpp   menu bar, the controls above the pages, page "Data" with SSTab3
//   frm_data_build_pages.cpp  pages "Hydralics", "Pier", "Abutment", "Returns", "Result",
//                             "Obstruction" and "BOX"
//   frm_data_grids.cpp        the grids: their places and the load step's layouts
//   frm_data_rules.cpp        option rules, discharge fields, overrides and key filters
//   frm_data_grid_edit.cpp    editing of the grids and the obstruction-area imports
//   frm_data_project.cpp      saving and loading the project files
//   placeholders.cpp          operations and windows that later work provides
//
// Geometry is in twips; page controls sit on one page of SSTab1 (and SSTab2, SSTab3 inside it).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "design_input/project_stamp.h"
#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmData : public formkit::Form {
 public:
  FrmData() : Form("frmData") {}

  // The pages of SSTab1, in tab order.
  enum Page {
    kPageData = 0,
    kPageHydraulics = 1,
    kPagePier = 2,
    kPageAbutment = 3,
    kPageReturns = 4,
    kPageResult = 5,
    kPageObstruction = 6,
    kPageBox = 7,
  };
  static constexpr int kPageCount = 8;

  // The width of the pier table MSFGPier's first pier column as the load step lays it out, in
  // twips; a pier column that a single-span run removed comes back at it.
  static constexpr int kFirstPierColumnWidth = 1000;

  // ---- Form-level state shared with the calculation, the report and the drawing. Like the
  // variables of a classic window, they keep their values across an unload.
  float CatchDis = 0;   // catchment discharge by the chosen formula, m3/s
  float CatchArea = 0;  // catchment area, square miles
  float DisDiff = 0;    // Manning discharge of the section against the design discharge, per cent
  std::int16_t CompCount = 0;  // compartments whose hydraulic table has more than two rows
  // Abutment sections, return-wall outlines and the pier being drawn: (chainage, level) or
  // flat x, y lists, filled by the drawing.
  std::vector<double> AbtLX, AbtLY, AbtRX, AbtRY;
  std::vector<double> RetLPts, RetRPts;
  std::vector<double> PirX, PirY;
  double TotLen = 0;        // length between the two abutment lines, metres
  float CompHt = 0;         // height of the abutment or pier being drawn
  float BrgOff = 0;         // inward offset of one abutment-section vertex from the span end
  float SkewRad = 0;        // skew angle, radians

  // ---- Public operations. The load step and the window openers are this window's own; the
  // others are provided by the hydraulic design, the report, the grid editing and the project
  // loading (see placeholders.cpp until they are).
  // Loads the project files of ProjDir into the window.
  void ImpData();
  // Loads the window and shows it, then puts the project back into it (ImpData): a long load
  // keeps the window on the screen, with its defaults and the hourglass, while the files are
  // read. Used wherever a project is opened: from the browser, and where the window replaces
  // the one of another project, which is gone by then.
  void ShowThenLoadProject();
  // Catchment area of txtCatchment in square miles (lblCASM), then EnGl.
  void AConv();
  // Catchment discharge CatchDis by the chosen formula.
  void EnGl();
  // Checks and prepares the working section before a calculation; sets gCalcReady.
  void B4Cal();
  // Shows the box-cell sizes (gBoxSpan ... gBoxHgt) on page "BOX".
  void BoxValue();
  // Rebuilds the hydraulic calculation report in rtbRes and colours the lamp shpSign.
  void Shw();
  // Inserts an empty row marked with CalcRowColor into a grid at `row` (made current).
  void inSrw(formkit::FlexGrid& grid, std::int32_t& row);

  // Whether what Save keeps of the window (the items of Data.vpd, the section grids and the
  // foundation column) differs from what the last load or Save left.
  bool InputsChanged();
  // Before the window is left: when the inputs changed, asks "Save changes to <project>?" with
  // Yes, No and Cancel; Yes saves. Returns whether the window may go: false after Cancel or a
  // failed save (its message shown), so nothing typed is lost.
  bool AskToSaveChanges();

  // What this window knows of the project it opened and the folders it has written
  // (project_stamp.h): Save, the question before leaving, the gradient dialog and the backup
  // consult it. A fresh load of the window begins with an empty record.
  ProjectRecord& Record() { return record_; }

 protected:
  // Creates every control from its stored default and attaches the handlers.
  void Build() override;
  // The load step.
  void FormLoad() override;
  // The close button asks to save changed inputs first (AskToSaveChanges).
  void FormQueryUnload(int& cancel, formkit::UnloadMode mode) override;

 private:
  // ---- Builders (one per file, see the header comment).
  void BuildWindowAndMenus();
  void BuildTopControls();
  void BuildPageData();
  void BuildSectionPages();
  void BuildPageHydraulics();
  void BuildPagePier();
  void BuildPageAbutment();
  void BuildPageReturns();
  void BuildPageResult();
  void BuildPageObstruction();
  void BuildPageBox();
  void BuildGrids();
  void AttachOpeners();
  // Handlers of controls whose behaviour later work provides (placeholders.cpp).
  void AttachPendingHandlers();
  // Handlers attached after the stand-ins above, each replacing the stand-in of its controls:
  void AttachOptionRules();      // option rules, overrides, key filters (frm_data_rules.cpp)
  void AttachGridEditing();      // grid keys, rows, clipboard, area imports (frm_data_grid_edit.cpp)
  void AttachProjectCommands();  // Save and the project files (frm_data_project.cpp)

  // ---- The grids' layouts run by the load step, each writing only headings, widths, fonts and
  // first cells (frm_data_grids.cpp).
  void LayoutPierFooting();                   // MSFGPFoot
  void LayoutFoundationTable();               // MSFG3
  void LayoutCompartment(int i);              // MSFG(i)
  void LayoutSection(int i);                  // MSFG1(i)
  void LayoutLSection();                      // MSFGL
  void LayoutPierTable();                     // MSFGPier
  void LayoutOpenings(const char* grid);      // MSFGO, MSFGO1
  void LayoutObstructions(const char* grid);  // MSFGO2, MSFGO3

  // ---- Load step pieces (frm_data.cpp).
  void ApplyOflStoredState();
  void ReadLastProject();
  // Takes what Save keeps as the state the inputs are compared with (frm_data_project.cpp).
  void MarkInputsSaved();

  // ---- Placing helpers (frm_data_layout.cpp). Controls created by the Put helpers go into the
  // container chosen by In() / OnPage() (the window after InWindow()).
  void InWindow();
  void In(std::string container, int index = formkit::kNoIndex);
  void OnPage(std::string tab_control, int page);
  template <class T>
  T& Put(std::string name, int index, int left, int top, int width, int height);
  // A caption label beside a field; no code addresses these, so they share the array lblCap.
  formkit::Label& Cap(std::string caption, int left, int top, int width, int height = 255);
  // A value box: read-only label with a single border and centred text.
  formkit::Label& ValueBox(std::string name, int index, int left, int top, int width,
                           int height = 285);
  // A caption label and its value box on one row; `hidden` hides both.
  formkit::Label& LabelledValue(std::string caption, std::string name, int index, int left, int top,
                                int caption_width, int width = 1200, bool hidden = false);
  formkit::TextBox& Field(std::string name, int index, int left, int top, int width,
                          std::string text = {}, int height = 315);
  formkit::CheckBox& Check(std::string name, int index, int left, int top, int width,
                           std::string caption, int value = 0, int height = 255);
  formkit::OptionButton& Option(std::string name, int index, int left, int top, int width,
                                std::string caption, bool selected = false, int height = 255);
  formkit::CommandButton& Button(std::string name, int index, int left, int top, int width,
                                 std::string caption, int height = 345);
  formkit::Frame& Group(std::string name, int index, int left, int top, int width, int height,
                        std::string caption = {});
  formkit::ComboBox& DropList(std::string name, int left, int top, int width,
                              std::initializer_list<const char*> items);
  formkit::ComboBox& DropList(std::string name, int left, int top, int width,
                              std::span<const char* const> items);

  std::string saved_inputs_;  // what Save keeps, as the last load or Save left it
  ProjectRecord record_;
  bool project_after_show_ = false;  // the load step leaves ImpData to ShowThenLoadProject
  bool project_pending_ = false;     // the load step got as far as ImpData and left it
  std::string place_;
  int place_index_ = formkit::kNoIndex;
  int place_page_ = -1;
  int next_caption_ = 0;
};

template <class T>
T& FrmData::Put(std::string name, int index, int left, int top, int width, int height) {
  T& c = Add<T>(std::move(name), index);
  if (!place_.empty()) {
    c.SetContainer(place_, place_index_);
    if (place_page_ >= 0) c.SetTabPage(place_page_);
  }
  c.Move(left, top, width, height);
  return c;
}

}  // namespace pontivo::design_input
