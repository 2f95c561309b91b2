// The test program of a test folder links all the folder's test files, and
// each file's tests still run as they would in a program of their own:
//
// - a global environment belongs to the file that registers it and is set up
//   only in a process that runs tests of that file;
// - a run whose filter selects tests of several files runs each file's tests
//   in a process of its own (CTest starts one process per test anyway).
//
// A test file registers its environment at namespace scope with
//   QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-x-XXXXXX"));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qir::test {

// Registers `environment` for the tests of `file`: __FILE__ of the test file
// (its tests carry the same name, also when several test files are compiled
// as one unit). Test files call it through QIR_FILE_ENVIRONMENT below.
::testing::Environment* AddFileEnvironment(::testing::Environment* environment, const char* file);

// After ::testing::InitGoogleTest: when the selected tests come from several
// files, runs each file's tests in a child process with the original
// arguments `args` and returns the exit code of the whole run; otherwise -1,
// and the caller runs the tests itself.
int RunFilesApart(const std::vector<std::string>& args);

}  // namespace qir::test

// Registers an environment for the tests of the file it stands in. The object
// holding it gets a name of its own in each use, so test files compiled as
// one unit do not clash.
#define QIR_FILE_ENVIRONMENT(...)                                                 \
  [[maybe_unused]] const auto* const QIR_FILE_ENVIRONMENT_NAME(__COUNTER__) = \
      ::qir::test::AddFileEnvironment(__VA_ARGS__, __FILE__)
#define QIR_FILE_ENVIRONMENT_NAME(n) QIR_FILE_ENVIRONMENT_JOIN(gFileEnvironment, n)
#define QIR_FILE_ENVIRONMENT_JOIN(a, b) a##b
