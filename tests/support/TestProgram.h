// The test program of a test folder links all the folder's test files, and
// each file's tests still run as they would in a program of their own:
//
// - a global environment belongs to the file that registers it and is set up
//   only in a process that runs tests of that file;
// - a run whose filter selects tests of several files runs each file's tests
//   in a process of its own (CTest starts one process per test anyway).
//
// A test file registers its environment with
//   const auto* const gWorld = test::AddFileEnvironment(new test::tTempWorld("/tmp/qir-x-XXXXXX"));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qir::test {

// Registers `environment` for the tests of `file`: the source file of the
// translation unit that calls it (also when the call is in a header).
::testing::Environment* AddFileEnvironment(::testing::Environment* environment, const char* file = __BASE_FILE__);

// After ::testing::InitGoogleTest: when the selected tests come from several
// files, runs each file's tests in a child process with the original
// arguments `args` and returns the exit code of the whole run; otherwise -1,
// and the caller runs the tests itself.
int RunFilesApart(const std::vector<std::string>& args);

}  // namespace qir::test
