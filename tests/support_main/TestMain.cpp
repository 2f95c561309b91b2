// The main of the test programs without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestProgram.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  if (const int apart = qir::test::RunFilesApart(args); apart >= 0) return apart;
  return RUN_ALL_TESTS();
}
