// Page buffers of the view lists over invoice files: one record and one
// record number per row, filled from the list's current record.
#pragma once

#include <new>
#include <vector>

#include "base/Cp1250.h"
#include "base/UiPort.h"
#include "records/Files.h"
#include "ui/QtText.h"
#include "ui/a_Browse.h"

namespace qir {

// (rows + 1) records and record numbers; false after the message.
template <class Rec>
bool SizeListBuffers(TBrowser& list, std::vector<Rec>& records) {
  try {
    records.assign(static_cast<std::size_t>(list.BufferRows) + 1, Rec{});
    list.BufferOfHash.assign(static_cast<std::size_t>(list.BufferRows) + 1, 0);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(Str("Problém při inicializaci bufferu údajů.\r\r"_w) + StrOf(list.windowTitle()));
    return false;
  }
  return true;
}

// The walk's current record into row n of the page buffer.
template <class Rec>
void LoadListRecord(TBrowser& list, std::vector<Rec>& records, int n) {
  list.DataFile->GetRec(list.CurrentRecNo, &records[static_cast<std::size_t>(n)]);
  list.BufferOfHash[static_cast<std::size_t>(n)] = list.CurrentRecNo;
}

template <class Rec>
void CopyListRow(TBrowser& list, std::vector<Rec>& records, int from, int to) {
  records[static_cast<std::size_t>(to)] = records[static_cast<std::size_t>(from)];
  list.BufferOfHash[static_cast<std::size_t>(to)] = list.BufferOfHash[static_cast<std::size_t>(from)];
}

}  // namespace qir
