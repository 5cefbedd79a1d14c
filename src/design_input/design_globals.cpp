/*
 * Holds the storage and starting values of the design side's shared state, and the two desktop
 * settings behind accessor functions. The plain variables can be written by any user of the
 * header, the settings only through their setters.
 */
#include "design_input/design_globals.h"

#include <utility>

namespace pontivo::design_input {

std::int16_t gSafeState = -1;

std::int16_t gBoxArrange = 0;
std::int16_t gBoxSizeIdx = 0;
float gBoxSpan = 0;
float gBoxT1 = 0;
float gBoxT2 = 0;
float gBoxT3 = 0;
float gBoxT4 = 0;
float gBoxHunch = 0;
float gBoxHunch2 = 0;
float gBoxCells = 0;
float gBoxHgt = 0;

std::int16_t gSurfaceIdx = 0;

std::array<double, 3> gDimP1{};
std::array<double, 3> gDimP2{};
std::array<double, 3> gDimTxtPt{};

bool gCalcReady = false;

namespace {

// A function-local static is built on first use, so the setter works even during start-up of other
// static objects.
std::filesystem::path& UserDataDirStore() {
  static std::filesystem::path dir;
  return dir;
}

std::string& ContactPhoneStore() {
  static std::string phone = "-";
  return phone;
}

}  // namespace

void SetUserDataDir(std::filesystem::path dir) { UserDataDirStore() = std::move(dir); }

const std::filesystem::path& UserDataDir() { return UserDataDirStore(); }

std::filesystem::path LastProjectFile() {
  // Joining an empty folder with the name would give a relative path, pointing into the current
  // directory.
  if (UserDataDir().empty()) return {};
  return UserDataDir() / kLastProjectFileName;
}

void SetContactPhone(std::string phone) {
  ContactPhoneStore() = phone.empty() ? std::string("-") : std::move(phone);
}

const std::string& ContactPhone() { return ContactPhoneStore(); }

}  // namespace pontivo::design_input
