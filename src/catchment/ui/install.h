#pragma once
// Puts the catchment window in the place the design window keeps for it, so that its catchment
// button opens the real window. Called once from main().

namespace pontivo::catchment::ui {

void InstallCatchmentWindow();

}  // namespace pontivo::catchment::ui
