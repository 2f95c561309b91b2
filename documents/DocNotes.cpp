/*
 * Stores, loads and edits document notes: each text line of a note is one record of a notes file,
 * with a key built from identification, line number and order. LoadNoteText walks the keys of one
 * line and joins the record texts with CR LF. WriteNoteRecords splits a text with NoteLines and
 * appends one record per line, and DeleteNotesOfIdent removes the records of an identification.
 * EditNotes runs a TPoznamkyEditor whose memo holds LF lines of up to 80 typed characters and
 * gives CR LF text back through MemoText. CopyTextFile fills the memo from a text file, which is
 * POZNAMKA.TXT, the memo's last line or a name from AskFileName, read by ReadNoteTextFile.
 */
#include "documents/DocNotes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QTextBlock>
#include <algorithm>
#include <filesystem>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "shell/InstallFiles.h"
#include "shell/InstallRecs.h"
#include "shell/SuiteModules.h"
#include "ui/Fonts.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// A text file taken into a note: at most this many bytes.
constexpr std::size_t kMaxNoteFileBytes = 1 << 20;

// CopyTextFile looks this name up relative to the current directory before it tries any other
// source.
constexpr std::string_view kNoteFileName = "POZNAMKA.TXT";
constexpr std::string_view kChooseFile = "Chcete vybrat vstupní soubor ?"_w;

// Builds the key-1 string of a note record from identification, line and order alone; LoadNoteText
// passes order 0 to get the starting point of a line's records.
Str KeyOf(tSoubor& notes, std::string_view identification, std::int32_t line, std::int32_t order) {
  TNoteRecord r{};
  r.Identifikace = identification;
  r.Radek = line;
  r.Poradi = order;
  return notes.BuildKey(1, &r);
}

// Compares at most n leading characters of each string, and a string shorter than n is compared
// whole: with n 3, "AB" and "ABC" differ, while "ABC1" and "ABC2" are equal.
bool SameHead(std::string_view a, std::string_view b, std::size_t n) {
  return a.substr(0, std::min(n, a.size())) == b.substr(0, std::min(n, b.size()));
}

// Lines of a text at CR LF, LF or CR; a final line break ends the last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // A CR followed by LF is one break, because i skips the LF. For "a\r\nb\n" the result is {"a",
    // "b"}, for "a\n\nb" it is {"a", "", "b"}, and an empty text gives no lines.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A text with its lines joined by LF, as the memo holds them.
std::string MemoLines(std::string_view text) {
  // For "a\r\nb\r" the result is "a\nb": inner breaks become LF and the final break is dropped.
  std::string out;
  const auto lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// The decision after an empty or wrong file name: " A n o " opens the
// file-name dialog.
bool AskForInputFile(std::string_view first, str79& name) {
  const Str question = Str(first) + "\r\r" + kChooseFile;
  // Refusing ends with false. Otherwise the result is AskFileName's, with mustExist set, so only
  // an existing file is accepted.
  if (!AskYesNo(question, " A n o ", "<Esc>, ne zpět"_w, 1)) return false;
  return AskFileName("Vstup obsahu vybraného souboru do poznámkového bloku"_w, true, name);
}

}  // namespace

// ---------------------------------------------------------------------------
// The notes files

void LoadNoteText(tSoubor* notes, std::string_view identification, std::int32_t line, std::string& text) {
  text.clear();
  if (!notes) return;
  // The search starts at the key of order 0, and the walk stops at the first key whose first 25
  // characters differ from that start key.
  const Str wanted = KeyOf(*notes, identification, line, 0);
  Str key = wanted;
  std::int32_t recNo = 0;
  bool first = true;
  for (bool found = notes->SearchKey(1, recNo, key); found && SameHead(key, wanted, 25);
       found = notes->NextKey(1, recNo, key)) {
    TNoteRecord note{};
    // A record that can't be read ends the text with what has been joined so far.
    if (!notes->GetRec(recNo, &note)) break;
    // Records are joined with CR LF between them and none after the last, so records "x" and "y"
    // give "x\r\ny".
    if (!first) text += "\r\n";
    text += note.Popis.view();
    first = false;
  }
}

bool DeleteNotesOfIdent(tSoubor& notes, std::string_view identification) {
  // Only the first 20 characters of the identification's collation key are matched, so the records
  // of every line number and order of that identification go.
  const Str head = CollationKey(identification, 20);
  // Each pass searches again from the head instead of going on with NextKey, because the record
  // just deleted was the walk's position. The loop returns true once no key with that head is
  // left.
  for (;;) {
    Str key = head;
    std::int32_t recNo = 0;
    if (!notes.SearchKey(1, recNo, key) || !SameHead(key, head, 20)) return true;
    TNoteRecord note{};
    // A failed read or delete returns false, and the records deleted before it stay deleted.
    if (!notes.GetRec(recNo, &note) || !notes.DeleteByKey(&note)) return false;
  }
}

std::vector<str80> NoteLines(std::string_view text) {
  std::vector<str80> lines;
  // Each line of SplitLines becomes one str80, in text order.
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
  return lines;
}

bool WriteNoteRecords(tSoubor& notes, std::string_view identification, std::int32_t line,
                      std::string_view text) {
  const std::vector<str80> lines = NoteLines(text);
  // The limits are checked before any record is added, so a rejected text writes nothing. An empty
  // text has no lines and returns true without records.
  if (line < 0 || line > kMaxNoteNumber || static_cast<std::int32_t>(lines.size()) > kMaxNoteNumber)
    return false;
  std::int32_t order = 0;
  for (const str80& popis : lines) {
    TNoteRecord note{};
    note.Identifikace = identification;
    note.Radek = line;
    // Orders run 1, 2, 3 in text order, while LoadNoteText's start key uses order 0.
    note.Poradi = ++order;
    note.Typ = 1;
    note.Popis = popis;
    std::int32_t recNo = 0;
    // A failed add returns false, and the earlier lines of this note stay written.
    if (!notes.AddRec(recNo, &note)) return false;
  }
  return true;
}

bool ReadNoteTextFile(std::string_view path, std::string& text) {
  const std::string native = NativePath(path);
  // Opened without waiting, then checked on the open file: a FIFO or a
  // device is never read.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::string content;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::size_t>(st.st_size) <= kMaxNoteFileBytes;
  if (ok) {
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < content.size()) {
      const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
      // A read of 0 means the file ended early: the buffer is cut to the bytes read and the result
      // stands. A negative read fails the whole call. A file that grew after fstat is read only up
      // to its fstat size.
      if (n <= 0) ok = n == 0 ? (content.resize(done), true) : false;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  // A NUL byte rejects the content as text. The descriptor is already closed before either check.
  if (!ok || content.find('\0') != std::string::npos) return false;
  // The lines are counted by SplitLines, which NoteLines also uses, so this count is the number of
  // records WriteNoteRecords would write for the text.
  if (static_cast<std::int32_t>(SplitLines(content).size()) > kMaxNoteNumber) return false;
  // The caller's text is assigned only here, so on every failure it keeps its old value.
  text = std::move(content);
  return true;
}

// ---------------------------------------------------------------------------
// The editor

void TMemoPzn::keyPressEvent(QKeyEvent* event) {
  // A typed character on a full line is refused; longer lines that come in
  // otherwise are split on confirmation.
  const QString typed = event->text();
  // A plain character is one printable character typed without Ctrl or Alt. Shift alone still
  // counts, so capitals are limited too.
  const bool character = typed.size() == 1 && typed[0].isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // With a selection the key replaces selected text and is let through. Without one, a block of 80
  // or more characters refuses it. Pasted or inserted text is not stopped here, which is why
  // confirmation runs SplitLongLines.
  if (character && !textCursor().hasSelection() && textCursor().block().text().size() >= kLineLength) {
    event->accept();
    return;
  }
  // Alt F7 in the memo goes to the editor window that owns it. The event is accepted even when the
  // window is no TPoznamkyEditor.
  if (ShiftStateOf(event->modifiers()) == tShiftState::Alt && event->key() == Qt::Key_F7) {
    if (auto* editor = qobject_cast<TPoznamkyEditor*>(window())) editor->CopyTextFile();
    event->accept();
    return;
  }
  TMemoQIR::keyPressEvent(event);
}

TPoznamkyEditor::TPoznamkyEditor(QWidget* parent) : TDialogQIR(parent) {}

void TPoznamkyEditor::Build(const std::string& text, std::int32_t line, bool viewOnly) {
  // ViewOnly is set first because CopyTextFile and HandleEnter check it.
  ViewOnly = viewOnly;
  Str caption = viewOnly ? " Prohlížení poznámek "_w : " Editace poznámek "_w;
  if (line == 0)
    caption += "v hlavičce dokladu "_w;
  else
    caption += "řádku "_w + TrimStr(std::to_string(line)) + " ";
  Setup(0, 0, 76, 11, caption, "");
  KeyPreview = true;

  Memo = new TMemoPzn(this);
  // The memo fills the window except for 45 pixels kept at the bottom for the buttons.
  Memo->setGeometry(0, 0, width(), height() - 45);
  // Without wrapping, each memo line shows as exactly one note line.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo->setFont(RoleFont(tFontRole::DialogData));
  Memo->setAutoFillBackground(true);
  SetWindowColors(*Memo, ColorTable.InfoColor, ColorTable.InfoTextColor);
  // The CR LF text becomes LF lines, which is how the memo holds them.
  Memo->setPlainText(QStr(MemoLines(text)));
  Memo->setReadOnly(viewOnly);

  InsertButtons(2, 10, "", "", 14, 10, "", "");
  // Confirming closes the window only when no line is longer than 80. If SplitLongLines cut any
  // line, the window stays open with the split text and a message, and a second confirmation then
  // closes it with mrOk.
  ConfirmButton->OnClick = [this](TButtonQIR&) {
    if (SplitLongLines()) {
      Memo->setFocus(Qt::OtherFocusReason);
      SyncFocus();
      ShowInfoMessage("Maximální počet znaků na jednom řádku poznámky je 80."_w);
      return;
    }
    done(mrOk);
  };
  // The file-input button exists only when editing, so InputButton stays null in view-only mode
  // and the move below skips it.
  if (!viewOnly) {
    InsertButton(57, 10, 0, 1, "&Externí vstup"_w, "");
    InputButton = LastButton;
    // Longer than a bounded text: joined as a whole.
    std::string hint(Str("vložení obsahu textového souboru a to \n"_w).view());
    hint += "1. soubor - POZNAMKA.TXT (v aktuálním adresáři)\n"_w;
    hint += "2. soubor - jehož název (popř. vč.adresáře) je na posledním vloženém řádku poznámky \n"_w;
    hint += "3. soubor - k jehož vybrání budete vyzvání pokud varianty 1 a 2 budou neúspěšné <Alt F7>"_w;
    InputButton->setToolTip(QStr(hint));
    InputButton->resize(120, InputButton->height());
    InputButton->OnClick = [this](TButtonQIR&) { CopyTextFile(); };
  }
  // Sizeable with its buttons kept at the bottom; the memo follows.
  MakeFormResizable(*this);
  if (InputButton) {
    // After the form is made resizable, the button is moved 27 pixels down and anchored to the
    // right and bottom edges.
    InputButton->move(InputButton->x(), InputButton->y() + 27);
    SetAnchors(InputButton, akRight | akBottom);
  }
  SetAnchors(Memo, akLeft | akTop | akRight | akBottom);
  Memo->setFocus(Qt::OtherFocusReason);
  FocusControl = Memo;
}

std::string TPoznamkyEditor::MemoText() const {
  // The memo text goes through TextOf, then each LF is widened to CR LF, so "a\nb" becomes
  // "a\r\nb".
  std::string text = TextOf(Memo->toPlainText());
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

bool TPoznamkyEditor::SplitLongLines() {
  const QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
  QStringList out;
  bool split = false;
  for (QString line : lines) {
    // A line is cut into 80-character pieces and the rest is carried on: 170 characters become 80,
    // 80 and 10, and a line of exactly 80 stays whole.
    while (line.size() > TMemoPzn::kLineLength) {
      out << line.left(TMemoPzn::kLineLength);
      line = line.mid(TMemoPzn::kLineLength);
      split = true;
    }
    out << line;
  }
  // The memo is replaced only when something was split, so otherwise it is left as it is.
  if (split) Memo->setPlainText(out.join(QLatin1Char('\n')));
  return split;
}

void TPoznamkyEditor::CopyTextFile() {
  // View-only has no effect here, which also covers Alt F7 from keyPressEvent and KeyDownHook.
  if (ViewOnly) return;
  Memo->setFocus(Qt::OtherFocusReason);
  SyncFocus();
  // split gives at least one entry even for an empty text, so lines.back() has an element. Two or
  // more entries mean the memo holds a line break.
  const QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
  const bool empty = Memo->toPlainText().isEmpty();
  str79 name;
  std::error_code ec;
  // First source is POZNAMKA.TXT in the current directory, taken in ExpandOrProgramPath's form. An
  // error from exists goes into ec and counts as absent.
  if (std::filesystem::exists(std::string(kNoteFileName), ec)) {
    name = ExpandOrProgramPath(kNoteFileName);
  } else if (!empty) {
    // Second source is the memo's trimmed last line, used as a file name. It must expand to a
    // non-empty path that fits str79 and exists, or the user is told the file doesn't exist. A
    // blank last line goes straight to asking.
    const Str last = TrimStr(StrOf(lines.back()));
    if (!last.empty()) {
      const Str full = ExpandOrProgramPath(last);
      if (!full.empty() && full.size() <= name.capacity() && std::filesystem::exists(NativePath(full), ec)) {
        name = full;
      } else {
        ShowInfoMessage(Str("Soubor ") + kMessageLineBreak + last + kMessageLineBreak + "neexistuje.");
      }
    }
    // Third source is the file-name dialog, used when neither source gave a name. Refusing it ends
    // the copy.
    if (name.empty() && !AskForInputFile("Nebylo korektně zadáno jméno souboru pro kopii."_w, name)) return;
  } else if (!AskForInputFile("Soubor POZNAMKA.TXT pro kopii neexistuje."_w, name)) {
    return;
  }
  // Overwriting is confirmed only when the memo holds a break, meaning two or more lines. A
  // one-line memo is replaced without asking.
  if (lines.size() >= 2 &&
      !AskYesNo("Stávající obsah poznámkového pole bude přepsán."_w, "&Ano, pokračovat"_w, "&Zpět"_w, 1))
    return;
  std::string content;
  // On failure the memo is left unchanged and the error names the file.
  if (!ReadNoteTextFile(name, content)) {
    Str text = "Obsah souboru " + name + " není možné vložit do poznámkového bloku."_w;
    text += kMessageLineBreak;
    text += kMessageLineBreak;
    text += "Soubor je příliš rozsáhlý, popř. nejde o korektní textový soubor."_w;
    ShowErrorMessage(text);
    return;
  }
  // The file's lines are not cut here. Lines longer than 80 wait for SplitLongLines on
  // confirmation.
  Memo->setPlainText(QStr(MemoLines(content)));
}

void TPoznamkyEditor::KeyDownHook(QObject*, int& key, Qt::KeyboardModifiers shift) {
  // Setting key to 0 takes the key out of further handling once the copy has run.
  if (key == vkF7 && ShiftStateOf(shift) == tShiftState::Alt) {
    key = 0;
    CopyTextFile();
  }
}

bool TPoznamkyEditor::HandleEnter() {
  // Enter goes to the memo as a new line; it does not confirm.
  if (!Memo || ViewOnly) return false;
  Memo->setFocus(Qt::OtherFocusReason);
  SyncFocus();
  // The break goes in at the cursor and replaces any selection, as a typed Enter would.
  Memo->textCursor().insertText(QStringLiteral("\n"));
  return true;
}

bool EditNotes(std::string& text, double& discount, std::string_view, std::int32_t line,
               std::string_view options, bool viewOnly) {
  // The discount is 0 on every return.
  discount = 0;
  if (viewOnly && text.empty()) {
    ShowInfoMessage("Žádné poznámkové údaje nejsou evidovány."_w);
    return false;
  }
  // Any non-empty options text opens the editor; its content isn't read here.
  if (options.empty()) return false;
  TPoznamkyEditor editor;
  editor.Build(text, line, viewOnly);
  const bool confirmed = editor.Execute();
  // Cancelling, and any close of a view-only window, give false and leave the text as it was
  // passed.
  if (!confirmed || viewOnly) return false;
  text = editor.MemoText();
  return true;
}

// ---------------------------------------------------------------------------
// The file-name dialog

bool AskFileName(std::string_view title, bool mustExist, str79& name) {
  TDialogQIR* d = NewDialog(0, 0, 74, 5, title, "");
  if (!d) return false;
  // The field edits a copy, so name changes only when the dialog is accepted.
  str79 typed = name;
  d->InsertPrvek(2, 2, 79, 66, dtString, "/L66\\", &typed, sizeof typed, "soubor včetně adresáře"_w, "");
  TPrvek* field = d->LastField;
  // The button goes to the first grid column past the field's right edge, then gets exact pixel
  // geometry 4 pixels right of the field.
  d->InsertButton(static_cast<std::uint16_t>((field->geometry().right() + 8) / kGridColumn), 1, 0, 1, "...",
                  "");
  TButtonQIR* browse = d->LastButton;
  browse->setToolTip(QStr("nápověda, předplnění dle vybraného souboru"_w));
  browse->setGeometry(field->geometry().right() + 4, field->y() - 2, 24, 22);
  // With mustExist the button browses for a file; without it, for a directory.
  browse->OnClick = [field, mustExist](TButtonQIR&) {
    mustExist ? field->BrowseFile() : field->BrowseDirectory();
  };
  d->InsertButtons(2, 3, "", "", 14, 3, "", "");
  bool accepted = false;
  // The lambda captures locals by reference; they outlive it because Execute runs the dialog
  // before this function returns.
  d->ConfirmButton->OnClick = [&](TButtonQIR&) {
    const Str given = TrimStr(field->Text());
    // A blank entry gives an empty choice. Otherwise the expanded path must be non-empty and fit
    // typed's capacity.
    const Str chosen = given.empty() ? Str() : ExpandOrProgramPath(given);
    const bool fits = !chosen.empty() && chosen.size() <= typed.capacity();
    // With mustExist, a missing, empty or too long path keeps the dialog open with the field
    // focused. The message shows the expanded path, or the typed text when that expanded to
    // nothing.
    if (mustExist) {
      std::error_code ec;
      if (fits && std::filesystem::exists(NativePath(chosen), ec)) {
        field->ShowText(chosen);
        accepted = true;
        d->done(mrOk);
        return;
      }
      ShowErrorMessage(Str("Soubor ") + kMessageLineBreak + (chosen.empty() ? given : chosen) +
                       kMessageLineBreak + "neexistuje.");
      field->setFocus(Qt::OtherFocusReason);
      return;
    }
    // Without mustExist, a path that doesn't fit closes the dialog with mrBack and accepted stays
    // false.
    if (!fits) {
      ShowInfoMessage("Soubor nebyl zadán."_w);
      d->done(mrBack);
      return;
    }
    // The expanded path is put into the field before closing, so the name accepted is the full
    // path rather than the text typed.
    field->ShowText(chosen);
    accepted = true;
    d->done(mrOk);
  };
  field->setFocus(Qt::OtherFocusReason);
  d->FocusControl = field;
  d->Execute();
  if (accepted) name = typed;
  // The dialog is freed on every path after Execute, accepted or not.
  FreeDialog(d);
  return accepted;
}

}  // namespace qir
