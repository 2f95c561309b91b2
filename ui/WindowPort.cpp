/*
 * Connects the abstract tUiPort of the lower layers to Qt windows. tWindowPort forwards each port
 * call to the matching window: messages, decisions, the file-busy wait, the error-report form for
 * fatal reports and data warnings, and the notice dialog built here on a grid of 8 by 21 pixel
 * cells. A single static instance serves both InstallWindowPort, which registers it through
 * SetUiPort, and WindowPort, which only returns it.
 */
#include "ui/WindowPort.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "ui/Bmp.h"
#include "ui/ErrorsForm.h"
#include "ui/Fonts.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/WaitMess.h"

namespace qir {
namespace {

// Positions of a dialog on the grid of code-built dialogs.
constexpr int kGridColumn = 8;
constexpr int kGridRow = 21;

// Columns and rows count from 1: column 4 starts at x 24, column 15 at x 112, and row 2 at y 21.
int GridX(int column) { return (column - 1) * kGridColumn; }
int GridY(int row) { return (row - 1) * kGridRow; }

// The notice dialog: rows of caption and value, an explanation under them and
// an O.K. button (the record-lock failure of the record layer).
void RunNoticeDialog(std::string_view title, const std::vector<tUiPort::tNoticeRow>& rows,
                     std::string_view explanation) {
  TMessageForm dialog;
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog.setWindowTitle(QStr(title));
  dialog.setFont(RoleFont(tFontRole::Message));
  SetWindowColors(dialog, ColorTable.DialogColor, ColorTable.DialogTextColor);

  // 60 columns make the dialog 480 pixels wide; captions span x 24 to 112, and values run from 112
  // to 8 pixels short of the edge, which is 360 pixels.
  const int width = 60 * kGridColumn;
  int row = 2;
  for (const auto& line : rows) {
    // A row without a caption still takes its line, so a value can continue under the caption
    // above it.
    if (!line.caption.empty()) {
      auto* caption = new QLabel(QStr(line.caption), &dialog);
      caption->setFont(RoleFont(tFontRole::Form));
      caption->setGeometry(GridX(4), GridY(row), GridX(15) - GridX(4), 18);
    }
    auto* value = new QLabel(QStr(line.value), &dialog);
    value->setTextFormat(Qt::PlainText);
    value->setGeometry(GridX(15), GridY(row), width - GridX(15) - 8, 18);
    ++row;
  }
  std::string text(explanation);
  // Carriage returns separate the explanation's lines, while a plain-text QLabel breaks only on
  // newline.
  std::replace(text.begin(), text.end(), '\r', '\n');
  auto* note = new QLabel(QStr(text), &dialog);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignCenter);
  SetWindowColors(*note, ColorTable.InfoColor, ColorTable.InfoTextColor);
  // 160 pixels at least, and never fewer than the wrapped text needs: a
  // clipped explanation would lose its first and last lines.
  const int noteWidth = width - 2 * GridX(4);
  note->setGeometry(GridX(4), GridY(row), noteWidth, std::max(160, note->heightForWidth(noteWidth)));

  // At least 14 rows, 294 pixels, tall; a longer explanation adds 44 pixels below it for the
  // button.
  const int height = std::max(14 * kGridRow, note->geometry().bottom() + 44);
  dialog.setFixedSize(width, height);
  auto* ok = new TKlep(QStringLiteral("O.K."), mrOk, &dialog);
  ok->setIcon(Picture(tPicture::Confirm));
  // The application palette keeps the button from taking on the dialog's colours.
  ok->setPalette(QApplication::palette());
  // A 90 by 26 button placed 92 pixels from the right edge and 34 from the bottom.
  ok->setGeometry(width - 98 + 6, height - 40 + 6, 90, 26);
  ok->setFocus();
  if (QWidget* main = MainForm()) dialog.move(main->frameGeometry().center() - QPoint(width / 2, height / 2));
  RunModal(dialog);
  ProcessMessages();
}

class tWindowPort final : public tUiPort {
 public:
  int ShowMessage(MessageKind kind, std::string_view text, std::string_view second) override {
    return ShowMessageWindow(static_cast<std::uint8_t>(kind), text, second);
  }

  int AskDecision(std::string_view text, const std::vector<std::string>& answers,
                  int defaultAnswer) override {
    // The views refer to the caller's strings, which outlive this call.
    std::vector<std::string_view> views(answers.begin(), answers.end());
    return qir::AskDecision(text, std::span<const std::string_view>(views), defaultAnswer);
  }

  bool WaitForFileAccess(std::string_view waitText, std::string_view fileLine, bool breakable) override {
    return qir::WaitForFileAccess(waitText, fileLine, breakable);
  }

  void ShowFatalReport(const std::vector<std::string>& lines) override { ShowReport(lines, false); }
  void ShowDataWarning(const std::vector<std::string>& lines) override { ShowReport(lines, true); }

  void ShowNotice(std::string_view title, const std::vector<tNoticeRow>& rows,
                  std::string_view explanation) override {
    RunNoticeDialog(title, rows, explanation);
  }

  // std::exit runs static destructors and atexit handlers but does not unwind the stack.
  [[noreturn]] void Terminate(int exitCode) override { std::exit(exitCode); }

 private:
  static void ShowReport(const std::vector<std::string>& lines, bool warning) {
    {
      // The inner block destroys the form before ProcessMessages, so its window is gone when
      // pending events are handled.
      TErrors_Form form(lines, warning);
      RunModal(form);
    }
    ProcessMessages();
  }
};

tWindowPort& ThePort() {
  // Built on first use and shared by InstallWindowPort and WindowPort.
  static tWindowPort port;
  return port;
}

}  // namespace

tUiPort* InstallWindowPort() { return SetUiPort(&ThePort()); }

tUiPort& WindowPort() { return ThePort(); }

}  // namespace qir
