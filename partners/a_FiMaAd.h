// Own addresses and tax offices (VLAD, "Číselník vlastních adres a
// finančních úřadů"): one file, two kinds of record told apart by FIN_URAD.
// Own addresses are the firm's identities, each with one bank account, its
// ledger account (SE/AE) and the document kind of its statements; tax
// offices hold a name and an address only.
//
// One list window (tVyberVlAdresu) and one dialog (TDialogVA) serve both
// kinds: mode 0 shows and creates own addresses, mode 1 tax offices. The
// list is both maintenance list and picker; the look-ups open a file object
// of their own for each call.
#pragma once

#include <cstdint>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/AddressRecs.h"

class QTabWidget;

namespace qir {

class TButtonQIR;
class TCheckBoxQIR;
class TComboBoxQIR;
class TLabelQIR;
class TPrvek;

// The file of own addresses and tax offices.
extern const tCodeListDef kOwnAddressList;

// The file object: besides the file, the record buffer the dialog works on
// and the mode byte (tax offices or own addresses) that the list sets before
// each insertion or edit.
class TOwnAddressFile : public tCodeListFile {
 public:
  explicit TOwnAddressFile(const tCodeListDef& def) : tCodeListFile(def) {}
  TOwnAddressRecord Buffer{};
  bool TaxOffices = false;
};

// A file object of its own (open mode 2 shared and created when missing, 1
// must exist; wait mode 0), or none.
std::unique_ptr<TOwnAddressFile> OpenOwnAddressFile(std::uint8_t openMode = 2);

// ---- the list

class tVyberVlAdresu : public tCodeListOf<TOwnAddressRecord> {
 public:
  explicit tVyberVlAdresu(QWidget* parent = nullptr) : tCodeListOf(kOwnAddressList, parent) {}

  // Builds the header and the caption for the mode and runs Init (the full
  // width; the default height with mode letters beginning with "A", else 10
  // rows); false when Init fails.
  bool Setup(bool taxOffices, std::string_view modeLetters, std::uint16_t placement);

  TOwnAddressFile* OwnFile() const { return static_cast<TOwnAddressFile*>(File.get()); }

  void ApplyAccessRights() override;
  bool AcceptRecord() override;
  void FormatRecord(const void* record, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void PrintList() override;
  void GetTitle(Str& title) override;
  void GetHeaderLine(Str& header) override;
  void LineOfRecord(std::int32_t recNo, Str& line) override;

  bool TaxOffices = false;  // the mode
};

// The column header of the list in a mode.
Str OwnAddressHeader(bool taxOffices);
// The row text of a record in a mode.
Str OwnAddressRow(const TOwnAddressRecord& record, bool taxOffices);
// The line of the plain listing; empty for a record of the other kind.
Str OwnAddressListingLine(const TOwnAddressRecord& record, bool taxOffices);

// ---- the entries

// The menu commands: mode 0 own addresses, 1 tax offices. Leaving the own
// addresses runs the consistency check of their accounts (not at level 3).
void EditOwnAddresses(int mode);
// The own-address pickers by name (sort order 2) and by code (sort order 1),
// opened at the value; on a choice the value (and the record, when asked
// for) is handed back. The code picker is the F7 of own-address code fields.
bool SelectOwnAddressByName(str30& name, TOwnAddressRecord* chosen = nullptr);
bool SelectOwnAddressByCode(str10& code, TOwnAddressRecord* chosen = nullptr);
// The own address of a new document: the only one without a window, the
// first in code order with takeFirst, else the picker opened at the code.
// None: the information window and false.
bool ChooseOwnAddress(std::string_view code, bool takeFirst, TOwnAddressRecord& record);
// The record whose classification code (MATCH_CODE, at most 10
// characters) is code, an own address or a tax office, read through a file
// object of its own. False, with a cleared record, when the file is not
// available or no record has that code.
bool GetOwnAddress(std::string_view code, TOwnAddressRecord& record);
// The first record in code order of the kind; false when there is none (the
// record then holds the last one read).
bool FindOwnAddressOfKind(bool taxOffice, TOwnAddressRecord& record);

// ---- the operations of the list

// The proposal for the code of a new record: the last code in code order
// plus one, as wide as it was ("017" -> "018", "99" -> "100"); "0000000001"
// in an empty file. A last code that reads as no number gives an empty code
// and false; a proposal that exists already is handed back with false.
bool NextOwnAddressCode(tSoubor& file, str10& code);
// Inserts (action 0), inserts a copy of `record` (1) or edits `record` (2)
// through the dialog, storing under the table lock (Esc may break the wait);
// true when stored, with recNo and record those of the stored record.
bool EditOwnAddressRecord(TOwnAddressFile& file, int action, std::int32_t& recNo, TOwnAddressRecord& record);
// Prints one record through a form of type 37 over a one-record work file.
void PrintOwnAddress(TOwnAddressFile& file, std::int32_t recNo);
// The conflicts between the accounts of the own addresses, one line each
// (ended by the message line break); empty when there is none.
Str OwnAddressAccountConflicts(tSoubor& file);
// True when the list may close: no conflict, or the user does not want to
// correct them now.
bool CheckOwnAddressAccounts(tSoubor& file);

// ---- the dialog

// Runs the dialog on the file object's buffer in its mode; true when
// confirmed and accepted (the buffer then holds the edited record). print:
// the user asked for a printout (the print button or F4).
bool RunOwnAddressDialog(TOwnAddressFile& file, bool isNew, bool& print);

class TDialogVA : public TDialogQIR {
 public:
  TDialogVA(TOwnAddressFile& file, bool isNew);
  ~TDialogVA() override;

  bool ExecuteDone() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void FocusPassing(QWidget* from, QWidget* to) override;

  // The register buttons' actions.
  void FillFromAres();
  void CheckVatRegister();
  // The currency combo box chose an item.
  void CurrencyChanged();

  TOwnAddressFile& File;
  const bool IsNew;
  const bool TaxOffices;
  TOwnAddressRecord Work{};
  bool PrintRequested = false;

  QTabWidget* Pages = nullptr;
  TPrvek *NameField = nullptr, *IcoField = nullptr, *DicField = nullptr, *StateField = nullptr,
         *EuCodeField = nullptr, *CodeField = nullptr;
  TPrvek *BankCodeField = nullptr, *BankNameField = nullptr, *SwiftField = nullptr;
  TPrvek *AccountSu = nullptr, *AccountAe = nullptr, *NationalSu = nullptr, *NationalAe = nullptr;
  TComboBoxQIR* CurrencyCombo = nullptr;
  std::int32_t CurrencyIndex = 0;
  TLabelQIR *CurrencyLabel = nullptr, *NationalLabel = nullptr;
  TCheckBoxQIR* OffBalance = nullptr;
  TButtonQIR *PrintButton = nullptr, *AresButton = nullptr, *VatButton = nullptr;

 private:
  void ShowBankPage(TPrvek* focus);
  void StateLeft(bool byCode);
  void BankCodeLeft();
  void TakeBank(const struct TBankRecord& bank);
};

}  // namespace qir
