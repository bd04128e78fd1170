// The flight runner as a process of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// Starts the runner with the given arguments, its timeline and errors into outFile. The pid, or -1.
pid_t StartFlight(const std::vector<std::string> &args, const std::string &outFile);
// The exit code of a started runner; -1 when it did not exit normally.
int WaitFlight(pid_t pid);
// Starts the runner and waits for it.
int RunFlight(const std::vector<std::string> &args, const std::string &outFile);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string &path);

}  // namespace e2e
