// The lines of one invoice of either side, for viewing: the lines of the
// side's lines file whose key begins with the invoice's identification and
// whose posting line kind is 1, in line order. Writes nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/Cp1250.h"
#include "base/Str.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "invoices/InvoiceRoles.h"
#include "invoices/ListBuffers.h"
#include "records/InvoiceRecords.h"
#include "ui/a_Browse.h"

namespace qir {

// The posting part of a line of either side.
inline const tPostingLineGroup& PostingOf(const TIssuedInvoiceLineRec& line) { return line.UR; }
inline const tPostingLineGroup& PostingOf(const TReceivedInvoiceLineRec& line) { return line.VETA_UR; }

template <class Role>
class tInvoiceLinesOf : public TBrowser {
 public:
  using Line = typename Role::Line;
  // The line text of a record.
  using tLineText = Str (*)(const Line& line);

  // `openError`: the message when the lines file cannot be opened.
  tInvoiceLinesOf(std::string_view ident, std::string_view openError, tLineText lineText, QWidget* parent)
      : TBrowser(parent), InvoiceIdent(ident), openError_(openError), lineText_(lineText) {}

  bool OpenFile() override {
    if (!OpenLines()) return false;
    BufferOfRecord.clear();
    BufferOfHash.clear();
    return true;
  }
  bool SetLength_BufferOfRecord_BufferOfHash() override { return SizeListBuffers(*this, BufferOfRecord); }
  void CloseFile() override {
    DataFile = nullptr;
    lines_.reset();
  }
  bool AcceptRecord() override {
    if (CurrentKey.view().substr(0, 15) != PadRight(InvoiceIdent, 15).view()) return false;
    RecordRead = DataFile->GetRec(CurrentRecNo, &CurrentRecord);
    return RecordRead && PostingOf(CurrentRecord).TypRadku == 1;
  }
  void IndexCaption(Str& caption) override { caption = "tříděno dle čísla řádku"_w; }
  void LoadRow(int n) override {
    if (CurrentRecNo > 0) LoadListRecord(*this, BufferOfRecord, n);
  }
  void CopyRow(int from, int to) override { CopyListRow(*this, BufferOfRecord, from, to); }
  void FormatLine(int row, Str& line) override {
    line = lineText_(BufferOfRecord[static_cast<std::size_t>(row)]);
  }
  void KeyOfRow(int row, Str& key) override {
    key = DataFile ? DataFile->BuildKey(static_cast<std::int16_t>(CurrentIndex),
                                        &BufferOfRecord[static_cast<std::size_t>(row)])
                   : Str();
  }

  // The list in key 1 from the lines of `ident`, run and closed.
  void RunFrom(std::string_view ident) {
    CurrentIndex = 1;
    KeyPrefixIndex = 1;
    KeyPrefix = PadRight(ident, 15);
    Execute();
    Done();
  }

  std::vector<Line> BufferOfRecord;
  Line CurrentRecord{};
  str15 InvoiceIdent;

 protected:
  // The side's lines file, shared; false after the message.
  bool OpenLines() {
    lines_ = std::make_unique<typename Role::LineFile>();
    if (!lines_->Init(2, 2)) {
      lines_.reset();
      ShowErrorMessage(openError_);
      return false;
    }
    DataFile = lines_.get();
    return true;
  }

 private:
  std::unique_ptr<typename Role::LineFile> lines_;
  std::string_view openError_;
  tLineText lineText_;
};

}  // namespace qir
