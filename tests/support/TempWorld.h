// The temporary folder of a test process: made when the tests start, the
// work directory of the run (error journal, work database), and removed with
// the engine shut down when they end.
//
// A test file registers one:
//   const auto* const gWorld =
//       ::testing::AddGlobalTestEnvironment(new test::tTempWorld("/tmp/qir-unit-XXXXXX"));
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>

#include "records/Engine.h"
#include "records/Paths.h"

namespace qir::test {

class tTempWorld : public ::testing::Environment {
 public:
  // `pattern` ends in XXXXXX; with `enter` the folder also becomes the
  // current one.
  explicit tTempWorld(std::string pattern, bool enter = true) : pattern_(std::move(pattern)), enter_(enter) {}

  void SetUp() override {
    std::string folder = pattern_;
    root = ::mkdtemp(folder.data());
    if (enter_) std::filesystem::current_path(root);
    WorkDir = root + "/";
  }
  void TearDown() override {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static inline std::string root;

 private:
  std::string pattern_;
  bool enter_;
};

}  // namespace qir::test
