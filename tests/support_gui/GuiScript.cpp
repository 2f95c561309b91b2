#include "tests/support_gui/GuiScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <cstdint>
#include <filesystem>
#include <set>

#include "ui/WindowPort.h"

namespace qir::test {
namespace {

bool WaitUntilPainted(const QWidget& window, QImage& shown, int limitMs);

using Clock = std::chrono::steady_clock;

QString Normalized(const QString& text) {
  static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
  return QString(text).replace(kSpaces, QStringLiteral(" ")).trimmed();
}

std::vector<QString> TextsOf(const QWidget& window) {
  std::vector<QString> texts{window.windowTitle()};
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (label->isVisibleTo(&window)) texts.push_back(label->text());
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->isVisibleTo(&window)) texts.push_back(button->text());
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>())
    if (edit->isVisibleTo(&window)) texts.push_back(edit->text());
  for (const QPlainTextEdit* edit : window.findChildren<QPlainTextEdit*>())
    if (edit->isVisibleTo(&window)) texts.push_back(edit->toPlainText());
  for (const QTextEdit* edit : window.findChildren<QTextEdit*>())
    if (edit->isVisibleTo(&window)) texts.push_back(edit->toPlainText());
  return texts;
}

QString ButtonCaption(const QAbstractButton& button) {
  return QString(button.text()).remove(QLatin1Char('&')).trimmed();
}

// The control that gets the keys of a window.
QWidget* KeyTarget(QDialog& window) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == &window) return focus;
  if (QWidget* child = window.focusWidget()) return child;
  return &window;
}

}  // namespace

tRealWindows::tRealWindows() : previous_(InstallWindowPort()) {}
tRealWindows::~tRealWindows() { SetUiPort(previous_); }

namespace {

class tUnscriptedGuard final : public tModalObserver {
 public:
  void ModalOpened(QDialog& dialog) override {
    ADD_FAILURE() << "a modal window opened with no script to answer it: " << DescribeWindow(dialog);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
  }
  void ModalClosed(QDialog&, int) override {}
};

}  // namespace

void FailUnscriptedWindows() {
  static tUnscriptedGuard guard;
  SetModalObserver(&guard);
}

std::string DescribeWindow(const QWidget& window) {
  std::string out = "\"" + window.windowTitle().toStdString() + "\"";
  const auto texts = TextsOf(window);
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const QString text = Normalized(texts[i]);
    if (!text.isEmpty()) out += " | " + text.toStdString();
  }
  return out;
}

std::string TestOutputDir() {
  std::filesystem::path dir(QIR_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(dir);
  return dir.string();
}

tGuiScript::tGuiScript(std::chrono::milliseconds idleLimit)
    : idleLimit_(idleLimit), lastProgress_(Clock::now()), previous_(SetModalObserver(this)) {
  Schedule();
}

// Every tick is a timer of its own: Qt does not fire a timer again inside a
// nested loop started from its own timeout, and steps start nested windows.
void tGuiScript::Schedule() {
  QTimer::singleShot(2, &context_, [this] { Tick(); });
}

tGuiScript::~tGuiScript() {
  SetModalObserver(previous_);
  if (failed_ || steps_.empty()) return;
  std::string left;
  for (const auto& step : steps_) left += "\n  " + step.what;
  ADD_FAILURE() << "steps never taken (no window was open for them):" << left;
}

tGuiScript& tGuiScript::Add(std::string what, std::function<bool(QDialog&, std::string&)> act) {
  steps_.push_back({std::move(what), std::move(act)});
  return *this;
}

tGuiScript& tGuiScript::Expect(std::string_view text) {
  const QString wanted = Normalized(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return Add("expect \"" + std::string(text) + "\"", [wanted](QDialog& window, std::string& why) {
    for (const QString& shown : TextsOf(window))
      if (Normalized(shown).contains(wanted)) return true;
    why = "the window on top does not show it";
    return false;
  });
}

tGuiScript& tGuiScript::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return Add(
      "key " + QKeySequence(static_cast<int>(key) | static_cast<int>(modifiers)).toString().toStdString(),
      [key, modifiers](QDialog& window, std::string&) {
        QTest::keyClick(KeyTarget(window), key, modifiers);
        return true;
      });
}

tGuiScript& tGuiScript::Type(std::string_view text) {
  const QString typed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return Add("type \"" + std::string(text) + "\"", [typed](QDialog& window, std::string&) {
    QWidget* target = KeyTarget(window);
    for (const QChar c : typed) {
      // QTest knows the keys of ASCII only; other letters come as text.
      if (c.unicode() < 128)
        QTest::keyClick(target, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    return true;
  });
}

tGuiScript& tGuiScript::Click(std::string_view caption) {
  const QString wanted = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())).trimmed();
  return Add("click \"" + std::string(caption) + "\"", [wanted](QDialog& window, std::string& why) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      if (ButtonCaption(*button) != wanted || !button->isVisibleTo(&window)) continue;
      if (!button->isEnabled()) {
        why = "the button is disabled";
        return false;
      }
      button->click();
      return true;
    }
    why = "no such button";
    return false;
  });
}

tGuiScript& tGuiScript::Close() {
  return Add("close the window", [](QDialog& window, std::string&) {
    window.close();
    return true;
  });
}

tGuiScript& tGuiScript::Painted(std::string name) {
  return Add("painted on the X server", [name](QDialog& window, std::string& why) {
    QImage shown;
    const bool painted = WaitUntilPainted(window, shown, 10000);
    shown.save(QString::fromStdString(TestOutputDir() + "/" + name + ".png"));
    if (!painted) why = "the screen does not show what the window draws: not painted";
    return painted;
  });
}

tGuiScript& tGuiScript::Inspect(std::function<void(QDialog&)> look) {
  return Add("inspect", [look = std::move(look)](QDialog& window, std::string&) {
    look(window);
    return true;
  });
}

void tGuiScript::ModalOpened(QDialog& dialog) {
  opened_.push_back(dialog.windowTitle().toStdString());
  lastProgress_ = Clock::now();
}

void tGuiScript::ModalClosed(QDialog&, int result) {
  results_.push_back(result);
  lastProgress_ = Clock::now();
}

void tGuiScript::Fail(const std::string& message, QDialog* window) {
  ADD_FAILURE() << message << (window ? "\n  window on top: " + DescribeWindow(*window) : std::string());
  failed_ = true;
}

void tGuiScript::Tick() {
  Schedule();
  const auto& stack = ModalWindows();
  if (stack.empty()) return;
  const std::size_t depth = stack.size();
  QDialog* top = stack.back();
  // A closing window is hidden before its loop ends; a step still running
  // waits for its own nested windows.
  if (!top->isVisible() || busy_.count(depth)) return;
  if (failed_) {
    top->reject();
    return;
  }
  const bool idle = Clock::now() - lastProgress_ > idleLimit_;
  if (steps_.empty()) {
    if (idle) Fail("a modal window stayed open with no step left for it", top);
    return;
  }
  // Focus and keys follow the active window, as they do for a user; on a
  // loaded machine the activation of a new window lags behind its loop, so
  // the step waits for it (asking again now and then, in case another
  // window took it meanwhile).
  if (QApplication::activeWindow() != top) {
    if (activating_ != top || ++ticksAwaitingActivation_ % 50 == 0) top->activateWindow();
    activating_ = top;
    if (idle) Fail("the window on top never became active", top);
    return;
  }
  activating_ = nullptr;
  ticksAwaitingActivation_ = 0;
  tStep step = std::move(steps_.front());
  steps_.pop_front();
  busy_.insert(depth);
  QPointer<QDialog> window(top);
  std::string why;
  const bool ok = step.act(*top, why);
  busy_.erase(depth);
  lastProgress_ = Clock::now();
  if (!ok) Fail("step " + step.what + ": " + why, window.data());
}

namespace {

// Controls whose parts Qt lays out itself.
bool IsComposite(const QWidget& w) {
  return qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w) ||
         qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QTabBar*>(&w) ||
         qobject_cast<const QCalendarWidget*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
         qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QMenuBar*>(&w) ||
         qobject_cast<const QStatusBar*>(&w) || qobject_cast<const QToolBar*>(&w) ||
         qobject_cast<const QProgressBar*>(&w);
}

std::string Name(const QWidget& w) {
  std::string name = w.metaObject()->className();
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(&w))
    text = b->text();
  else if (auto* l = qobject_cast<const QLabel*>(&w))
    text = l->text();
  else if (auto* e = qobject_cast<const QLineEdit*>(&w))
    text = e->text();
  if (!w.objectName().isEmpty() && !w.objectName().startsWith(QLatin1String("qt_")))
    name += " " + w.objectName().toStdString();
  text = text.simplified();
  if (!text.isEmpty()) name += " \"" + text.left(30).toStdString() + "\"";
  return name;
}

std::string Rect(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// What a control shows, in its parent's coordinates: a label its text or
// picture (its box is often wider than its caption), anything else its box.
// Empty for a label that shows nothing.
QRect Shown(const QWidget& w) {
  auto* label = qobject_cast<const QLabel*>(&w);
  if (!label) return w.geometry();
  const QRect box = label->contentsRect();
  QRect drawn;
  if (!label->pixmap().isNull()) {
    drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                label->pixmap().deviceIndependentSize().toSize(), box);
  } else if (!label->text().isEmpty()) {
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    QString text = label->text();
    if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(text)) return w.geometry();
    text.remove(QLatin1Char('&'));
    drawn = label->fontMetrics().boundingRect(box, flags, text);
  }
  return drawn.isEmpty() ? QRect() : drawn.intersected(box).translated(w.pos());
}

// A panel, bevel or group frame behind other controls: standing in it, they
// stand on it, not over it.
bool IsBackdrop(const QWidget& w) {
  return qobject_cast<const QFrame*>(&w) && !qobject_cast<const QLabel*>(&w) &&
         !qobject_cast<const QAbstractScrollArea*>(&w) && w.focusPolicy() == Qt::NoFocus;
}

// The children of `parent` that stand in it (shown, not windows, not the
// size grip of the window's corner), as the user sees them.
std::vector<QWidget*> Controls(const QWidget& parent) {
  std::vector<QWidget*> controls;
  for (QObject* o : parent.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && !w->isWindow() && !w->isHidden() && !qobject_cast<QSizeGrip*>(w) && !Shown(*w).isEmpty())
      controls.push_back(w);
  }
  return controls;
}

bool Overlap(const QWidget& a, const QWidget& b) {
  const QRect ra = Shown(a), rb = Shown(b);
  if (!ra.intersects(rb)) return false;
  return !(IsBackdrop(a) && ra.contains(rb)) && !(IsBackdrop(b) && rb.contains(ra));
}

// `room`: the size `parent` is shown at (a page not shown yet has not been
// given its size).
void LookAt(const QWidget& parent, QSize room, const QWidget& window, std::vector<std::string>& faults) {
  // The pages of tabs and stacks one by one, each at the size of the stack.
  const QStackedWidget* stack = qobject_cast<const QStackedWidget*>(&parent);
  if (auto* tabs = qobject_cast<const QTabWidget*>(&parent)) stack = tabs->findChild<QStackedWidget*>();
  if (stack) {
    for (int i = 0; i < stack->count(); ++i)
      if (QWidget* page = stack->widget(i)) LookAt(*page, stack->size(), window, faults);
    return;
  }
  if (&parent != &window && IsComposite(parent)) return;
  const std::vector<QWidget*> controls = Controls(parent);
  const QRect inside(QPoint(0, 0), room);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QWidget& c = *controls[i];
    if (!inside.contains(Shown(c)))
      faults.push_back(Name(c) + " at " + Rect(Shown(c)) + " runs past " + Name(parent) + " (" +
                       std::to_string(room.width()) + "x" + std::to_string(room.height()) + ")");
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      if (Overlap(c, *controls[j]))
        faults.push_back(Name(c) + " at " + Rect(Shown(c)) + " overlaps " + Name(*controls[j]) + " at " +
                         Rect(Shown(*controls[j])));
    LookAt(c, c.size(), window, faults);
  }
}

void CollectButtons(const QWidget& parent, std::vector<const QAbstractButton*>& buttons) {
  for (QObject* o : parent.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || w->isHidden()) continue;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) buttons.push_back(b);
    if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (QWidget* page = tabs->widget(i)) CollectButtons(*page, buttons);
      continue;
    }
    CollectButtons(*w, buttons);
  }
}

}  // namespace

std::vector<std::string> LayoutFaults(const QWidget& window) {
  std::vector<std::string> faults;
  LookAt(window, window.size(), window, faults);
  return faults;
}

std::vector<std::string> ShortButtonCaptions(const QWidget& window, const std::set<std::string>& allowed) {
  std::vector<const QAbstractButton*> buttons;
  CollectButtons(window, buttons);
  std::vector<std::string> shown;
  for (const QAbstractButton* b : buttons) {
    const QString caption = QString(b->text()).remove(QLatin1Char('&')).trimmed();
    if (caption.isEmpty() || caption.size() > 3) continue;
    if (!allowed.count(caption.toStdString()))
      shown.push_back(caption.toStdString() + " (" + b->toolTip().toStdString() + ")");
  }
  return shown;
}

namespace {

void Skip(const std::string& why) { GTEST_SKIP() << why; }

// Names the file in which Xvfb keeps its screen, for the run under it.
constexpr const char* kScreenFileVariable = "QIR_TEST_XVFB_SCREEN";

// The rectangle of a screen kept as an XWD dump (Xvfb -fbdir): the header's
// fields are 32-bit big-endian numbers; the pixels, 24 or 32 bits each,
// follow the colour map.
QImage ScreenFilePixels(const QString& path, const QRect& rect) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  const QByteArray data = file.readAll();
  const auto field = [&data](int n) -> std::uint32_t {
    if (data.size() < 4 * (n + 1)) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData()) + 4 * n;
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
  };
  const std::uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
  const int bytes = static_cast<int>(bitsPerPixel / 8);
  if ((bytes != 3 && bytes != 4) || width == 0 || height == 0 || bytesPerLine < width * bytes)
    return QImage();
  const qsizetype start = qsizetype(headerSize) + qsizetype(colours) * 12;
  if (data.size() < start + qsizetype(bytesPerLine) * height) return QImage();
  const QRect area = rect.intersected(QRect(0, 0, static_cast<int>(width), static_cast<int>(height)));
  QImage pixels(rect.size(), QImage::Format_RGB32);
  pixels.fill(Qt::black);
  const auto* base = reinterpret_cast<const unsigned char*>(data.constData()) + start;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const unsigned char* line = base + qsizetype(bytesPerLine) * y;
    for (int x = area.left(); x <= area.right(); ++x) {
      const unsigned char* p = line + qsizetype(bytes) * x;
      // Least significant byte first: blue, green, red; else the other way.
      const QRgb rgb =
          byteOrder == 0 ? qRgb(p[2], p[1], p[0]) : qRgb(p[bytes - 3], p[bytes - 2], p[bytes - 1]);
      pixels.setPixel(x - rect.left(), y - rect.top(), rgb);
    }
  }
  return pixels;
}

}  // namespace

bool OnXServer() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return true;
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfbRun.isEmpty()) {
    Skip("xvfb-run is not installed (Debian package xvfb): the windows are not looked at on an X server");
    return false;
  }
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter =
      QStringLiteral("--gtest_filter=%1.%2")
          .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Xvfb keeps its screen in a file there: what the screen shows, read
  // without asking the server (see ScreenPixels).
  QTemporaryDir screenDir;
  if (!screenDir.isValid()) {
    Skip("no folder for the screen of Xvfb: " + screenDir.errorString().toStdString());
    return false;
  }
  env.insert(QString::fromLatin1(kScreenFileVariable), screenDir.filePath(QStringLiteral("Xvfb_screen0")));
  // On xcb Qt talks to the session bus; libdbus keeps a buffer to the end,
  // which the leak check of a sanitizer build would take for the test's.
  const QString leaks = screenDir.filePath(QStringLiteral("leaks.supp"));
  QFile suppressions(leaks);
  if (suppressions.open(QIODevice::WriteOnly)) suppressions.write("leak:libdbus-1.so\n");
  suppressions.close();
  const QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
  env.insert(QStringLiteral("LSAN_OPTIONS"), (lsan.isEmpty() ? QString() : lsan + QLatin1Char(':')) +
                                                 QStringLiteral("suppressions=") + leaks);
  QString output;
  // Tests running side by side may pick the same free display; the one
  // that lost tries again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                        QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp -fbdir ") + screenDir.path(),
                        QCoreApplication::applicationFilePath(), filter});
    if (!run.waitForStarted(10000)) {
      Skip("xvfb-run cannot be started: " + run.errorString().toStdString());
      return false;
    }
    // Within the time limit of the test that waits here.
    if (!run.waitForFinished(100000)) {
      run.kill();
      run.waitForFinished();
      ADD_FAILURE() << "the run on Xvfb did not end:\n" << run.readAll().toStdString();
      return false;
    }
    output = QString::fromLocal8Bit(run.readAll());
    const bool serverFailed = output.contains(QLatin1String("Xvfb failed to start")) ||
                              output.contains(QLatin1String("could not connect to display"));
    if (!serverFailed) {
      if (output.contains(QLatin1String("[  SKIPPED ]")))
        Skip("skipped on Xvfb:\n" + output.toStdString());
      else if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 ||
               !output.contains(QLatin1String("[  PASSED  ] 1 test")))
        ADD_FAILURE() << "on Xvfb:\n" << output.toStdString();
      return false;
    }
  }
  Skip("Xvfb cannot start here, so the windows are not looked at on an X server:\n" + output.toStdString());
  return false;
}

QImage ScreenPixels(const QRect& rect) {
  const QByteArray screenFile = qgetenv(kScreenFileVariable);
  if (!screenFile.isEmpty()) return ScreenFilePixels(QString::fromLocal8Bit(screenFile), rect);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QImage();
  // Window 0 is the root window: what the server shows, whichever window
  // stands there.
  return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

namespace {

// Waits (letting events run) until the X server shows the widget's window
// painted. False after `limitMs`; the last pixels in `shown`.
bool WaitUntilPainted(const QWidget& window, QImage& shown, int limitMs) {
  const QWidget& top = *window.window();
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QRect area(top.mapToGlobal(QPoint(0, 0)), top.size());
    shown = ScreenPixels(area);
    // What the window draws, against what the screen shows in its place; a
    // blinking caret may differ.
    const QImage drawn = const_cast<QWidget&>(top).grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() == drawn.size() && !shown.isNull()) {
      const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
      qint64 same = 0;
      for (int y = 0; y < screen.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
          same += qRed(a[x]) == qRed(b[x]) && qGreen(a[x]) == qGreen(b[x]) && qBlue(a[x]) == qBlue(b[x]);
      }
      if (same * 100 >= qint64(screen.width()) * screen.height() * 98) return true;
    }
    if (clock.elapsed() > limitMs) return false;
    QTest::qWait(50);
  }
}

}  // namespace

}  // namespace qir::test
