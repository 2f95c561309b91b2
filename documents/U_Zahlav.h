// The header of the accounting document: the checks of its period, date and
// rate, and the opening balance of the bank account that the debit/credit
// dialog shows. The header object TAcctDocHeader builds on these.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vat.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctDocFiles.h"
#include "records/AcctDocRecs.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"

class QWidget;
class QPushButton;

namespace qir {

class tSoubor;
class TProgressBarPanel;
class TComboBoxQIR;
class TPrvek;
class TLabelQIR;
class TButtonQIR;
class TPanelQIR;
struct TAresCompanyRecord;

// The period of the key differs from the year and month of the document
// date (dd.mm.yyyy, spaces read as zeros): the header check asks then.
// Opening and closing documents (series " O…", " U…") are never asked.
bool PeriodDateMismatch(const TDocumentKey& key, std::string_view datum);

// A foreign currency whose rate is 0 at 6 decimals or whose units are 0.
bool RateIsInvalid(bool foreignCurrency, double kurz, double mnozstvi);

// Whether a stored document of the identification counts into the balance
// of the bank before the document `doc` of the bank's kind `series`: it is of
// that kind and of the document's year, and of an earlier period, or of the
// document's own period and numbered below it (any number while `doc` has
// none yet). The one rule of the opening balances.
bool CountsBeforeDocument(std::string_view ident, std::string_view series, const TDocumentKey& doc);

// Hands the stored lines of bank account su/ae (UDPO key 2) whose documents
// count before `doc` (CountsBeforeDocument) to `take`.
void WalkEarlierBankLines(tSoubor& lines, std::uint16_t su, std::uint16_t ae, std::string_view series,
                          const TDocumentKey& doc, const std::function<void(const TAcctDocLineRec&)>& take);

// The balance of bank account su/ae before the document: `start` (the own
// address's POCATECNI_STAV_UCTU) plus MA_DATI − DAL of the lines that
// WalkEarlierBankLines hands over. Each sum is rounded to 2 decimals.
double OpeningBalance(tSoubor& lines, double start, std::uint16_t su, std::uint16_t ae,
                      std::string_view series, const TDocumentKey& doc, TProgressBarPanel* bar = nullptr);

// The closing balance of the debit/credit dialog: opening + credit − debit,
// rounded to 2 decimals.
double ClosingBalance(double opening, double credit, double debit);

// The bank account of the lines for an own address: no currency → SE/AE of
// the bank in the home currency; a currency with GENERUJ_PODROZVAHU_221 →
// SE/AE_UCTU_BANKA_KC in the home currency; otherwise SE/AE in MENA.
struct tBankAccount {
  std::uint16_t Su = 0, Ae = 0;
  str3 Currency;  // empty: home currency
};
tBankAccount BankAccountOfOwnAddress(const TOwnAddressRecord& own);

// A company of the register into the tax-data fields: DIČ (VAT payer only),
// the three name lines, street, town and postal code, each cut to its field.
void TakeCompanyRegisterAnswer(TAcctDocHeaderRec& rec, const TAresCompanyRecord& company, bool vatPayer);
// The text answer of the unreliable-payer check appended to the header's
// notes after an empty line: taken as plain text (control characters but
// the line ends become spaces) and every line cut to the notes' 80 columns.
void AppendRegisterText(std::string& notes, std::string_view answer);

// The current time as "hh:mm:ss:cc".
str12 HeaderTimeText();

// What the debit/credit dialog puts into one bank-account line: the account,
// its currency (empty: home currency) with rate and units, and one amount.
struct tBankLinePrefill {
  std::uint16_t Su = 0, Ae = 0;
  str3 Currency;
  double Kurz = 0, Mnozstvi = 0;
  double MaDati = 0, Dal = 0;
};

// The debit/credit dialog "Zadání DEBETU/KREDITU": the turnovers of the
// bank account and, with balances, the opening and closing balance.
struct tDebitCredit {
  double Credit = 0, Debit = 0;
  double Kurz = 0, Mnozstvi = 0;  // the rate of a foreign currency
};
// heading: the lines of the centred account heading; currency empty for
// the home one; showBalances with the opening balance. True on F2.
bool AskDebitCredit(const std::vector<Str>& heading, std::string_view currency, bool showBalances,
                    double opening, tDebitCredit& answer);

// ---- the header object -------------------------------------------------------
// (declared here so that the lines and the row panels can reach the header's
// currency, rate and own address; its operations live in U_Zahlav.cpp)

class TAcctDocHeader : public TDocHeader {
 public:
  TAcctDocHeader();
  ~TAcctDocHeader() override;

  // ---- overridden operations of TDocHeader, in slot order ------------------
  void Done() override;
  void DoneErase() override;
  void BuildPanel(TOknoDokladu& window) override;  // BuildHeaderPanel
  std::uint16_t VaultGroup() override;             // 24 while useVault
  void InitNewHeader() override;                   // InitHeader
  void KeepHeader() override;
  bool ReadRecord(std::int32_t recNo) override;  // ReadHeaderRecord
  bool CheckField(int field) override;           // CheckKindAndNumber
  bool CheckHeader() override;                   // CheckPeriodAndRate
  bool WriteHeader() override;
  // The header again, with the totals and line count the line save added.
  bool AfterWriteHeader() override;
  std::int32_t StoredLineCount() override;  // POCET_RADKU
  void ShowTaxFields() override;
  std::span<std::uint8_t> RecordBytes() override;

  // ---- the operations of the accounting header ----------------------------
  void BuildHeaderPanel(TOknoDokladu& window);
  void InitHeader();
  bool ReadHeaderRecord(std::int32_t recNo);
  // Field 1: the kind field was left, 2: the number field.
  bool CheckKindAndNumber(int field);
  bool CheckPeriodAndRate();
  // Replaces the stored header of key 1 by the record; nothing without one.
  virtual bool RewriteHeader();
  // The word the window passes when it opens the header notes.
  std::uint16_t NotesSetting() const { return 257; }

  // Field handlers; false when the field keeps the focus.
  bool PeriodExit(bool yearField);
  bool KindExit();
  bool NumberExit();
  // asking: the rate dialog instead of the rate list.
  void CurrencyChanged(bool asking);
  void RateExit();
  void SetCurrency(std::string_view code);
  void EnableRateFields();
  // Ctrl B; caller: the kind field, or null.
  void DetermineBank(QWidget* caller);
  // The own address of the document's kind (the bank of the document) in
  // OwnAddress: the copy held when it is of that kind, else the first own
  // address of it in key order, tax offices skipped. False when there is
  // none; OwnAddress then holds no address.
  bool OwnAddressOfKind();
  void EditTaxData();
  void RefreshHeader();

  // The key fields into the identification (year field only when shown).
  tDocIdentParts IdentificationOfFields() const;
  // Reads the kind record; false when there is none.
  bool LoadKind(std::uint16_t kind);

  // The hooks of the lines: the bank-account line pre-filled by the
  // debit/credit dialog (FillBankLine fills the lines' current line and
  // shows it), and whether the document holds lines (unset: a line of the
  // lines holds data).
  std::function<void(const tBankLinePrefill&)> FillBankLine;
  std::function<bool()> HasLines;
  // The debit/credit dialog (tests put their own answer here).
  std::function<bool(const std::vector<Str>&, std::string_view, bool, double, tDebitCredit&)> AskTurnovers =
      AskDebitCredit;

  // A foreign currency is chosen in the currency box.
  bool HasForeignCurrency() const { return CurrencyIndex > 0; }
  // The header's currency (empty: home currency), rate and units.
  std::string_view CurrencyCode() const { return Rec.MENA.view(); }
  double Rate() const { return Rec.KURZ; }
  double Units() const { return Rec.MNOZSTVI; }
  // No own address (bank) is determined for the document.
  bool NoOwnAddress() const { return OwnAddress.FIN_URAD != 0; }

  TAcctDocHeaderRec Rec{};        // the record under edit (the window's fields)
  TAcctDocHeaderRec StoredRec{};  // the stored document a new save replaces
  std::uint8_t DocFlag = 0;
  TDocumentKey Key{};              // year, month, series, number of the fields
  std::uint16_t Kind = 0;          // the kind field
  std::int32_t CurrencyIndex = 0;  // item of the currency box; ≤ 0 home currency
  TOwnAddressRecord OwnAddress{};  // FIN_URAD 1: none; SE_UCTU_BANKA 65535: determine again silently
  std::uint8_t NoMovement = 0;
  TComboBoxQIR* CurrencyBox = nullptr;
  tDPH_Sazba VatRates{};           // of the taxable-supply date
  bool VatFromAboveCoef4 = false;  // UD_CTRLD_DPH_SHORA_KOEF4DM

  TDocumentKindRecord KindRec{};  // the kind of the document, when KindLoaded
  bool KindLoaded = false;
  std::uint8_t InputKind = 1;    // the module's DRUH_VSTUPU (bank)
  bool AfterStoredRead = false;  // DetermineBank follows ReadHeaderRecord
  std::uint8_t State = 0;
  std::uint16_t OldMonth = 0, OldYear = 0;  // of the fields when entered

  // The window's controls of the header.
  QPointer<TPanelQIR> ToolBar;
  std::vector<QPointer<QPushButton>> ToolButtons;
  QPointer<TPrvek> MonthField, YearField, KindField, NumberField, DateField, RateField, UnitsField;
  QPointer<TLabelQIR> YearLabel, PeriodLabel, KindLabel, NumberLabel, LaterNumberLabel, CurrencyCodeLabel;
  QPointer<TLabelQIR> TaxDateCaption, TaxDateLabel, TaxPeriodCaption, TaxPeriodLabel;
  QPointer<TButtonQIR> TaxButton;
  QPointer<QPushButton> NotesButton;
  QPointer<QWidget> TaxDialog;

 private:
  void HeaderFocusPassing(QWidget* from, QWidget* to);
  bool DocumentHasLines();
  void Refocus(QWidget* field);
  bool ViewMode() const;
  bool YearShown() const;
  Str CurrencyText() const;
  bool AskPeriodOutsideYear(bool yearField);
  void PlaceBankLines(const tBankAccount& account, const tDebitCredit& turnovers);
  bool TaxDataDialog();
};

}  // namespace qir
