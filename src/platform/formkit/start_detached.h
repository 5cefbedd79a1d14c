#pragma once
// Starts a desktop program on one file and leaves it running on its own: the file opener of the
// exported report and of the project drawing. The program gets the file as its only argument,
// no shell is involved, and it is no child of ours to wait for.

#include <functional>
#include <string>

namespace pontivo::formkit {

// Raises std::runtime_error ("<program>: <reason>") when the program cannot be started (not
// found, not executable) or the process cannot be made.
void StartDetached(const std::string& program, const std::string& argument);

// As StartDetached; and when the program has ended, `ended` runs on the window thread (posted
// through the host in use now, which must outlive the program) with its exit status, 128 plus
// the signal's number for a program ended by a signal. A process of our own waits for the
// program and a thread of ours for that process, so nothing here waits: a program that runs
// until the user closes it reports only then.
void StartWatched(const std::string& program, const std::string& argument,
                  std::function<void(int status)> ended);

}  // namespace pontivo::formkit
