// The cash desks of the cash-desk module: the five files (POKL the desks,
// PDHl and PDPo the cash documents, POPr the cash cases, PCUP the payment
// purposes), the look-ups the invoice books make, and the code list of desks
// with its dialog, its print forms and its sale-registration (EET) settings.
//
// The tables lie in the fiscal-year directory of CA_P_Cesta, named by their
// code and the fiscal-year string. The system reads the documents only to
// tell whether a desk has any; the cash-desk module writes them.
//
// The certificate password (Cert_heslo) and the access passwords (Prava)
// stay in the record, where the cash-desk module reads them; they are typed
// masked and never shown, printed or logged.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "invoices/BookDialogKit.h"
#include "records/CashDeskRecords.h"

namespace qir {

extern const tCodeListDef kCashDeskList;        // POKL
extern const tCodeListDef kCashDocHeaderFile;   // PDHl
extern const tCodeListDef kCashDocLineFile;     // PDPo
extern const tCodeListDef kCashCaseFile;        // POPr
extern const tCodeListDef kPaymentPurposeFile;  // PCUP

class tFilePOKL : public tModuleCodeListFile {
 public:
  tFilePOKL();
};
class tFilePDHl : public tModuleCodeListFile {
 public:
  tFilePDHl();
};
class tFilePDPo : public tModuleCodeListFile {
 public:
  tFilePDPo();
};
class tFilePOPr : public tModuleCodeListFile {
 public:
  tFilePOPr();
};
class tFilePCUP : public tModuleCodeListFile {
 public:
  tFilePCUP();
};

// POKL shared, created when missing, waiting while busy.
bool OpenCashDeskFile(std::unique_ptr<tCodeListFile>& file);
// The desk of the number (the record cleared first); POKL is opened for the call.
bool ReadCashDesk(std::uint16_t number, TCashDeskRecord& record);
// PDHl, then PDPo; a failure shows "Soubor pokladna(záhlaví) nelze otevřít,
// práce končí. ^C" or "Soubor pokladna(řádky) ..." and gives false with both
// freed.
bool OpenCashDocumentFiles(std::unique_ptr<tCodeListFile>& headers, std::unique_ptr<tCodeListFile>& lines);
void CloseCashDocumentFiles(std::unique_ptr<tCodeListFile>& headers, std::unique_ptr<tCodeListFile>& lines);

// Whether documents of the desk exist. Unknown when the document files
// cannot be opened: a caller must then act as if there were documents.
enum class tCashDeskDocuments : std::uint8_t { None, Some, Unknown };
// The walk of PDHl by key 1 behind the wait window `waitText`.
tCashDeskDocuments FindCashDeskDocuments(std::uint16_t number, std::string_view waitText);
// "Kontrola existence pokladních dokladů.": true also when it cannot be told.
bool CashDeskHasDocuments(std::uint16_t number);

// A new desk (Insert): cleared, accounts 211, 648, 548, 663 and 563, VAT
// rounding to hellers, document rounding to fifty hellers, mathematically.
void StartNewCashDesk(TCashDeskRecord& desk);
// A copy (Alt+F7): the last documents and their dates cleared.
void StartCashDeskCopy(TCashDeskRecord& desk);

// The dialog's own values of a desk.
struct tCashDeskItems {
  std::int32_t Currency = 0;                  // item of the currency combo, 0 domestic
  std::uint8_t CumulateP = 0, CumulateV = 0;  // 1 "ANO"
  std::uint8_t DocRounding = 0;               // TotalRoundingItem of ZaoPD_NaKolik
  std::uint8_t DocDirection = 1;              // ZaoPD_Typ
  std::uint8_t VatRounding = 0;               // RoundingCodeToItem of ZaokrouhleniDPH
  std::uint8_t ReverseP = 3;                  // receipts: ReverseChargeBandItem
  std::uint8_t ReverseV = 0;                  // expenses: 2 -> 1, 3 -> 2, else 0
  std::uint8_t WarehouseSale = 0;             // 1 item by item
};
tCashDeskItems LoadCashDeskItems(const TCashDeskRecord& desk);
// Writes the items back; currencyCode is the chosen currency (empty for the
// domestic one). A foreign-currency desk rounds VAT and documents to
// hellers, mathematically.
void StoreCashDeskItems(const tCashDeskItems& items, std::string_view currencyCode, TCashDeskRecord& desk);

// The EET settings on confirmation: the first refusal (empty when none) and
// whether the response-limit warning is due.
struct tEetCheck {
  Str Refusal;
  bool WarnLimit = false;
};
tEetCheck CheckEetSettings(const TCashDeskRecord& desk);

// The checks of a confirmed desk dialog: the VAT kinds of every column (VAT
// payers) and the two document kinds; the first failure's message, empty
// when all pass. field names the failing column and band ("P0".."V5",
// "R1".."R3", "N0".."Z5") or "DruhDokladuP"/"DruhDokladuV".
Str CheckCashDeskVatKinds(const TCashDeskRecord& desk, Str* field = nullptr);
Str CheckCashDeskDocumentKinds(const TCashDeskRecord& desk, Str* field = nullptr);

// The row text of a desk and the column header.
Str CashDeskRow(const TCashDeskRecord& desk);
Str CashDeskHeader();

class tEditCisPokladen : public tCodeListOf<TCashDeskRecord> {
 public:
  explicit tEditCisPokladen(QWidget* parent = nullptr) : tCodeListOf(kCashDeskList, parent) {}

  bool AcceptRecord() override;
  void FormatRecord(const void* record, Str& line) override;
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PridejVetu(Str& key, std::int32_t& recNo) override;
  void ZrusVetu(int row) override;
  void PrintList() override;
  void GetTitle(Str& title) override;
  bool EditDialog(bool insert) override;
  void StartNewRecord(void* record) override;

  // Insert, edit and delete are allowed now: the list is not view-only and
  // the action's button is shown.
  bool MayInsert() const;
  bool MayEdit() const;
  bool MayDelete() const;
};
using tVyberCisPokladen = tCodeListPicker<tEditCisPokladen>;

// Init of a desk list with the header; 70 columns in mode "I", else 69.
bool InitCashDeskList(tEditCisPokladen& list, std::string_view caption, std::string_view mode, int width);

// The picker " Vyberte si z číselníku pokladen ", mode "I" ("V" while the
// code-list passwords bind the user), at the number.
bool PickCashDesk(std::uint16_t& number, TCashDeskRecord* record = nullptr);

// The dialog of the list's current desk; true when confirmed.
bool EditCashDesk(tEditCisPokladen& list, bool insert);

// The mode letters of the book and desk pickers and of the maintenance.
std::string_view CodeListPickerMode(std::string_view normal);
std::string_view CodeListEditorMode();

}  // namespace qir
