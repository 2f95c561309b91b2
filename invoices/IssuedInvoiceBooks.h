// The code list of the books of issued invoices (FKFV): the maintenance
// list, the pickers and the book dialog with its checks. The file object and
// ReadIssuedInvoiceBook are in invoices/IssuedInvoices.h.
//
// With the switch QIR_CISELNIKY_DLE_HESLA on, a user of the lowest level sees
// only the books whose passwords admit him, maintains them in mode "Z_ENTER"
// and picks in mode "V". Insert, edit, delete and the passwords check the
// access mode and the level when they run, not only through the buttons.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/InvoiceBookRecords.h"

namespace qir {

extern const tCodeListDef kIssuedBookList;

// The names of the kinds of invoicing (DRUH, 16 characters) and of the book
// types (TYP, 20 characters); "?" padded for a value without a name.
Str IssuedBookKindName(std::uint8_t kind);
Str BookTypeName(std::uint8_t type);
// The row of a book and the column header of every list of books.
Str IssuedBookRow(const TIssuedInvoiceBookRecord& book);
Str IssuedBookHeader();

// Insert: cleared, pre-filling of the revenue account, the date of the last
// invoice " 1. 1.1990" and the validity 199001 to 999999.
void StartNewIssuedBook(TIssuedInvoiceBookRecord& book);
// Alt+F7: the source's values, the last number 0, the date and validity as above.
void StartIssuedBookCopy(TIssuedInvoiceBookRecord& book);
// What the dialog sets when it opens in insert mode: for a fresh insert
// (number 0) the VAT kinds 0, the number form "DDRRMMCCCC" and the rounding
// defaults; for every insert the due days 14 and the checks 14, 30, 45, 60.
void ApplyIssuedBookInsertDefaults(TIssuedInvoiceBookRecord& book);

// The dialog's own values of a book of either side: the item of its
// currency (0 domestic), the advance type (TYP 2), the validity and the items
// of the off-balance currencies.
struct tBookItems {
  std::int32_t Currency = 0;
  bool Advance = false;
  std::int32_t FromMonth = 0, FromYear = 0, ToMonth = 0, ToYear = 0;
  std::array<std::int32_t, 10> OffBalanceCurrency{};
};
// From a book record of a side and back into it; a side adds its own.
template <class Rec>
struct tBookListSide;
template <class Rec>
void LoadBookItems(const tBookListSide<Rec>& side, const Rec& book, tBookItems& items);
template <class Rec>
void StoreBookItems(const tBookListSide<Rec>& side, const tBookItems& items, Rec& book);

// The dialog's own values of a book.
struct tIssuedBookItems : tBookItems {
  std::uint8_t TotalRounding = 0;  // TotalRoundingItem of Zao
  std::uint8_t VatRounding = 0;    // RoundingCodeToItem of JakZaoDPH
  std::uint8_t ReverseCharge = 3;  // ReverseChargeBandItem of IMPLICITNI_PASMO_PDP
  std::array<str50, 5> Intro{};
};
tIssuedBookItems LoadIssuedBookItems(const TIssuedInvoiceBookRecord& book);
void StoreIssuedBookItems(const tIssuedBookItems& items, TIssuedInvoiceBookRecord& book);

// The checks of a confirmed dialog; the first failure's message (empty when
// all pass) and the failing field's name.
Str CheckIssuedBookVatKinds(const TIssuedInvoiceBookRecord& book, Str* field = nullptr);
Str CheckIssuedBookDocumentKinds(const TIssuedInvoiceBookRecord& book, bool advance, Str* field = nullptr);
// The kind of the tax documents of advance payments (DD_UhradZaloh) of an
// advance book of a VAT payer (issued or received).
Str CheckAdvanceTaxDocumentKind(std::uint16_t kind, bool advance, Str* field = nullptr);
// The two cash desks of a book (issued or received).
Str CheckBookCashDesks(std::uint16_t cash, std::uint16_t card, Str* field = nullptr);

// Whether invoices of the fiscal year name the book (FAHL KnihaVF, LFHL KFD).
enum class tBookUse : std::uint8_t { Unused, Used, Unknown };
tBookUse IssuedBookUse(std::uint16_t book);
tBookUse ReceivedBookUse(std::uint16_t book);
// The refusal of deleting or renumbering a book that invoices name (empty
// when the book may go).
Str BookInUseRefusal(tBookUse use, bool renumber);

// Whether the code-list passwords bind the current user.
bool CodeListPasswordsBind();

// What sets the list of a side's books apart: the title of its printed
// list, the row of a book, a new book and a copy, whether invoices name a
// book, the print with a form, and the fields of the book's number, its
// last document number and date, and its validity.
template <class Rec>
struct tBookListSide {
  std::string_view Title;
  Str (*Row)(const Rec& book);
  void (*StartNew)(Rec& book);
  void (*StartCopy)(Rec& book);
  tBookUse (*Use)(std::uint16_t book);
  bool (*PrintWithForm)(tSoubor* file, std::uint16_t sortIndex);
  std::uint16_t Rec::*Number;
  std::int32_t Rec::*LastNumber;
  str10 Rec::*LastDate;
  std::int32_t Rec::*From;
  std::int32_t Rec::*To;
};
extern const tBookListSide<TIssuedInvoiceBookRecord> kIssuedBookSide;
extern const tBookListSide<TReceivedInvoiceBookRecord> kReceivedBookSide;

// A new book or a copy starts without a last document (number 0, dated
// " 1. 1.1990"), valid from 199001 to 999999.
template <class Rec>
void StartBookNumbering(const tBookListSide<Rec>& side, Rec& book) {
  book.*side.LastNumber = 0;
  book.*side.LastDate = " 1. 1.1990";
  book.*side.From = 199001;
  book.*side.To = 999999;
}

// What the lists of issued and received books do alike: an action runs only
// while the access mode and its visible button allow it; Alt F7 adds a copy
// of the current book, prepared in the scratch row; a book that invoices of
// the fiscal year name is not deleted; the rows, titles, new books and
// printouts of the side.
template <class Rec>
class tInvoiceBookList : public tCodeListOf<Rec> {
 public:
  tInvoiceBookList(const tCodeListDef& def, const tBookListSide<Rec>& side, QWidget* parent)
      : tCodeListOf<Rec>(def, parent), Side(side) {}
  bool MayAct(const QPushButton* button) const;
  // Runs the list as the picker of a book-number field (when `initialised`),
  // from the number in `text`: on a choice `text` becomes the chosen number
  // in four digits and the book goes to `record` when asked for.
  bool PickInto(bool initialised, Str& text, Rec* record);
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void FormatRecord(const void* record, Str& line) override {
    line = Side.Row(*static_cast<const Rec*>(record));
  }
  void GetTitle(Str& title) override { title = Side.Title; }
  void StartNewRecord(void* record) override { Side.StartNew(*static_cast<Rec*>(record)); }
  void PrintList() override;

  const tBookListSide<Rec>& Side;

 protected:
  // False, with no row chosen and nothing done, when the action is not allowed.
  bool Allowed(const QPushButton* button, Str& key, std::int32_t& recNo);
};
extern template class tInvoiceBookList<TIssuedInvoiceBookRecord>;
extern template class tInvoiceBookList<TReceivedInvoiceBookRecord>;

class tEditCisKnihyFV : public tInvoiceBookList<TIssuedInvoiceBookRecord> {
 public:
  explicit tEditCisKnihyFV(QWidget* parent = nullptr);

  std::bitset<8> AdmittedKinds;  // DRUH
  bool EnterEdits = false;

  bool OpenFile() override;
  bool AcceptRecord() override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  bool EditDialog(bool insert) override;
};

class tVyberKnihuFV : public tEditCisKnihyFV {
 public:
  tVyberKnihuFV() {
    Picking = true;
    EnterEditsInModeA = true;
  }
};

class tVyberKFV_Druh_Typ : public tVyberKnihuFV {
 public:
  std::bitset<8> AdmittedTypes;
  bool AcceptRecord() override;
};

// The maintenance, positioned at the book; returns when the list closes.
void EditIssuedInvoiceBooks(std::uint16_t book);
// The F7 of a book-number field: on a choice the text becomes the number in
// four digits and the record is copied out when asked for.
bool PickIssuedInvoiceBook(Str& text, TIssuedInvoiceBookRecord* record = nullptr);
// The books of the kinds and types, positioned at the book.
bool SelectIssuedInvoiceBookOfKind(std::bitset<8> kinds, std::bitset<8> types, std::uint16_t& book,
                                   TIssuedInvoiceBookRecord& record);
// The dialog of the list's current book; true when confirmed.
bool EditIssuedInvoiceBook(tEditCisKnihyFV& list, bool insert);

// Fills the code lists' port of the books (codelists/InvoiceBookPort.h).
void InstallInvoiceBooks();

}  // namespace qir
