#pragma once
// Starts a desktop program on one file and leaves it running on its own: the file opener of the
// exported report and of the project drawing. The program gets the file as its only argument,
// no shell is involved, and it is no child of ours to wait for.

#include <string>

namespace pontivo::formkit {

// Raises std::runtime_error ("<program>: <reason>") when the program cannot be started (not
// found, not executable) or the process cannot be made.
void StartDetached(const std::string& program, const std::string& argument);

}  // namespace pontivo::formkit
