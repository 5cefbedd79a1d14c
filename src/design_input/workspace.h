#pragma once
// The project workspace around the design window: after the login the project browser opens,
// and the design window's Exit, New/Open, Password, take Bakup and Help commands lead back to
// it or to the neighbouring windows. Call once at start-up, before the login shows.
//
//   design_input::InstallWorkspace();
namespace pontivo::design_input {

void InstallWorkspace();

}  // namespace pontivo::design_input
