// Another process of the same test program: one test of it (a disabled one
// that plays a role) run in a process of its own, to act as another station.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qir::test {

// Starts this test program running only `test` (its disabled tests included),
// with the environment entries ("NAME=value") added to the present ones.
// -1 when the process cannot be started.
pid_t SpawnTest(const std::string& test, const std::vector<std::string>& env);

// Waits for the process to end: its exit code, or -1 when a signal ended it.
int WaitExit(pid_t pid);

// Waits up to 30 seconds for a file to appear.
void WaitForFile(const std::string& name);

}  // namespace qir::test
