#pragma once
// The design window with the hydraulic design installed and a small design-tables database of
// the test's own (or the shipped one), for the tests of the sizing phases.

#include <gtest/gtest.h>

#include <string>

#include "../app/sqlite_fixture.h"
#include "app/design_db.h"
#include "calc_fixture.h"
#include "hydraulics/calculate_run.h"

namespace pontivo::hydraulics::test {

class SizingTest : public CalcTest {
 protected:
  void TearDown() override {
    app::CloseDesignTables();
    CalcTest::TearDown();
  }

  // A database holding the SQL script's tables, opened as the design tables' database.
  db::Database& UseTinyTables(const std::string& sql) {
    const auto file = dir_.path() / "tiny.db";
    pontivo::test::MakeSqliteDb(file, sql);
    app::gDesignDb = db::Database::Open(file, /*readOnly=*/true);
    return app::gDesignDb;
  }

  // The tables shipped beside the program.
  static void UseShippedTables() { app::OpenDesignTables(PONTIVO_RUNTIME_DIR); }

  pontivo::test::TempDir dir_;
  RunContext run_;
};

}  // namespace pontivo::hydraulics::test
