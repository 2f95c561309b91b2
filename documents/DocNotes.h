// Document notes: the notes files by kind, finding, reading and deleting the
// notes of a document or line, the notes editor and its file-name dialog.
//
// A note is one or more text lines of up to 80 characters, stored one per
// record of a notes file (records/NoteRecords) under the identification of
// the document and the line number (0 the header). Each module keeps its
// notes in a file of its own kind (reports/NotesFiles: OpenNotesFile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "records/NoteRecords.h"
#include "reports/NotesFiles.h"
#include "shell/InstallRecs.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"

namespace qir {


// The note of a line: its lines in order joined by CR LF; empty without a
// file.
void LoadNoteText(tSoubor* notes, std::string_view identification, std::int32_t line, std::string& text);
// Deletes every note record of the identification (every line); false when a
// deletion failed.
bool DeleteNotesOfIdent(tSoubor& notes, std::string_view identification);

// The text lines of a note as they are stored: split at line breaks (CR LF,
// LF or CR), each cut to 80 characters.
std::vector<str80> NoteLines(std::string_view text);
// Appends the records of one note (line, orders from 1, Typ 1); false when a
// write failed.
bool WriteNoteRecords(tSoubor& notes, std::string_view identification, std::int32_t line,
                      std::string_view text);

// The notes editor: true when the user confirmed, with the new text (lines
// joined by CR LF). The discount is set to 0. An empty options text, or
// view-only with an empty text (after "Žádné poznámkové údaje nejsou
// evidovány."), give false without a window.
bool EditNotes(std::string& text, double& discount, std::string_view kindTag, std::int32_t line,
               std::string_view options, bool viewOnly);

// The file-name dialog of the notes editor's text copy.
bool AskFileName(std::string_view title, bool mustExist, str79& name);

// The memo of the notes editor: at most 80 characters are typed on a line.
class TMemoPzn : public TMemoQIR {
  Q_OBJECT
 public:
  using TMemoQIR::TMemoQIR;
  static constexpr int kLineLength = 80;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TPoznamkyEditor : public TDialogQIR {
  Q_OBJECT
 public:
  explicit TPoznamkyEditor(QWidget* parent = nullptr);

  // Builds the window for the text.
  void Build(const std::string& text, std::int32_t line, bool viewOnly);
  // Splits the lines longer than 80 characters; true when any was split.
  bool SplitLongLines();
  // Alt F7 and "&Externí vstup": the memo takes the content of a text file.
  void CopyTextFile();
  // The memo's text, lines joined by CR LF (windows-1250).
  std::string MemoText() const;

  TMemoPzn* Memo = nullptr;
  TButtonQIR* InputButton = nullptr;
  bool ViewOnly = false;

  bool HandleEnter() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
};

// A text file's content for a note: false (with the memo left alone) for a
// path that is no regular file, cannot be read, is longer than a note holds,
// holds NUL bytes or more lines than the notes key numbers.
bool ReadNoteTextFile(std::string_view path, std::string& text);

}  // namespace qir
