/*
 * Builds the fixed-size report window from the report lines: five caption and value rows, a
 * read-only memo for the extra text, and Tisk and O.K. buttons, all placed by pixel coordinates.
 * The layout is worked out top-down once in the constructor, so the measured wrap of the file-name
 * value shifts the later rows, the memo, the window height and the buttons at the bottom. A
 * warning hides the rows and puts the memo at the top. Printing is left to the owned
 * tErrorReportPrint, which is told FormShow on a non-spontaneous show and is given the padded
 * lines on each Tisk click.
 */
#include "ui/ErrorsForm.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "base/Cp1250.h"
#include "records/Errors.h"
#include "ui/Bmp.h"
#include "ui/Fonts.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// The window size of a full report; the warning height and the empty-memo height are derived from
// these below.
constexpr int kWidth = 440;
constexpr int kHeight = 338;
constexpr int kMemoTop = 120;
constexpr int kMemoHeight = 135;

}  // namespace

TErrors_Form::TErrors_Form(const std::vector<std::string>& lines, bool warning, QWidget* parent)
    : QDialog(parent), lines_(lines), print_(std::make_unique<tErrorReportPrint>()) {
  // Pads with empty strings, or drops lines beyond the count, so every index used below exists.
  lines_.resize(kReportLineCount);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowTitle(QStr(lines_[kReportCaption]));
  setFont(RoleFont(tFontRole::Form));
  SetWindowColors(*this, ColorTable.ErrorColor, ColorTable.ErrorTextColor);

  static constexpr std::array<std::string_view, 5> kCaptions = {
      "Procedura:", "Jméno souboru:"_w, "Číslo indexu:"_w, "Klíč:"_w, "Číslo věty:"_w};
  for (std::size_t i = 0; i < 5; ++i) {
    // The rows sit at y 10, 30, 50, 70 and 90, each 18 pixels tall.
    const int top = 10 + 20 * static_cast<int>(i);
    Labels[i] = new QLabel(QStr(kCaptions[i]), this);
    Labels[i]->setGeometry(21, top, 84, 18);
    TextLabels[i] = new QLabel(QStr(lines_[kReportProcedure + i]), this);
    TextLabels[i]->setTextFormat(Qt::PlainText);
    TextLabels[i]->setFont(RoleFont(tFontRole::DialogData));
    // The value column starts at x 106 and is 440 - 106 - 8 = 326 pixels wide.
    TextLabels[i]->setGeometry(106, top, kWidth - 106 - 8, 18);
    // A label is shown only beside a value; warnings show none.
    Labels[i]->setVisible(!warning && !lines_[kReportProcedure + i].empty());
    TextLabels[i]->setVisible(!warning);
  }
  TextLabels[1]->setWordWrap(true);
  TextLabels[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A long file name wraps: its label takes the lines it needs, and the rows
  // and the memo below move down by as much.
  int wrapped = 0;
  if (!warning) {
    QLabel& file = *TextLabels[1];
    // The wrap is measured at the label's fixed width. For example, a file name needing 36 pixels
    // against 18 gives wrapped 18, so rows 2 to 4 drop by 18, the memo top becomes 138 and the
    // window 356 tall.
    wrapped = std::max(0, file.heightForWidth(file.width()) - file.height());
    file.resize(file.width(), file.height() + wrapped);
    for (std::size_t i = 2; i < 5; ++i) {
      Labels[i]->move(Labels[i]->x(), Labels[i]->y() + wrapped);
      TextLabels[i]->move(TextLabels[i]->x(), TextLabels[i]->y() + wrapped);
    }
  }

  Memo1 = new QPlainTextEdit(QStr(lines_[kReportExtra]), this);
  Memo1->setReadOnly(true);
  QPalette memo = Memo1->palette();
  memo.setColor(QPalette::Base, warning ? ColorTable.InfoColor : ColorTable.ListColor);
  memo.setColor(QPalette::Text, warning ? ColorTable.InfoTextColor : ColorTable.ListTextColor);
  Memo1->setPalette(memo);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  int height = kHeight + wrapped;
  if (warning) {
    Memo1->setGeometry(7, 3, 411, kMemoHeight);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The memo moves to y 3 and the window loses 117 pixels: 338 - 117 = 221.
    height -= kMemoTop - 3;
  } else {
    Memo1->setGeometry(7, kMemoTop + wrapped, 411, kMemoHeight);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With no extra text the memo is hidden and its 135 pixels removed, giving 203 plus any wrap.
    if (lines_[kReportExtra].empty()) {
      Memo1->hide();
      height -= kMemoHeight;
    }
  }
  // The computed size is fixed, so the user cannot resize the layout.
  setFixedSize(kWidth, height);

  BitBtn_Tisk = new QPushButton(QStringLiteral("Tisk"), this);
  BitBtn_Tisk->setToolTip(
      QStr("zobrazení obsahu okna v \"poznámkovém bloku\" s možností následného tisku"_w));
  // Both buttons sit 40 pixels above the bottom; O.K. is right-aligned at x 440 - 97 = 343.
  BitBtn_Tisk->setGeometry(7, height - 40, 90, 28);
  BitBtn_Tisk->setPalette(QApplication::palette());
  BitBtn_Tisk->setAutoDefault(false);
  BitBtn_Tisk->setIcon(Picture(tPicture::Print));
  connect(BitBtn_Tisk, &QPushButton::clicked, this, [this] { BitBtn_TiskClick(); });

  BitBtn_OK = new QPushButton(QStringLiteral("O.K."), this);
  BitBtn_OK->setToolTip(QStr("odchod s ukončením programu"_w));
  BitBtn_OK->setGeometry(kWidth - 97, height - 40, 90, 28);
  BitBtn_OK->setPalette(QApplication::palette());
  BitBtn_OK->setDefault(true);
  BitBtn_OK->setIcon(Picture(tPicture::Confirm));
  // Closes the dialog with result 1.
  connect(BitBtn_OK, &QPushButton::clicked, this, [this] { done(1); });

  // Centres the window on the main form's frame when there is one.
  if (QWidget* main = MainForm())
    move(main->frameGeometry().center() - QPoint(width() / 2, this->height() / 2));
}

TErrors_Form::~TErrors_Form() = default;  // the print state erases its report file

void TErrors_Form::showEvent(QShowEvent* event) {
  // A window restored by the window system is not shown anew: it keeps its
  // report, to be erased with it.
  if (!event->spontaneous()) print_->FormShow();
  QDialog::showEvent(event);
}

void TErrors_Form::BitBtn_TiskClick() { print_->BitBtn_TiskClick(lines_); }

std::string TErrors_Form::ReportFileName() const { return print_->FileName().str(); }

}  // namespace qir
