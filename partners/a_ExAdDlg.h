// The dialog of one external address (TOknoEA) on thirteen pages, the add
// and edit cycle around it, and the tools of its fields and buttons: postal
// codes, states, banks on six connections, account transfer from another
// address, the company register, the VAT register, the notes-block tools
// and the print after saving.
#pragma once

#include <Qt>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/AddressCopy.h"
#include "shell/InstallRecs.h"
#include "ui/Dialog.h"
#include "ui/a_Anc_EA.h"

class QMenu;
class QTabWidget;

namespace qir {

class TPrvek;
class TLabelQIR;
class TButtonQIR;
class TMemoQIR;
struct TUnreliablePayerRecord;

// The next classification: the highest one in key 3 without "_", the
// number of its leading digits plus one, padded with "0" to the old length
// ("0000000001" in an empty file). False for a code without leading digits
// (the code empty) and when the proposal is taken (the code given).
bool NextClassificationCode(tSoubor& file, str10& code);

// The add (insert) or edit cycle of one address: the record is prepared
// (new, copied or from the file's preset), locked on edit, edited, checked
// for a duplicate classification and written. recNo: on edit the record's
// number; afterwards the written one. True when written; then `record`
// holds the written address.
bool EditExternalAddressRecord(tExtAdresy& file, bool insert, std::int32_t& recNo, tExtAddress& record);

// Runs the dialog over file.EditBuffer; true when confirmed. print comes
// back true when the user confirmed with F4 or the print button.
bool RunExternalAddressDialog(tExtAdresy& file, bool insert, bool& print);

// The further bank connection n (0 to 4) packed into and out of the record.
void PackFurtherConnections(tVetaExtAdresa& record, tBankConnections& connections);
void UnpackFurtherConnections(tVetaExtAdresa& record, tBankConnections& connections);

// The file-name question of the notes tools (a dialog of the documents
// layer, installed at start-up); without one nothing is asked.
using tAskFileName = std::function<bool(std::string_view title, bool mustExist, str79& name)>;
tAskFileName SetNotesFileNameAsk(tAskFileName ask);

// The address printed after saving: a one-record work file "EA..." for the
// print forms of type 36, the plain listing of the address while none is
// chosen.
void PrintExternalAddress(tExtAdresy& file, std::int32_t recNo);

// Saves text into the file through a temporary file renamed over it, so a
// failed write keeps the old file. False when it could not be written.
bool SaveTextFileSafely(std::string_view path, std::string_view text);

class TOknoEA : public TDialogQIR {
 public:
  TOknoEA(tExtAdresy& file, bool insert);
  ~TOknoEA() override;

  tExtAdresy& File;
  const bool Insert;
  bool Print = false;
  tBankConnections Further{};  // the working copy of connections 1 to 5
  std::array<bool, 21> Discount{};
  std::array<double, 21> Percent{};
  std::uint8_t CurrencyIndex = 0;
  std::uint8_t SupplierCurrencyIndex = 0;
  bool Immediate = false;          // OKAMZITA_SPLATNOST
  bool ImmediateLfd = false;       // OKAMZITA_SPLATNOST_LFD
  std::vector<Str> CurrencyCodes;  // by item; the first item is the domestic currency

  // One bank connection's fields: 0 primary, 1 to 5 further.
  struct tBankFields {
    TPrvek* Account = nullptr;
    TPrvek* Code = nullptr;
    TPrvek* Name = nullptr;
    TPrvek* Iban = nullptr;
    TPrvek* Swift = nullptr;
    std::array<TPrvek*, 4> Address{};
    TPrvek* SpecSym = nullptr;  // the primary connection only
    TButtonQIR* Transfer = nullptr;
    QWidget* Page = nullptr;
  };
  std::array<tBankFields, 6> Banks;

  QTabWidget* Pages = nullptr;
  TPrvek* CodeField = nullptr;
  std::array<TPrvek*, 4> NameFields{};
  TPrvek* StreetField = nullptr;
  TPrvek* PscField = nullptr;
  TPrvek* TownField = nullptr;
  TPrvek* StateCodeField = nullptr;
  TPrvek* StateNameField = nullptr;
  TPrvek* IcoField = nullptr;
  TPrvek* DicField = nullptr;
  TLabelQIR* UnreliableLabel = nullptr;
  std::vector<TLabelQIR*> FirmNameLabels;
  TMemoQIR* Memo = nullptr;
  QWidget* NotesPage = nullptr;
  TButtonQIR* PrintButton = nullptr;
  QMenu* PostalCodeMenu = nullptr;

  bool ExecuteDone() override;
  void KeyDownHook(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void FocusPassing(QWidget* from, QWidget* to) override;

  // The controls built since `mark` go on the page.
  void MoveToPage(QWidget* page, std::size_t mark);
  // The working copy and the shown values stored into the edit buffer
  // (the saving steps).
  void SaveDialogData();
  void ConfirmWithPrint();

  // Tools.
  void PostalCodeFieldExit(TPrvek* field);
  void PostalCodeMenuClick(std::string_view caption);
  void StateFieldExit(TPrvek* field);
  void BankCodeFieldExit(int connection);
  void DicFieldExit();
  void TransferBankAccount(int page);
  void FillFromCompanyRegister();
  void CheckVatPayerFromDialog();
  void LoadNotesFromFile();
  void SaveNotesToFile();
  void PrintNotes();
  // The connection a published account goes to: the primary one unless it
  // holds data and the user asks for a further one (the first empty one).
  int AccountTarget();
  // Writes a published account into a connection (0 primary, 1 to 5).
  void WritePublishedAccount(int target, const TUnreliablePayerRecord& account);
  // Whether a connection holds any data (after ControlsToData).
  bool ConnectionFilled(int connection) const;
  void ClearConnection(int connection);
  void RefreshFirmName();
  Str FirmName() const;
  std::string MemoText() const;
  void SetMemoText(std::string_view text);
};

}  // namespace qir
