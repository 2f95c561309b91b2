/*
 * Runs two modal dialogs built on TDialogQIR. One lets the user correct a document's date and time
 * of issue: a date field bound to a local copy, plus a QTimeEdit whose time is turned back into
 * the 8-character text form. The other tells the user that a file could not be locked and asks
 * whether to retry. Both build the dialog with NewDialog, add labels and buttons, run Execute,
 * copy results out only when it returns true, and then release the dialog with FreeDialog.
 */
#include "ui/DataDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTimeEdit>
#include <algorithm>

#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Text.h"
#include "records/Files.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// A time "h:mm:ss" (or "h:mm"), spaces around allowed.
QTime TimeOfText(std::string_view text) {
  // The text is trimmed first, so surrounding blanks do not defeat either format; when neither
  // format parses, the returned QTime is invalid.
  const QString t = QStr(TrimStr(text));
  QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
  // "H:mm" is tried second, so "9:05" still gives a valid time with zero seconds.
  if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("H:mm"));
  return time;
}

QTime NowTime() {
  const tLocalDateTime now = ClockNow();
  return QTime(now.Hour, now.Minute, now.Second);
}

// A label of the dialog's width, centred both ways.
QLabel* WideLabel(TDialogQIR& d, int top, int height, std::string_view text, int pointSize) {
  auto* label = new QLabel(QStr(text), &d);
  // Spans the whole dialog width from x 0, so centring puts the text in the middle of the window
  // whatever its length.
  label->setGeometry(0, top, d.width(), height);
  label->setAlignment(Qt::AlignCenter);
  // A point size of 0 or less keeps the dialog's own font.
  if (pointSize > 0) {
    QFont f = d.font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  label->show();
  return label;
}

}  // namespace

// Kinds 1 and 7 or higher get no suffix, so the caption ends after the common prefix.
Str IssueTimeCaption(std::uint8_t kind) {
  Str caption(" Oprava okamžiku vyhotovení "_w);
  switch (kind) {
    case 0: caption += "účetního dokladu"_w; break;
    case 2: caption += "skladového dokladu"_w; break;
    case 3: caption += "faktury vydané"_w; break;
    case 4: caption += "faktury došlé"_w; break;
    case 5: caption += "pokladního dokladu"_w; break;
    case 6: caption += "dokladu - předkontace majetku"_w; break;
    default: break;
  }
  return caption;
}

str12 IssueTimeText(std::string_view timeText) {
  // Only the first 8 characters are kept, then padded on the left to 8; "9:05:00" becomes "
  // 9:05:00", while "14:30:00" already fills all 8.
  Str s = PadLeft(timeText.substr(0, std::min<std::size_t>(8, timeText.size())), 8);
  // A blank or empty time gives the fixed value " 0:00:00".
  if (TrimStr(s).empty()) return str12(" 0:00:00");
  // A blank in the second position only occurs for 6 or fewer input characters, and it is replaced
  // with '0'.
  if (s[1] == ' ') s[1] = '0';
  return str12(s);
}

bool EditIssueTime(std::uint8_t kind, std::string_view identification, std::string_view caseDate, str10& issueDate,
                   str12& issueTime) {
  TDialogQIR* d = NewDialog(0, 0, 58, 7, IssueTimeCaption(kind), "");
  if (!d) return false;
  d->InsertLabel(4, 2, "Identifikace dokladu", "");
  d->InsertLabel(30, 2, FormatDocIdentByMask(identification, "*"), "");
  d->InsertLabel(4, 3, "Datum uskutečnění\rúčetního případu"_w, "");
  // The '\r' in the caption becomes '\n', so the label breaks into two lines; its height is then
  // set to two field heights, 36 pixels.
  d->LastLabel->setText(d->LastLabel->text().replace(QLatin1Char('\r'), QLatin1Char('\n')));
  d->LastLabel->resize(d->LastLabel->width(), 2 * 18);
  d->LastLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  d->InsertLabel(30, 3, caseDate, "");

  // The field edits a copy: the caller's values change only on confirmation.
  str10 date = issueDate;
  // The field is bound to the local copy of the date. Execute's done() writes into that copy, and
  // the caller's issueDate is touched only after confirmation.
  d->InsertPrvek(4, 5, 10, 0, dtDate, "", &date, sizeof date, "Okamžik vyhotovení dokladu"_w, "");
  TPrvek* field = d->LastField;
  field->move(field->x() - 1, field->y());

  auto* picker = new QTimeEdit(d);
  picker->setObjectName(QStringLiteral("DateTimePicker"));
  picker->setDisplayFormat(QStringLiteral("H:mm:ss"));
  // The picker is placed 20 pixels past the field's right edge, on the same row and at a
  // field-like height of 21.
  picker->setGeometry(field->geometry().right() + 1 + 20, field->y(), 96, 21);
  picker->setFont(d->font());
  const QTime start = TimeOfText(std::string_view(issueTime).substr(0, std::min<std::size_t>(8, issueTime.size())));
  // The picker starts at the stored time only when ValidateDateStr returns 0 for the stored date
  // and the stored time parses; otherwise it starts at the current clock time.
  picker->setTime(ValidateDateStr(issueDate) == 0 && start.isValid() ? start : NowTime());
  picker->show();

  // Column 0 for both buttons lets InsertButtons compute their positions, and the empty captions
  // give the default O.K. and back captions.
  d->InsertButtons(0, 6, "", "", 0, 6, "", "");
  d->FocusFirstEnabled();
  const bool confirmed = d->Execute();
  if (confirmed) {
    // The picker is read before FreeDialog, because it is a child of the dialog and is deleted
    // with it.
    issueTime = IssueTimeText(TextOf(picker->time().toString(QStringLiteral("H:mm:ss"))));
    issueDate = date;
  }
  FreeDialog(d);
  return confirmed;
}

bool AskLockAllFiles(std::string_view actionText, std::string_view abortText, const QPixmap& retryGlyph,
                     tSoubor* file) {
  // Without a file object there is nothing to describe, so the answer is abort, given at once
  // without showing a dialog.
  if (!file) return false;
  TDialogQIR* d = NewDialog(0, 0, 50, 12, "ROZHODNĚTE O DALŠÍM POSTUPU"_w, "");
  if (!d) return false;
  const int width = d->width();

  auto* icon = new QLabel(d);
  icon->setObjectName(QStringLiteral("QuestionIcon"));
  icon->setPixmap(d->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setGeometry(8, 8, 32, 32);
  icon->show();

  Str action(std::string(actionText) + std::string(" je nutné uzamčít všechny potřebné soubory."_w));
  auto* actionLabel = new QLabel(QStr(action), d);
  actionLabel->setWordWrap(true);
  actionLabel->setAlignment(Qt::AlignCenter);
  // The text starts right of the 32-pixel icon and wraps within the rest of the width.
  actionLabel->setGeometry(5 * 8 - 10, 3, width - 48, 57);
  actionLabel->show();

  // Rows are 21 pixels apart with a 3-pixel offset: the description, the file name, the warning,
  // then a 95-pixel-high advice block that holds several lines.
  WideLabel(*d, 3 * 21 + 3, 18, file->Description, 0);
  WideLabel(*d, 4 * 21 + 3, 18, file->GetFileName(), 10);
  WideLabel(*d, 5 * 21 + 3, 18, UpperStrCz("nelze uzamčít !"_w), 10);
  const std::string adviceText =
      std::string("Tuto situaci většinou způsobí souběžná práce více uživatelů (síťových stanic) \n"_w) +
      std::string("v systému QIR (popř. více spuštěných modulů QIR na jednom počítači).\n\n"_w) +
      std::string("Doporučujeme situaci prověřit (případně chvíli počkat)\n"_w) +
      std::string(" a následně stisknout klávesu \"Pokusit se o nové uzamčení\"."_w);
  QLabel* advice = WideLabel(*d, 6 * 21 + 3, 95, adviceText, 0);
  QFont plain = advice->font();
  plain.setBold(false);
  advice->setFont(plain);
  advice->setToolTip(
      QStr(std::string("Pokud bude blokování pokračovat, prověřte ostatní stanice v rámci Vaší síťové instalace.\n"_w) +
           std::string("Pokud je Vaše instalace lokální, zkontrolujte, zda nemáte aktivních více modulů současně.\n"_w) +
           std::string("V případě přetrvání problému kontaktuje svého distributora QIR."_w)));

  const Str back = abortText.empty() ? Str("Přerušit\rakci"_w) : Str(abortText);
  d->InsertButtons(0, 10, "Pokusit se\ro nové uzamčení"_w, "", 0, 10, back, "");
  for (TButtonQIR* b : {d->ConfirmButton, d->BackButton}) {
    if (!b) continue;
    // The '\r' in the captions becomes '\n' so each caption shows on two lines. The tool tips that
    // InsertButtons added (with <F2> and <Esc>) are removed. The buttons are made 160×38 and moved
    // 14 pixels down.
    b->setText(b->text().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    b->setToolTip(QString());
    b->setGeometry(b->x(), b->y() + 14, 160, 38);
  }
  // The back button is right-aligned, with its right edge 32 pixels from the dialog's right edge.
  if (d->BackButton) d->BackButton->move(width - 32 - 160, d->BackButton->y());
  // Two buttons this wide would overlap at the standard column.
  if (d->ConfirmButton && d->BackButton && d->ConfirmButton->geometry().right() >= d->BackButton->x())
    d->ConfirmButton->move(std::max(0, d->BackButton->x() - 160 - 16), d->ConfirmButton->y());
  if (d->ConfirmButton) {
    // A null glyph falls back to the built-in Refresh picture.
    d->ConfirmButton->setIcon(retryGlyph.isNull() ? Picture(tPicture::Refresh) : QIcon(retryGlyph));
    d->ConfirmButton->setFocus();
  }
  // True only when Execute ends with mrOk, which the confirm button gives; every other ending
  // counts as abort.
  const bool retry = d->Execute();
  FreeDialog(d);
  return retry;
}

}  // namespace qir
