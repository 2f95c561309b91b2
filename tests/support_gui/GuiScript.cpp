#include "tests/support_gui/GuiScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>

#include "ui/WindowPort.h"

namespace qir::test {
namespace {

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

}  // namespace qir::test
