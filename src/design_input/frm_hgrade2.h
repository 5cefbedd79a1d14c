#pragma once
// The hydraulic-gradient dialog frmHGrade2 ("Hydraulic Gradent"). Its grid MSFG holds a
// longitudinal section of the stream bed around the site, one pair of bed points per row:
//
//        col 0   col 1  col 2   col 3  col 4    col 5   col 6
//   0    SNo.    Up Stream      Down Stream     Diff.   Slope      heading rows; row 0 merged
//   1    SNo.    Chn.   G.L.    Chn.   G.L.     Diff.   Slope      across, columns 0, 5, 6 down
//   2    1       100    101     0      100      1.000   0.0100     data rows from row 2 on
//
// "&Cal" works out the gradient 1 : N (hgrade.h), writes the section into the project's Data.vd1
// and puts N into the design window's txtGradent. Every load reads Data.vd1 and, with two or
// more stored rows, calculates again, so a hidden load (the design window reading txtGrade after
// the dialog has closed, the project save, the drawing and the report reading the grid) always
// sees the section of the project file. A load writes no file (the project save writes Data.vd1
// with the other project files, all or nothing) and leaves txtGradent as the engineer typed it:
// only "&Cal", and the design window taking txtGrade after the dialog it opened has closed, put
// N there.
//
// The grid is tied to the project folder it was loaded for (LoadedFor): the installed getter
// (input_dialogs.cpp) unloads a hidden dialog of another folder before any use.

#include <string>

#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmHGrade2 : public formkit::Form {
 public:
  FrmHGrade2() : Form("frmHGrade2") {}

  // The project folder (ProjDir) whose Data.vd1 the present load read.
  const std::string& LoadedFor() const { return loaded_for_; }

  // The calculation of "&Cal", which writes Data.vd1 and puts N into the design window's
  // txtGradent. The load runs it with `into_design_window` false: the grid only.
  void Calculate(bool into_design_window = true);

 private:
  void Build() override;
  void FormLoad() override;
  void LoadGrade();
  void DeleteRow();
  void KeyPress(int key);
  void Enter();
  void Paste(const std::string& text);
  void ShiftLevels();

  std::string loaded_for_;
};

}  // namespace pontivo::design_input
