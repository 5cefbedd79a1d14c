#pragma once
// The design window with the number helper, for the tests of its rules; design tables are
// opened by the tests that need them (the shipped Hydrc.db, or a small Catchment table made in
// the test) and closed after each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/sqlite_fixture.h"
#include "app/design_db.h"
#include "app/num_helper.h"
#include "frm_data_fixture.h"
#include "platform/db/database.h"

namespace pontivo::design_input::test {

class RulesTest : public FrmDataTest {
 protected:
  void TearDown() override {
    app::CloseDesignTables();
    FrmDataTest::TearDown();
  }

  // Shows the window as the project browser does. The last-project file names a project
  // without items, so the window keeps its defaults.
  FrmData& Open() {
    FrmData& f = FrmDataTest::Open();
    opened_at_ = desk_.prompts().Shown().size();
    return f;
  }

  // The prompts shown since the window was opened.
  std::vector<fk::testing::PromptRecord> Prompts() {
    const auto& all = desk_.prompts().Shown();
    return {all.begin() + static_cast<std::ptrdiff_t>(opened_at_), all.end()};
  }
  std::size_t Messages() {
    std::size_t n = 0;
    for (const auto& p : Prompts()) n += p.kind == fk::testing::PromptKind::kMessage ? 1 : 0;
    return n;
  }

  // Opens the shipped design tables; false (and the test skips) when they are not built.
  bool OpenShippedTables() {
    const std::filesystem::path dir = PONTIVO_RUNTIME_DIR;
    if (!std::filesystem::exists(dir / app::kDesignDbFile)) return false;
    app::OpenDesignTables(dir);
    return true;
  }

  // Makes gRsCatchment a table of these rows, given as SQL values: "(1, 4000), (5, 5000)".
  void UseCatchmentRows(const std::string& values) {
    const std::filesystem::path file = tables_.path() / "catchment.db";
    pontivo::test::MakeSqliteDb(
        file,
        "CREATE TABLE Catchment (Arec LONG NOT NULL, Constt LONG NOT NULL);"
        "CREATE INDEX Catchment_Arec ON Catchment (Arec);" +
            (values.empty() ? std::string() : "INSERT INTO Catchment VALUES " + values + ";"));
    db::Recordset rs = db::Database::Open(file, /*readOnly=*/true).OpenTable("Catchment");
    rs.SetIndex("Arec");
    app::gRsCatchment = rs;
  }

  pontivo::test::TempDir tables_;
  std::size_t opened_at_ = 0;
};

}  // namespace pontivo::design_input::test

// Skips the test when the shipped design tables have not been built (target pontivo_data).
#define OPEN_SHIPPED_TABLES_OR_SKIP()                                                \
  do {                                                                               \
    if (!OpenShippedTables()) GTEST_SKIP() << "build the target pontivo_data first"; \
  } while (0)
