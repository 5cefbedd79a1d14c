#pragma once
// Starts a desktop program on one file and leaves it running on its own: the file opener of the
// exported report and of the project drawing. The program gets the file as its only argument,
// no shell is involved, and it runs in a session of its own. It is started without a copy of
// this process (posix_spawn), and a small thread of ours waits for it, so that it leaves
// nothing behind when it ends; a program still running when we end runs on.

#include <functional>
#include <string>

namespace pontivo::formkit {

// Raises std::runtime_error ("<program>: <reason>") when the program cannot be started (not
// found, not executable) or the process cannot be made.
void StartDetached(const std::string& program, const std::string& argument);

// As StartDetached; and when the program has ended, `ended` runs on the window thread with its
// exit status, 128 plus the signal's number for a program ended by a signal. Nothing here
// waits: a program that runs until the user closes it reports only then. It is posted through
// the host in use now (HostTicket): an end that comes after that host is gone (the window
// layer or the program has ended since) is dropped.
void StartWatched(const std::string& program, const std::string& argument,
                  std::function<void(int status)> ended);

}  // namespace pontivo::formkit
