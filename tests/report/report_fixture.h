#pragma once
// The design window with the hydraulic design, the input dialogs and the report installed, on
// the test desktop: a test types a project, runs Calculate by its button and reads the report
// that the run leaves in rtbRes (plain text through the RTF reader).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "calc_fixture.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "platform/formkit/controls.h"
#include "report/export.h"
#include "report/report.h"

namespace pontivo::report::test {

namespace fk = formkit;
using design_input::FrmData;

class ReportTest : public hydraulics::test::CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    design_input::InstallInputDialogs();
    InstallReport();
    previous_reader_ = fk::InstallRtfInterpreter(nullptr);
    // No test starts a program: an export without an opener of its own fails here.
    previous_opener_ = InstallDocumentOpener(&no_program_);
  }

  void TearDown() override {
    InstallDocumentOpener(previous_opener_);
    fk::InstallRtfInterpreter(previous_reader_);
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      design_input::ProvideWindow(name, {});
    }
    design_input::ProvideWindow("frmScore", {});
    CalcTest::TearDown();
  }

  static const std::string& Rtf(FrmData& f) { return f.Rtb("rtbRes").TextRTF(); }

 private:
  struct NoProgram : DocumentOpener {
    void Open(const std::string& command, const std::filesystem::path& file,
              std::function<void(int)>) override {
      ADD_FAILURE() << "a test would have started " << command << " " << file;
    }
  };
  NoProgram no_program_;
  DocumentOpener* previous_opener_ = nullptr;
  const fk::RtfInterpreter* previous_reader_ = nullptr;
};

}  // namespace pontivo::report::test
