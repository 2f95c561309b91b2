// The dialogs of the shared data helpers (records/DataHelpers.h): the
// correction of a document's moment of issue, and the decision shown when
// the files an operation needs cannot all be locked.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <string_view>

#include "base/Str.h"

class QTimeEdit;

namespace qir {

class tSoubor;
class TDialogQIR;

// Lets the user correct the date and time of issue of a document of the
// kind (0 accounting, 2 warehouse, 3 issued invoice, 4 received invoice,
// 5 cash desk, 6 asset pre-posting). The values are written back only when
// the user confirms: then the time becomes "h:mm:ss" right-aligned in 8.
bool EditIssueTime(std::uint8_t kind, std::string_view identification, std::string_view caseDate, str10& issueDate,
                   str12& issueTime);

// The dialog's caption for a document kind.
Str IssueTimeCaption(std::uint8_t kind);

// The time of issue as the dialog writes it: the time's text cut to 8 and
// right-aligned in 8; an empty one is " 0:00:00".
str12 IssueTimeText(std::string_view timeText);

// Asks whether to try locking the files again after `file` could not be
// locked. True: try again; false: abort (also without a file object, at
// once). An empty abort text gives "Přerušit\rakci".
bool AskLockAllFiles(std::string_view actionText, std::string_view abortText, const QPixmap& retryGlyph,
                     tSoubor* file);

}  // namespace qir
