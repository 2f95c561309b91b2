/*
 * Makes one linked test program behave like one program per test file. Each registered environment
 * is wrapped so it is set up and torn down only when tests of its own file run in this process.
 * RunFilesApart repeats GoogleTest's filter matching to group the selected tests by source file.
 * It then starts this executable once per file, with a filter naming just that file's tests.
 */
#include "tests/support/TestProgram.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

extern char** environ;

namespace qir::test {
namespace {

// True when a test of `file` runs in this process (after the filter).
bool FileRuns(const std::string& file) {
  // Environments are set up inside RUN_ALL_TESTS, when should_run already reflects the filter;
  // file names are compared as exact __FILE__ strings.
  const auto* unit = ::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit->total_test_suite_count(); ++s) {
    const auto* suite = unit->GetTestSuite(s);
    for (int t = 0; t < suite->total_test_count(); ++t) {
      const auto* info = suite->GetTestInfo(t);
      if (info->should_run() && file == info->file()) return true;
    }
  }
  return false;
}

class tFileEnvironment final : public ::testing::Environment {
 public:
  tFileEnvironment(::testing::Environment* inner, std::string file) : inner_(inner), file_(std::move(file)) {}
  ~tFileEnvironment() override { delete inner_; }
  void SetUp() override {
    // Remembered so that TearDown runs only for an environment that was set up.
    active_ = FileRuns(file_);
    if (active_) inner_->SetUp();
  }
  void TearDown() override {
    if (active_) inner_->TearDown();
  }

 private:
  ::testing::Environment* inner_;
  std::string file_;
  bool active_ = false;
};

// GoogleTest's wildcards: '*' any run of characters, '?' one character.
bool Matches(std::string_view pattern, std::string_view name) {
  // Backtracking match: star is the last '*' seen, and mark is the name position it was last tried
  // from; on a mismatch the star takes one more character. For a*c against abbc, the star fails on
  // b twice, then takes bb and c matches.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only a pattern used up entirely matches.
  return p == pattern.size();
}

// `patterns` separated by ':'.
bool MatchesAny(std::string_view patterns, std::string_view name) {
  while (true) {
    const std::size_t colon = patterns.find(':');
    if (Matches(patterns.substr(0, colon), name)) return true;
    if (colon == std::string_view::npos) return false;
    patterns.remove_prefix(colon + 1);
  }
}

// The filter of GoogleTest: positive patterns, then after '-' the negative ones.
bool Selected(std::string_view filter, const ::testing::TestInfo& info) {
  const std::string suite = info.test_suite_name();
  const std::string name = info.name();
  if (!GTEST_FLAG_GET(also_run_disabled_tests) &&
      (MatchesAny("DISABLED_*:*/DISABLED_*", suite) || MatchesAny("DISABLED_*:*/DISABLED_*", name)))
    return false;
  const std::string full = suite + "." + name;
  const std::size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  // A filter such as -Foo.* has no positive part and keeps every test except Foo's.
  if (positive.empty()) positive = "*";
  if (!MatchesAny(positive, full)) return false;
  return dash == std::string_view::npos || !MatchesAny(filter.substr(dash + 1), full);
}

int RunChild(std::vector<std::string> args) {
  // The child is this same executable, found through Linux's /proc link.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // Waiting is repeated when a signal interrupts it; a child that did not exit normally or could
  // not start counts as -1.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

::testing::Environment* AddFileEnvironment(::testing::Environment* environment, const char* file) {
  return ::testing::AddGlobalTestEnvironment(new tFileEnvironment(environment, file));
}

int RunFilesApart(const std::vector<std::string>& args) {
  // Listing tests, and the child process of a death test, are left to the normal run.
  if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty()) return -1;
  const std::string filter = GTEST_FLAG_GET(filter);
  // The selected tests of each file, files in the order of their tests.
  std::vector<std::pair<std::string, std::string>> files;
  const auto* unit = ::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit->total_test_suite_count(); ++s) {
    const auto* suite = unit->GetTestSuite(s);
    for (int t = 0; t < suite->total_test_count(); ++t) {
      const auto* info = suite->GetTestInfo(t);
      if (!Selected(filter, *info)) continue;
      // A linear search keeps files in the order their first selected test appears.
      auto it = files.begin();
      while (it != files.end() && it->first != info->file()) ++it;
      if (it == files.end()) it = files.insert(files.end(), {info->file(), {}});
      if (!it->second.empty()) it->second += ':';
      it->second += std::string(info->test_suite_name()) + "." + info->name();
    }
  }
  // With one file or none, the caller runs the tests in this process.
  if (files.size() < 2) return -1;
  int result = 0;
  for (const auto& [file, tests] : files) {
    std::vector<std::string> childArgs;
    for (const auto& a : args)
      if (a.rfind("--gtest_filter=", 0) != 0) childArgs.push_back(a);
    childArgs.push_back("--gtest_filter=" + tests);
    std::printf("\n=== %s\n", file.c_str());
    std::fflush(stdout);
    if (RunChild(childArgs) != 0) result = 1;
  }
  return result;
}

}  // namespace qir::test
