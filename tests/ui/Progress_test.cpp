/*
 * Tests the progress window, shown as a panel across the bottom of its owner, the standalone
 * progress bar panel, and CopyFileWithProgress. ProgressTest shows a 600x400 tOwner and registers
 * it with SetMainForm, so Init without an owner finds it. A STOP question, raised by Esc or a
 * click, is answered through a tGuiScript. A yes sets Stopped at once, and the next Step reports
 * it by returning false. CopyFileTest adds a private temporary folder and checks content, date
 * stamp, permissions, error codes, open descriptors and that the panel is gone afterwards.
 */
#include "ui/Progress.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "base/Cp1250.h"
#include "records/Paths.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/Screen.h"

namespace qir {
namespace {

namespace fs = std::filesystem;
using test::tGuiScript;

// The default wait text, kept in UTF-8 to compare with label texts read through Utf8.
const std::string kWait = "Čekejte, prosím, probíhá zpracování ...";  // UTF-8

// The main window of the tests; counts the keys it handles itself.
class tOwner : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++keys;
    event->accept();
  }
};

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = new tOwner;
    owner_->resize(600, 400);
    owner_->show();
    // Registered so that progress windows made without an owner, or by InitWait, attach to this
    // widget.
    SetMainForm(owner_);
  }
  void TearDown() override {
    SetMainForm(nullptr);
    delete owner_;
    // ColorSchemeNumber is global, and BarPanelDocking changes it, so it is set back to 1.
    ColorSchemeNumber = 1;
  }
  void PressOnOwner(Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(owner_, &press);
  }
  // Counts only direct QFrame children. Panels on the owner appear here, so 0 means every panel is
  // gone.
  int Frames() const {
    return static_cast<int>(owner_->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).size());
  }
  tOwner* owner_ = nullptr;
};

std::string Utf8(const QLabel* label) { return label->text().toStdString(); }

TEST_F(ProgressTest, WaitTextFillsAMissingText) {
  const struct {
    const char* name;
    std::string_view text, second;
    std::string shownText, shownSecond;
  } cases[] = {
      {"no texts", "", "", kWait, ""},
      {"second text only", "", "Kopie souboru [A.DB]", "Kopie souboru [A.DB]", kWait},
      {"text only", "Rekonstrukce", "", "Rekonstrukce", kWait},
      {"text asks to wait", "Prosím čEkEjTe ..."_w, "", "Prosím čEkEjTe ...", ""},
      {"second text asks to wait", "", "ČEKEJTE"_w, "", "ČEKEJTE"},
      {"both texts", "A", "B", "A", "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument chooses whether STOP is offered.
    auto w = TProgressWindow::InitWait(10, c.text, c.second, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Utf8(w->TextLabel), c.shownText);
    EXPECT_EQ(Utf8(w->SecondTextLabel), c.shownSecond);
  }
}

TEST_F(ProgressTest, PanelAtTheBottomOfItsOwner) {
  // A null owner means the registered main form. The title is shown trimmed and underlined.
  auto w = TProgressWindow::Init(nullptr, "  Tisk  ", "strana 1", 10, true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Owner, owner_);
  // The panel spans the owner's width over its bottom 74 pixels: 400 - 74 = 326. STOP sits 8
  // pixels from the right edge: 600 - 8 - 60 = 532.
  EXPECT_EQ(w->MainPanel->geometry(), QRect(0, 326, 600, 74));
  EXPECT_EQ(w->StopPanel->geometry(), QRect(532, 2, 60, 16));
  EXPECT_EQ(w->StopPanel->text(), "STOP");
  EXPECT_EQ(w->TextLabel->geometry(), QRect(5, 5, 590, 20));
  EXPECT_EQ(Utf8(w->TextLabel), "Tisk");
  EXPECT_TRUE(w->TextLabel->font().underline());
  EXPECT_EQ(w->SecondTextLabel->geometry(), QRect(10, 27, 580, 15));
  EXPECT_EQ(w->Bar->geometry(), QRect(5, 49, 587, 17));
  // The key catcher lies at x -20, outside the panel, so it is not seen.
  EXPECT_EQ(w->KeyCatcher->geometry(), QRect(-20, 0, 10, 10));

  owner_->resize(800, 500);
  // The panel follows a resize of its owner: 500 - 74 = 426 and 800 - 8 - 60 = 732.
  EXPECT_EQ(w->MainPanel->geometry(), QRect(0, 426, 800, 74));
  EXPECT_EQ(w->StopPanel->geometry(), QRect(732, 2, 60, 16));

  w->Done();
  // Done takes the panel off the owner.
  EXPECT_EQ(Frames(), 0);
}

TEST_F(ProgressTest, NothingWithoutAWindow) {
  SetMainForm(nullptr);
  // With no main form and no owner, both kinds of panel return nullptr.
  EXPECT_EQ(TProgressWindow::InitWait(5, "Tisk", "", true), nullptr);
  EXPECT_EQ(TProgressBarPanel::Init(nullptr, 0, 0, 10, 10, 5, ""), nullptr);
}

TEST_F(ProgressTest, StepsAndPositions) {
  auto w = TProgressWindow::Init(owner_, "Tisk", "", 3, false);
  // Steps past the maximum of 3 still return true and stop at 3. StepWrap then goes from 3 to 0,
  // SetPosition clamps 10 to 3, and SetMax sets the position back to 0.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(w->Step());
  EXPECT_EQ(w->Position(), 3);
  EXPECT_EQ(w->Bar->value(), 3);
  EXPECT_TRUE(w->StepWrap());
  EXPECT_EQ(w->Position(), 0);
  EXPECT_TRUE(w->StepWrap());
  EXPECT_EQ(w->Position(), 1);
  EXPECT_TRUE(w->SetPosition(10));
  EXPECT_EQ(w->Position(), 3);
  w->SetMax(7);
  EXPECT_EQ(w->Position(), 0);
  EXPECT_EQ(w->Bar->maximum(), 7);
  // A maximum of 0 shows an empty bar, not a busy indicator.
  w->SetMax(0);
  EXPECT_TRUE(w->Step());
  EXPECT_EQ(w->Bar->value(), 0);
  EXPECT_GT(w->Bar->maximum(), 0);
  // A step at the largest position stays there instead of overflowing.
  const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
  w->SetMax(largest);
  EXPECT_TRUE(w->SetPosition(largest));
  EXPECT_TRUE(w->Step());
  EXPECT_EQ(w->Position(), largest);
}

TEST_F(ProgressTest, EscAsksAndStopsAtTheNextStep) {
  auto w = TProgressWindow::InitWait(10, "Zpracování"_w, "", true);
  tGuiScript script;
  // Two Expects in a row match the same question, first by its title and then by its text.
  script.Expect(" ROZHODNUTÍ").Expect("Opravdu chcete ukončit probíhající proces ?").Click("<Esc>ano");
  int done = 0;
  for (int i = 0; i < 10; ++i) {
    // The key arrives while step 3 lets the window events run.
    if (i == 3)
      QCoreApplication::postEvent(w->KeyCatcher,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The Esc posted before step 3 is handled inside that step. The question is answered yes and
    // Stopped is set, yet that step still returns true, so done reaches 4 and the next Step
    // returns false.
    if (!w->Step()) break;
    ++done;
  }
  EXPECT_EQ(done, 4);
  EXPECT_TRUE(w->Stopped);
}

TEST_F(ProgressTest, AnswersOfTheStopQuestion) {
  const struct {
    const char* name;
    std::function<void(tGuiScript&)> answer;
    bool stopped;
  } cases[] = {
      {"NE goes on", [](tGuiScript& s) { s.Click("NE"); }, false},
      {"hot key N goes on", [](tGuiScript& s) { s.Key(Qt::Key_N); }, false},
      {"Esc stops", [](tGuiScript& s) { s.Key(Qt::Key_Escape); }, true},
      {"ano stops", [](tGuiScript& s) { s.Click("<Esc>ano"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = TProgressWindow::InitWait(10, "Zpracování"_w, "", true);
    tGuiScript script;
    c.answer(script);
    // keyClick delivers the Esc at once, so the question has been answered before Step runs.
    QTest::keyClick(w->KeyCatcher, Qt::Key_Escape);
    EXPECT_EQ(w->Step(), !c.stopped);
  }
}

TEST_F(ProgressTest, ALaterNoWithdrawsAStopNotYetReported) {
  auto w = TProgressWindow::InitWait(10, "Zpracování"_w, "", true);
  tGuiScript script;
  // The first question is left with Esc, which stops, and the second is answered NE. That NE
  // withdraws the stop, because no Step has reported it yet.
  script.Key(Qt::Key_Escape).Click("NE");
  QTest::keyClick(w->KeyCatcher, Qt::Key_Escape);
  EXPECT_TRUE(w->Stopped);
  QTest::keyClick(w->KeyCatcher, Qt::Key_Escape);
  EXPECT_TRUE(w->Step());
}

TEST_F(ProgressTest, ClickOnStopAsks) {
  auto w = TProgressWindow::InitWait(10, "Zpracování"_w, "", true);
  tGuiScript script;
  script.Expect("Opravdu chcete ukončit").Click("<Esc>ano");
  // A click on STOP raises the same question as Esc.
  QTest::mouseClick(w->StopPanel, Qt::LeftButton);
  EXPECT_FALSE(w->Step());
}

TEST_F(ProgressTest, OwnerKeysRestWhileStopIsShown) {
  {
    auto w = TProgressWindow::InitWait(10, "Zpracování"_w, "", true);
    PressOnOwner(Qt::Key_Insert);
    // While STOP is shown, a key sent to the owner does not reach its handler. After Done, the
    // same key is counted.
    EXPECT_EQ(owner_->keys, 0);
    // Keys other than Esc on the catcher do nothing.
    QTest::keyClick(w->KeyCatcher, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyClick(w->KeyCatcher, Qt::Key_Delete);
    EXPECT_FALSE(w->Stopped);
    w->Done();
    PressOnOwner(Qt::Key_Insert);
    EXPECT_EQ(owner_->keys, 1);
  }
  // Without STOP, Esc is the owner's and no question comes.
  tGuiScript script;
  auto w = TProgressWindow::InitWait(10, "Zpracování"_w, "", false);
  // Without STOP there is neither a key catcher nor a STOP panel.
  EXPECT_EQ(w->KeyCatcher, nullptr);
  EXPECT_EQ(w->StopPanel, nullptr);
  PressOnOwner(Qt::Key_Escape);
  EXPECT_TRUE(w->Step());
  // The Esc reached the owner and raised no question, so Step goes on.
  EXPECT_EQ(owner_->keys, 2);
  EXPECT_TRUE(script.Opened().empty());
}

// ---------------------------------------------------------------------------
// TProgressBarPanel

TEST_F(ProgressTest, BarPanelSteps) {
  auto bar = TProgressBarPanel::Init(owner_, 10, 20, 200, 18, 3, "Hledám"_w);
  ASSERT_NE(bar, nullptr);
  // The bar takes exactly the given geometry, and its text becomes the tooltip.
  EXPECT_EQ(bar->Bar->geometry(), QRect(10, 20, 200, 18));
  EXPECT_EQ(bar->Bar->toolTip().toStdString(), "Hledám");
  for (int i = 0; i < 5; ++i) bar->Step();
  EXPECT_EQ(bar->Position(), 3);
  bar->StepWrap();
  EXPECT_EQ(bar->Position(), 0);
  bar->SetMax(5);
  EXPECT_EQ(bar->Bar->maximum(), 5);
  bar->Done();
  // Done clears Bar, and later calls find no bar and do nothing.
  EXPECT_EQ(bar->Bar, nullptr);
  bar->Step();  // nothing without a bar
  EXPECT_TRUE(owner_->findChildren<QProgressBar*>().isEmpty());
}

TEST_F(ProgressTest, LongRunsMoveTheBarByThousandthsOfTheirRange) {
  // Every value set costs the bar its text; a step that moves no pixel sets none.
  constexpr int kSteps = 100000;
  auto bar = TProgressBarPanel::Init(owner_, 10, 20, 200, 18, kSteps, "");
  ASSERT_NE(bar, nullptr);
  int values = 0;
  QObject::connect(bar->Bar, &QProgressBar::valueChanged, [&values] { ++values; });
  for (int i = 1; i <= kSteps; ++i) {
    bar->Step();
    // The shown value may lag the position by less than a thousandth of the range, here 100000 /
    // 1000 = 100 steps.
    ASSERT_LT(bar->Position() - bar->Bar->value(), kSteps / 1000) << i;
  }
  EXPECT_EQ(bar->Bar->value(), kSteps);
  // About one value per thousandth of the range, so 1001 changes at most.
  EXPECT_LE(values, 1001);
  bar->StepWrap();
  EXPECT_EQ(bar->Bar->value(), 0);
  bar->Done();
}

TEST_F(ProgressTest, BarPanelDocking) {
  ColorSchemeNumber = 0;
  auto docked = TProgressBarPanel::Init(owner_, 10, 20, 200, 18, 3, "");
  // An empty text leaves no tooltip.
  EXPECT_TRUE(docked->Bar->toolTip().isEmpty());
  docked->Dock(false);
  ASSERT_NE(docked->DockPanel, nullptr);
  // With scheme 0, Dock(false) makes a DockPanel 18 pixels high across the owner's bottom, 400 -
  // 18 = 382, and moves the bar into it at full width.
  EXPECT_EQ(docked->DockPanel->geometry(), QRect(0, 382, 600, 18));
  EXPECT_EQ(docked->Bar->parentWidget(), docked->DockPanel);
  EXPECT_EQ(docked->Bar->geometry(), QRect(0, 0, 600, 18));
  docked->Done();
  EXPECT_EQ(Frames(), 0);

  ColorSchemeNumber = 1;
  auto aligned = TProgressBarPanel::Init(owner_, 10, 20, 200, 18, 3, "");
  aligned->Dock(true);
  // With scheme 1, Dock(true) makes no DockPanel. It puts the bar straight on the owner's bottom
  // edge, and the bar follows a resize: 300 - 18 = 282.
  EXPECT_EQ(aligned->DockPanel, nullptr);
  EXPECT_EQ(aligned->Bar->geometry(), QRect(0, 382, 600, 18));
  owner_->resize(700, 300);
  EXPECT_EQ(aligned->Bar->geometry(), QRect(0, 282, 700, 18));

  auto still = TProgressBarPanel::Init(owner_, 10, 20, 200, 18, 3, "");
  still->Dock(false);
  // With scheme 1, Dock(false) leaves the bar at its given geometry.
  EXPECT_EQ(still->Bar->geometry(), QRect(10, 20, 200, 18));
}

// ---------------------------------------------------------------------------
// CopyFileWithProgress

class CopyFileTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "qircopyXXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    source_ = (dir_ / "ZDROJ.DAT").string();
    target_ = (dir_ / "CIL.DAT").string();
  }
  void TearDown() override {
    std::error_code ec;
    // Full permissions come first, so remove_all can delete files that tests made read-only.
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
    ProgressTest::TearDown();
  }
  static void Write(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    // Keeps the permission and special bits, 07777, and returns 0 when stat fails.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // Files of the test folder this process holds open.
  int OpenFiles() const {
    int open = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      // Each descriptor link under /proc/self/fd is read, and only targets whose path starts with
      // the test folder are counted.
      if (!ec && target.rfind(dir_.string(), 0) == 0) ++open;
    }
    return open;
  }
  static std::string Data(std::size_t size) {
    std::string data(size, '\0');
    // The repeating A to Z pattern makes a misplaced or lost block change the content.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>('A' + i % 26);
    return data;
  }

  fs::path dir_;
  std::string source_, target_;
};

// A watcher of the progress panel that the copy puts on the main window.
class tPanelWatch : public QObject {
 public:
  explicit tPanelWatch(QWidget* w) { w->installEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A QFrame child being polished counts as a panel shown. Returning false lets the event go on.
    if (event->type() == QEvent::ChildPolished &&
        qobject_cast<QFrame*>(static_cast<QChildEvent*>(event)->child()))
      ++shown;
    return false;
  }
};

TEST_F(CopyFileTest, CopiesContentAndDateStamp) {
  const std::string data = Data(5000);
  Write(source_, data);
  // 2 January 2020 3:04:06
  const std::uint32_t stamp = (40u << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 3u;
  SetFileDateStamp(source_, stamp);
  tPanelWatch watch(owner_);
  EXPECT_EQ(CopyFileWithProgress(source_, target_), 0);
  EXPECT_EQ(Read(target_), data);
  std::uint32_t copied = 0;
  GetFileDateStamp(target_, copied);
  EXPECT_EQ(copied, stamp);
  // Exactly one panel was shown during the copy, and Frames shows it was removed.
  EXPECT_EQ(watch.shown, 1);
  EXPECT_EQ(Frames(), 0);
}

TEST_F(CopyFileTest, EmptyFile) {
  Write(source_, "");
  EXPECT_EQ(CopyFileWithProgress(source_, target_), 0);
  // An empty source still yields an empty target.
  EXPECT_TRUE(fs::exists(target_));
  EXPECT_EQ(fs::file_size(target_), 0u);
}

TEST_F(CopyFileTest, AttributesOfTheSourceOnBothFiles) {
  Write(source_, "zdroj");
  Write(target_, "stary cil");
  // The source is read-only for everyone, and the existing target is readable only by its owner.
  // The copy still replaces the target, and both files end with the source's 0444.
  fs::permissions(source_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(target_, fs::perms::owner_read);
  EXPECT_EQ(CopyFileWithProgress(source_, target_), 0);
  EXPECT_EQ(Read(target_), "zdroj");
  EXPECT_EQ(Mode(source_), 0444u);
  EXPECT_EQ(Mode(target_), 0444u);
}

TEST_F(CopyFileTest, OpenFailures) {
  // A missing source gives ENOENT and creates no target.
  EXPECT_EQ(CopyFileWithProgress((dir_ / "CHYBI.DAT").string(), target_), ENOENT);
  EXPECT_FALSE(fs::exists(target_));

  Write(source_, "zdroj");
  fs::permissions(source_, fs::perms::owner_read);
  // A target in a missing folder gives ENOENT. The source's mode is back, and no descriptor or
  // panel is left.
  EXPECT_EQ(CopyFileWithProgress(source_, (dir_ / "NENI" / "CIL.DAT").string()), ENOENT);
  EXPECT_EQ(Mode(source_), 0400u);
  EXPECT_EQ(OpenFiles(), 0);
  EXPECT_EQ(Frames(), 0);
}

// Copying a file onto itself truncated it before reading: the data was lost.
TEST_F(CopyFileTest, OntoItselfKeepsTheFile) {
  Write(source_, "obsah");
  // The same file, by its own path or by another path to it, gives EBUSY and keeps its content.
  EXPECT_EQ(CopyFileWithProgress(source_, source_), EBUSY);
  EXPECT_EQ(Read(source_), "obsah");
  const std::string sameByOtherName = (dir_ / "." / "ZDROJ.DAT").string();
  EXPECT_EQ(CopyFileWithProgress(source_, sameByOtherName), EBUSY);
  EXPECT_EQ(Read(source_), "obsah");
}

// A write error in the middle of the copy escaped as an I/O error: both files
// stayed open, the attributes stayed changed, the partial target stayed on
// disk and the progress panel on the window.
TEST_F(CopyFileTest, WriteErrorMidCopyLeavesNothingBehind) {
  Write(source_, Data(10000));
  // The mode 0440 must be back on the source after the failed copy.
  fs::permissions(source_, fs::perms::owner_read | fs::perms::group_read);

  // The file-size limit fails the write after two whole blocks.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limit = old;
  // SIGXFSZ is ignored so that passing the 4096-byte limit fails the write with EFBIG instead of
  // ending the process.
  limit.rlim_cur = 4096;
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  tPanelWatch watch(owner_);
  const std::int32_t result = CopyFileWithProgress(source_, target_);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_EQ(result, EFBIG);
  // After the failure the partial target is deleted and the source gets its 0440 back. No
  // descriptor is open, and the one panel shown is gone.
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(Mode(source_), 0440u);
  EXPECT_EQ(OpenFiles(), 0);
  EXPECT_EQ(watch.shown, 1);
  EXPECT_EQ(Frames(), 0);
}

}  // namespace
}  // namespace qir
