// What the issued- and received-invoice units share: opening a file object
// for the caller, reading by a key, the walk over the lines of one invoice
// and the status mark of an invoice.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/Str.h"
#include "invoices/InvoiceFiles.h"
#include "records/Files.h"

namespace qir {

// A new object of type T opened (open and wait modes of tSoubor::Init); on
// failure the object is freed and `file` is left empty.
template <class T>
bool OpenInto(std::unique_ptr<T>& file, std::uint8_t openMode, std::uint8_t waitMode = 2) {
  file = std::make_unique<T>();
  if (file->Init(openMode, waitMode)) return true;
  file.reset();
  return false;
}

// The caller's file `given`, or else `own` opened shared; null when it
// cannot be opened.
template <class T>
tSoubor* GivenOrOpened(tSoubor* given, std::unique_ptr<T>& own) {
  if (given) return given;
  return OpenInto(own, 1) ? own.get() : nullptr;
}

// Reads the record whose key `index` is `key`; false when there is none.
inline bool FindByKey(tSoubor& file, int index, std::string_view key, void* record) {
  std::int32_t recNo = 0;
  return file.FindKey(index, recNo, key) && file.GetRec(recNo, record);
}

// Reads the invoice header of identification `ident` (key 1) as the change
// in progress has it: a header that its file object holds comes from there.
template <class Header>
bool FindHeaderByIdent(tSoubor& headers, std::string_view ident, Header& header) {
  if (const auto* file = dynamic_cast<const tInvoiceHeaderFile*>(&headers);
      file && file->RecordLength == static_cast<std::int32_t>(sizeof header))
    if (const void* held = file->HeldHeader(ident)) {
      std::memcpy(&header, held, sizeof header);
      return true;
    }
  return FindByKey(headers, 1, ident.substr(0, 15), &header);
}

// Reads the record whose key 1 is that of `keySource`.
inline bool FindByKey1(tSoubor& file, const void* keySource, void* record) {
  return FindByKey(file, 1, file.BuildKey(1, keySource).view(), record);
}

// The first line of invoice `ident` (key 1 begins with its 15 characters)
// that `wanted` accepts; false when the file is empty or has none.
template <class Line, class Wanted>
bool FirstLineOf(tSoubor& lines, std::string_view ident, Line& line, Wanted wanted) {
  // No count of the file first: it costs a walk of the whole table, and a
  // search of an empty one finds nothing anyway.
  ident = ident.substr(0, 15);
  Str key = ident;
  std::int32_t recNo = 0;
  bool found = lines.SearchKey(1, recNo, key);
  while (found && key.view().substr(0, 15) == ident) {
    if (lines.GetRec(recNo, &line) && wanted(line)) return true;
    found = lines.NextKey(1, recNo, key);
  }
  return false;
}

// The list mark of an invoice: by the export mark 1..4 "e", "k", "i", "x";
// for an advance invoice (type 2) settled (settlement mark 2) "p", and on
// the received side with mark 3 "e"; when no mark results a space, or for an
// advance invoice "z", or "n" when it is not to be offered for settlement.
inline char InvoiceStatusMark(int type, int settlement, int exportOut, bool notOffered, bool received) {
  char mark = 0;
  const bool settled = type == 2 && (settlement == 2 || (received && settlement == 3));
  if (!settled) {
    switch (exportOut) {
      case 1: mark = 'e'; break;
      case 2: mark = 'k'; break;
      case 3: mark = 'i'; break;
      case 4: mark = 'x'; break;
      default: break;
    }
  } else {
    mark = settlement == 2 ? 'p' : 'e';
  }
  if (mark != 0) return mark;
  if (type != 2) return ' ';
  return notOffered ? 'n' : 'z';
}

}  // namespace qir
