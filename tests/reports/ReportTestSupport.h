// Small helpers of the report tests: a whole file as bytes, a file-size
// limit that makes writes fail part-way (a full disk), and the answer to a
// plain message box after checking its whole text.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QMessageBox>
#include <fstream>
#include <sstream>
#include <string>

#include "base/CodePage.h"
#include "tests/support_gui/GuiScript.h"

namespace qir::test {

inline const std::string kFormFeedLine = "\x0C";

// A box-drawing character of listings by its place in BoxCharCodes.
inline std::string BoxChar(int n) { return std::string(1, BoxCharCodes[static_cast<std::size_t>(n)]); }

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// While it lives, no file of the process grows beyond `bytes`: a write past
// it fails as on a full disk.
class tFileSizeLimit {
 public:
  explicit tFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~tFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }
  tFileSizeLimit(const tFileSizeLimit&) = delete;
  tFileSizeLimit& operator=(const tFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t previous_ = SIG_DFL;
};

inline void AnswerMessage(tGuiScript& script, const std::string& text) {
  script.Inspect([text](QDialog& d) {
    auto* box = qobject_cast<QMessageBox*>(&d);
    ASSERT_NE(box, nullptr) << DescribeWindow(d);
    EXPECT_EQ(box->text().toStdString(), text);
  });
  script.Key(Qt::Key_Return);
}

}  // namespace qir::test
