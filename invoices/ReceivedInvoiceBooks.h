// The code list of the books of received invoices (LKFD): the maintenance
// list tEditaceKFD, the picker tVyberKFD and the dialog tDialogKFD. It
// follows the books of issued invoices (invoices/IssuedInvoiceBooks.h) and
// differs where noted.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include "invoices/IssuedInvoiceBooks.h"
#include "records/InvoiceBookRecords.h"

namespace qir {

extern const tCodeListDef kReceivedBookList;

// The kinds of liquidation (DRUH): "Tuzemsko", "Odvod - odpočet DPH",
// "Ostatní" and an empty fourth, padded to 20.
Str ReceivedBookKindName(std::uint8_t kind);
Str ReceivedBookRow(const TReceivedInvoiceBookRecord& book);

// Insert: cleared, cost pre-filling, the accounts 500, 548 and 648, the date
// " 1. 1.1990" and the validity 199001 to 999999.
void StartNewReceivedBook(TReceivedInvoiceBookRecord& book);
// Alt+F7: the last number 0, the date and validity as above.
void StartReceivedBookCopy(TReceivedInvoiceBookRecord& book);
// A fresh insert (number 0): due days 14 and the checks 14, 30, 45, 60.
void ApplyReceivedBookInsertDefaults(TReceivedInvoiceBookRecord& book);

struct tReceivedBookItems : tBookItems {
  std::uint8_t DefaultBand = 0;  // the band whose radio button is checked
};
tReceivedBookItems LoadReceivedBookItems(const TReceivedInvoiceBookRecord& book);
// Writes back: validity, type, currency, off-balance entries; a VAT payer's
// default band, the kinds of hidden bands 0; a firm that is no VAT payer
// gets all six kinds and the default band 0; kind 3 becomes 0.
void StoreReceivedBookItems(const tReceivedBookItems& items, TReceivedInvoiceBookRecord& book);

// The checks; output VAT while the kind combo stands on item 1, else input.
Str CheckReceivedBookVatKinds(const TReceivedInvoiceBookRecord& book, Str* field = nullptr);
Str CheckReceivedBookDocumentKinds(const TReceivedInvoiceBookRecord& book, bool advance,
                                   Str* field = nullptr);

class tEditaceKFD : public tInvoiceBookList<TReceivedInvoiceBookRecord> {
 public:
  explicit tEditaceKFD(QWidget* parent = nullptr);

  bool AcceptRecord() override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  bool EditDialog(bool insert) override;
};

class tVyberKFD : public tEditaceKFD {
 public:
  tVyberKFD() { Picking = true; }
  std::bitset<8> AdmittedKinds, AdmittedTypes;
  bool AcceptRecord() override;
};

// The maintenance; returns when the list closes.
void EditReceivedInvoiceBooks();
bool InitReceivedBookPicker(tVyberKFD& picker, std::bitset<8> kinds, std::bitset<8> types, int width);
// The F7 of a book-number field: kinds and types 0..2.
bool PickReceivedInvoiceBook(Str& text, TReceivedInvoiceBookRecord* record = nullptr);
bool EditReceivedInvoiceBook(tEditaceKFD& list, bool insert);

}  // namespace qir
