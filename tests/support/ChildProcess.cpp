/*
 * Runs one test of this same test binary in a child process with extra environment entries, waits
 * for the child and waits for a file it creates, so that two stations can run side by side.
 */
#include "tests/support/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace qir::test {

pid_t SpawnTest(const std::string& test, const std::vector<std::string>& env) {
  // The binary's own path is read through /proc, which ties this helper to Linux.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> entries = env;
  // The added entries come first, so a lookup that takes the first match finds them before an
  // inherited entry of the same name.
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  std::vector<char*> envp;
  // The pointers refer to the strings in `entries`, which is not resized after this point and
  // outlives the spawn.
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Role tests are disabled, so the child needs the flag to run them at all.
  std::vector<std::string> args = {self, "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WaitForFile(const std::string& name) {
  // At most 3000 waits of 10 ms, which is 30 seconds. The function returns either way, so the
  // caller has to check that the file exists.
  for (int i = 0; i < 3000 && !std::filesystem::exists(name); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace qir::test
