/*
 * Turns one stored bank statement into an accounting document and opens it for editing.
 * BuildStatementDocument finds the own address for the statement's account and bank code, checks
 * that its document kind is a bank-input kind, warns when documents of that kind and number
 * already exist, and creates a TStatementDocument whose header is filled from the statement. A
 * tStatementBuild then writes the lines in order. First come the bank turnover lines, which become
 * foreign and home-currency twins when the own address has a currency, with the rate asked once.
 * Then each statement item gets one line, or one line per invoice of a split selection, paired
 * with bank cases or invoices. Totals are recalculated after filling, and the document is run
 * through the StatementDocumentRun hook or its own Run.
 */
#include "bank/workflow/StatementDocument.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bank/workflow/B_Rol_BP.h"
#include "bank/workflow/b_ParFak.h"
#include "bank/workflow/b_Vstup.h"
#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctRow.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "invoices/AdvancePaymentVat.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "partners/a_FiMaAd.h"
#include "records/Engine.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/a_QirCfg.h"
#include "ui/BankAccount.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/PairFields.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// When a kept header record is found under this group, InitFromStatement keeps the default header
// instead of filling it from the statement.
constexpr std::uint16_t kHeaderVaultGroup = 24;
// The document kind's input code that BuildStatementDocument requires before building.
constexpr std::uint16_t kBankInput = 1;

// Built on the first call and then kept in the function-local static.
std::string_view RateNotCorrect() {
  static const std::string text =
      MessageLines({"Vámi zadaný kurz (popř. množství jednotek)"_w, "není korektní."_w});
  return text;
}

Str Number(std::int64_t n) { return Str(std::to_string(n)); }

// Digits from the start of s (at most n characters) up to the first other.
std::uint16_t LeadingNumber(std::string_view s, std::size_t n) {
  // The callers here pass n = 3, so the value stays at most 999. For example, "22x" gives 22 and a
  // string starting with a non-digit gives 0.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < std::min(n, s.size()); ++i) {
    if (s[i] < '0' || s[i] > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(s[i] - '0');
  }
  return static_cast<std::uint16_t>(value);
}

bool IsZero2(double v) { return SameReal(2, v, 0); }
bool Filled(std::string_view s) { return !TrimView(s).empty(); }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

void CompactAccountNumber(std::string_view account, ShortStr<18>& result) {
  // Drops spaces and dashes, then leading zeros. For example, "00-12 34" becomes "1234"; an empty
  // or all-zero input gives an empty result.
  std::string s;
  for (char c : account)
    if (c != ' ' && c != '-') s.push_back(c);
  const std::size_t first = s.find_first_not_of('0');
  result = first == std::string::npos ? std::string_view{} : std::string_view(s).substr(first);
}

// The compact forms are compared first. The NormalizeAccountNumber forms count only when they are
// non-blank, so two numbers that normalize to blank do not match through that second test.
bool SameAccountNumber(std::string_view a, std::string_view b) {
  ShortStr<18> ca, cb;
  CompactAccountNumber(a, ca);
  CompactAccountNumber(b, cb);
  if (ca == cb) return true;
  ShortStr<16> na, nb;
  NormalizeAccountNumber(a, na);
  NormalizeAccountNumber(b, nb);
  return !TrimView(na.view()).empty() && na == nb;
}

bool FindOwnAddressOfAccount(TOwnAddressRecord& own, std::string_view account, std::string_view bankCode) {
  // The bank code is left-padded with zeros to four characters, e.g. "800" becomes "0800", to
  // compare with the 4-digit form of ZVL_DISP.
  Str code = TrimStr(bankCode);
  while (code.size() < 4) code = "0" + code;
  own = {};
  // count counts every readable record that lacks FIN_URAD, and matches counts those with the same
  // account number and bank code.
  int count = 0, matches = 0;
  TOwnAddressRecord found{};
  if (auto file = OpenOwnAddressFile(1)) {
    Str key;
    std::int32_t recNo = 0;
    file->ClearKey(1);
    TOwnAddressRecord r{};
    while (file->NextKey(1, recNo, key)) {
      if (!file->GetRec(recNo, &r) || r.FIN_URAD) continue;
      ++count;
      if (SameAccountNumber(r.BS.view(), account) && WordToStrZ(r.ZVL_DISP, 4) == code) {
        found = r;
        ++matches;
      }
    }
    file->Done();
  }
  // Exactly one match is taken as it is. With several matches, or none while other records exist,
  // the user picks one by name.
  if (matches == 1) {
    own = found;
    return true;
  }
  if (count > 0) {
    // found is the last matching record, or the zero-initialized record when nothing matched; its
    // first firm name only preselects the choice.
    str30 name(found.NAZ_FIRM[0].view());
    TOwnAddressRecord chosen{};
    if (SelectOwnAddressByName(name, &chosen)) {
      own = chosen;
      return true;
    }
    return false;
  }
  ShowInfoMessage(
      "Pro práci s dokladem potřebujete aspoň jednu vlastní adresu k danému bankovnímu ústavu.\r\r"
      "Doplňte/opravte číselník vlastních adres !"_w);
  return false;
}

// The value is an optional symbol before '_', cut to 15 characters, then three digits of SU and
// three of AE. For example, "X_221005" gives vs "X", su 221 and ae 5. Without '_' the symbol is
// cleared, and "311" alone gives su 311 and ae 0.
void ParseVsAccountSetting(std::string_view value, str15& vs, std::uint16_t& su, std::uint16_t& ae) {
  const std::size_t at = value.find('_');
  std::string_view rest = value;
  if (at == std::string_view::npos) {
    vs.clear();
  } else {
    vs = value.substr(0, std::min<std::size_t>(at, 15));
    rest = value.substr(at + 1);
  }
  su = LeadingNumber(rest, 3);
  ae = rest.size() > 3 ? LeadingNumber(rest.substr(3), 3) : 0;
}

void AccountingPeriodOfDate(std::string_view date, std::uint16_t& year, std::uint16_t& month) {
  // A date outside the fiscal year falls back to the processed period. Otherwise the year is read
  // from characters 6–9 and the month from 3–4, as in a dd.mm.yyyy string; a shorter string yields
  // 0 for the part it lacks.
  const std::string_view d = date.substr(0, std::min<std::size_t>(10, date.size()));
  if (DateOutsideFiscalYear(d, false)) {
    year = ProcessedPeriod.Year;
    month = ProcessedPeriod.Month;
    return;
  }
  year = static_cast<std::uint16_t>(StrToLongSp(d.size() >= 10 ? d.substr(6, 4) : std::string_view{}));
  month = static_cast<std::uint16_t>(StrToLongSp(d.size() >= 5 ? d.substr(3, 2) : std::string_view{}));
}

// Message text for a split item whose invoice payments do not add up to the statement amount.
Str UnderOverpaymentText(const TStatementLineRec& item, double sum, std::int32_t line) {
  return item.ZKR_NAZ.view() + Str("\r VS ") + item.VAR_SYM.view() + "\r\rvýpis"_w +
         FormatAmount(14, 2, item.CASTKA) + "\rúhrady faktur "_w + FormatAmount(14, 2, sum) +
         "\r\rřádek účetního dokladu "_w + Number(line) + "\r\rKORIGUJTE MANUÁLNĚ."_w;
}

// ---------------------------------------------------------------------------
// The document

std::unique_ptr<TStatementDocument> TStatementDocument::New(tSoubor* headers, tSoubor* lines,
                                                            const TDocumentKindRecord& kind) {
  // When CreateAcct fails, the new document is freed and null is returned.
  auto doc = std::make_unique<TStatementDocument>();
  if (!doc->CreateAcct(0, headers, lines, nullptr, nullptr, " Pořízení účetního dokladu <banka> "_w, kind, 0,
                       0, 0))
    return nullptr;
  return doc;
}

bool TStatementDocument::CreateHeader(TOknoDokladu& window) {
  if (!MakeHeader<TStatementDocHeader>(window)) return false;
  return true;
}

namespace {

// Shared by BuildIdentification and Turnover, so the twin lines reference exactly the identifier
// the document gets. The period comes from the statement date, the series from the 4-digit kind
// number, and the number is the statement number.
tDocIdentParts IdentificationOf(const TStatementDocument& doc) {
  tDocIdentParts p;
  AccountingPeriodOfDate(doc.StatementDate.view(), p.Year, p.Month);
  p.Series = WordToStrZ(doc.DocumentKind.CIS_DR_DOKL, 4).view();
  p.Number = doc.StatementNo;
  return p;
}

}  // namespace

// The base identification runs first. The key is then rebuilt from the statement's parts, keeping
// the header's DocFlag, and the formatted identifier replaces the base one. It is then copied back
// into the header key together with the kind.
bool TStatementDocument::BuildIdentification() {
  if (!TAcctDocument::BuildIdentification()) return false;
  TDocumentKey key;
  if (const TAcctDocHeader* h = AcctHeader()) key.Flag = h->DocFlag;
  const tDocIdentParts p = IdentificationOf(*this);
  CopyDocumentKeyParts(const_cast<tDocIdentParts&>(p), key, true);
  const str20 identifier = FormatDocumentIdentifier(key);
  SetIdentificationFromKey(identifier.view());
  if (TAcctDocHeader* h = AcctHeader()) {
    h->Kind = DocumentKind.CIS_DR_DOKL;
    CopyDocumentKeyParts(Identification, h->Key, true);
  }
  ShowIdentification();
  return true;
}

void TStatementDocHeader::InitFromStatement() {
  // Only a statement document whose vault holds no kept header is filled from the statement; any
  // other case keeps what InitHeader sets.
  auto* doc = dynamic_cast<TStatementDocument*>(Owner);
  TAcctDocHeaderRec kept{};
  if (!doc || (DocumentVault &&
               VaultRead(DocumentVault.get(), MakeVaultKey(kHeaderVaultGroup, 1), &kept, sizeof kept))) {
    InitHeader();
    return;
  }
  InitHeader();
  // The record is cleared after InitHeader, so every field not set below is zero.
  Rec = {};
  Rec.IDENTIFIKACE = FormatDocIdent(Identification).view();
  // The date goes through DateToLong and back, so it is stored in the program's own date format.
  Rec.DATUM = LongToDateStr(DateToLong(doc->StatementDate.view()));
  Rec.POPIS =
      TrimStr(Str("Výpis č."_w) + Number(doc->StatementNo) + " z účtu "_w + doc->Account.view()).view();
  Rec.KURZ = 1;
  Rec.MNOZSTVI = 1;
  OwnAddress = doc->OwnAddress;
  // The rate stays at 1 per 1 unit unless the own address has a currency. Then the document's rate
  // and units are used and the rate fields are enabled.
  if (Filled(doc->OwnAddress.MENA)) {
    SetCurrency(doc->OwnAddress.MENA.view());
    Rec.MENA = doc->OwnAddress.MENA;
    Rec.KURZ = doc->Rate;
    Rec.MNOZSTVI = doc->Units;
    EnableRateFields();
  }
  if (Window) Window->DataToControls();
  RefreshHeader();
}

bool AskStatementExchangeRate(TStatementDocument& doc) {
  // Set before anything else, so the flag is true even when the user cancels.
  doc.RateAsked = true;
  const str3 currency = NormalizeCurrencyCode(doc.OwnAddress.MENA.view());
  double rate = doc.Rate, units = doc.Units;
  TExchangeRateRecord listed{};
  // The document's rate is the starting value, replaced by the listed rate for the working date
  // when the listed DEVIZY is positive.
  if (GetExchangeRate(currency.view(), WorkingDate().view(), listed) && listed.DEVIZY > 0) {
    rate = listed.DEVIZY;
    units = listed.Mnozstvi;
  }
  for (;;) {
    bool confirmed = false;
    // When the StatementRateAnswer hook is set, it replaces the dialog and may change rate and
    // units in place.
    if (StatementRateAnswer) {
      confirmed = StatementRateAnswer(doc, rate, units);
    } else {
      TDialogQIR dialog;
      dialog.Setup(0, 0, 50, 9, "Zadání KURZU"_w, "");
      const Str heading = doc.OwnAddress.BS.view() + Str("/") + WordToStrZ(doc.OwnAddress.ZVL_DISP, 4);
      dialog.InsertLabel(2, 1, heading.view(), "");
      dialog.InsertLabel(
          2, 2,
          (TrimStr(doc.OwnAddress.NAZ_UST.view()) + " " + TrimStr(doc.OwnAddress.NAZ_POBOC.view())).view(),
          "");
      dialog.InsertLabel(4, 5, "Kurz", "");
      dialog.InsertLabel(23, 5, (" " + NormalizeCurrencyCode("") + "  za").view(), "");
      TComboBoxQIR* combo = nullptr;
      TLabelQIR* currencyLabel = nullptr;
      TPrvek_Kurz_Mnozstvi* rateField = nullptr;
      TPrvek_Kurz_Mnozstvi* unitsField = nullptr;
      // The rate and units fields are bound to the local rate and units, so what the user types
      // lands there.
      InsertKurzField(dialog, nullptr, 41, 5, false, combo, {}, nullptr, true, currency + " ", currencyLabel,
                      10, 5, 33, 5, &rate, &units, rateField, unitsField, 1, PickExchangeRate);
      dialog.InsertButtons(0, 7, "", "potvrzení zadání"_w, 0, 7, "", "návrat zpět"_w);
      dialog.SetFocusControl(rateField);
      confirmed = dialog.Execute();
    }
    // Cancelling returns false and leaves the document's rate unchanged.
    if (!confirmed) return false;
    // A rate is accepted only when it is positive and nonzero at six decimals, with units positive
    // and nonzero at whole-number precision. Otherwise the user chooses between correcting (the
    // loop repeats) and ending (false).
    if (rate > 0 && !SameReal(6, rate, 0) && units > 0 && !SameReal(0, units, 0)) {
      doc.Rate = rate;
      doc.Units = units;
      return true;
    }
    if (!AskYesNo(RateNotCorrect(), "&Opravit", "<Esc>&ukončit zadání"_w, 1)) return false;
  }
}

// ---------------------------------------------------------------------------
// Building the document

namespace {

// The lines of one statement written into the document's lines, n the
// running line number.
class tStatementBuild {
 public:
  // A file that fails to open is reset to null, and Side then hands that null to the settling
  // code. The two settings are read once here and not re-read per item.
  tStatementBuild(TStatementDocument& doc, const TStatementHeaderRec* header, const TBankParamBlock& block)
      : doc_(doc), L_(*doc.AcctLines()), header_(header), block_(block) {
    // The invoice lines and books, held open for the whole statement: the
    // pairing reads them for every item.
    issuedLines_ = std::make_unique<tFileFAPO>();
    issuedBooks_ = std::make_unique<tFileFKFV>();
    receivedLines_ = std::make_unique<tFileLFPO>();
    receivedBooks_ = std::make_unique<tFileLKFD>();
    if (!issuedLines_->Init(1, 0)) issuedLines_.reset();
    if (!issuedBooks_->Init(1, 0)) issuedBooks_.reset();
    if (!receivedLines_->Init(1, 0)) receivedLines_.reset();
    if (!receivedBooks_->Init(1, 0)) receivedBooks_.reset();
    // The two settings, read once for the statement.
    casesFirst_ = ConfigSwitchOn("PREDNOST_BANK_PRIPADU_PRED_FAKTUROU");
    vsSetting_ = GetBankVsSetting();
    if (!vsSetting_.empty()) ParseVsAccountSetting(vsSetting_.view(), vsSymbol_, vsSu_, vsAe_);
  }
  ~tStatementBuild() {
    // Done is called only for the files that opened.
    for (tSoubor* f : std::initializer_list<tSoubor*>{issuedLines_.get(), issuedBooks_.get(),
                                                      receivedLines_.get(), receivedBooks_.get()})
      if (f) f->Done();
  }

  // False when the rate was not given: the document is dropped.
  bool BankAccountLines();
  void ItemLines(TStatementLineFile& lines, TProgressWindow* progress);

  // The running line number shared by Start, Store, Turnover and Item. Item steps it back when a
  // selection ends without a line.
  std::int32_t n = 0;

 private:
  tEditUR& Line() { return L_.Line; }
  auto& R() { return L_.Line.UR_; }
  // Each line starts cleared with its note text, numbered n and at rate 1 per 1 unit.
  void Start() {
    ++n;
    L_.Line = tEditUR{};
    L_.NoteText.clear();
    R().RADEK = n;
    R().KURZ = 1;
    R().MNOZSTVI = 1;
  }
  // The line into the lines at its number; the currency kind stays the one
  // set for the line.
  void Store() {
    // The currency kind is read before LoadLineAccount and put back after it when nonzero, so the
    // kind chosen for the line is the one stored.
    const std::uint8_t kind = Line().DruhMeny;
    L_.LoadLineAccount();
    if (kind != 0) Line().DruhMeny = kind;
    L_.StoreLine(R().RADEK);
    // LineCount only grows, since a line may be stored again at a lower number.
    L_.LineCount = std::max(L_.LineCount, n);
    L_.GotoLine(R().RADEK);
  }
  // Points the settling context at the issued or the received files: headers, lines and books.
  void Side(tSettleContext& context, bool issued) {
    context.Invoices = issued ? static_cast<tSoubor*>(L_.IssuedHeaders.get()) : L_.ReceivedHeaders.get();
    context.Lines = issued ? static_cast<tSoubor*>(issuedLines_.get()) : receivedLines_.get();
    context.Books = issued ? static_cast<tSoubor*>(issuedBooks_.get()) : receivedBooks_.get();
  }
  bool Turnover(bool credit);
  void Item(const TStatementLineRec& item);
  void AdvancePayment(const TIssuedInvoiceHeaderRec& invoice, const TIssuedInvoiceBookRecord& book);
  void AccountFor324();

  TStatementDocument& doc_;
  TAcctDocLines& L_;
  const TStatementHeaderRec* header_;
  const TBankParamBlock& block_;
  std::unique_ptr<tFileFAPO> issuedLines_;
  std::unique_ptr<tFileFKFV> issuedBooks_;
  std::unique_ptr<tFileLFPO> receivedLines_;
  std::unique_ptr<tFileLKFD> receivedBooks_;
  tBankCaseMatcher cases_;
  // Bank cases are loaded on the first Match only, so a statement whose items never reach a case
  // does not load them.
  bool casesLoaded_ = false;
  bool casesFirst_ = false;
  Str vsSetting_;
  str15 vsSymbol_;
  std::uint16_t vsSu_ = 0, vsAe_ = 0;
  bool Match(const TStatementLineRec& item, TBankCaseRecord& found) {
    if (!casesLoaded_) {
      cases_.Load();
      casesLoaded_ = true;
    }
    return cases_.Match(item, found);
  }
};

bool tStatementBuild::BankAccountLines() {
  // Without a statement header no turnover lines are written, and the build goes on with the
  // items.
  if (!header_) return true;
  // Credit comes first. Because the debit side asks the rate only when credit turnover is zero,
  // the rate is asked at most once.
  return Turnover(true) && Turnover(false);
}

bool tStatementBuild::Turnover(bool credit) {
  // Rounded to two decimals; a zero turnover writes no line.
  const double amount = Rounded(2, credit ? header_->OBR_KREDIT : header_->OBR_DEBET);
  if (IsZero2(amount)) return true;
  const TOwnAddressRecord& own = doc_.OwnAddress;
  const bool foreign = Filled(own.MENA);
  // The twin lines point at each other inside this document.
  const str20 ident = FormatDocIdent(IdentificationOf(doc_));
  Start();
  R().SU = own.SE_UCTU_BANKA;
  R().AE = own.AE_UCTU_BANKA;
  (credit ? R().MA_DATI : R().DAL) = amount;
  R().DRUH_VSTUPU = 0;
  Line().DruhMeny = 1;
  Str key;
  if (foreign) {
    // A refused rate sets RateRefused and returns false, and BuildStatementDocument then skips the
    // totals and the run.
    if ((credit || IsZero2(header_->OBR_KREDIT)) && !AskStatementExchangeRate(doc_)) {
      doc_.RateRefused = true;
      return false;
    }
    Line().DruhMeny = 2;
    R().MENA = own.MENA;
    R().KURZ = doc_.Rate;
    R().MNOZSTVI = doc_.Units;
    // A fresh input key is made for each pair: the normalized currency code followed by the raised
    // counter. Both twins carry this key.
    ++L_.HighestKeyNumber;
    key = NormalizeCurrencyCode(own.MENA.view()).view();
    key += Number(L_.HighestKeyNumber);
    R().KLICVSTUPU = key.view();
    // The foreign line points at line n+1, its home-currency twin, and the twin points back with
    // n-1. The settled amount is positive for credit and negative for debit.
    R().KomplUhr_Rad = n + 1;
    Line().JeUhradou = 8;
    const double value = credit ? R().MA_DATI : R().DAL;
    if (!IsZero2(value)) {
      const double converted = ConvertByRate(value, doc_.Units, doc_.Rate);
      R().KomplUhr_Uhr = credit ? converted : -converted;
    }
    R().KomplUhr_UD = ident.view();
  }
  Store();
  if (foreign) {
    Start();
    R().SU = own.SE_UCTU_BANKA_KC;
    R().AE = own.AE_UCTU_BANKA_KC;
    (credit ? R().MA_DATI : R().DAL) = ConvertByRate(amount, doc_.Units, doc_.Rate);
    R().DRUH_VSTUPU = 0;
    Line().DruhMeny = 1;
    R().KLICVSTUPU = key.view();
    R().KomplUhr_Rad = n - 1;
    R().KomplUhr_Uhr = credit ? amount : -amount;
    R().KomplUhr_MFa = own.MENA;
    R().KomplUhr_UD = ident.view();
    Line().JeUhradou = 7;
    Store();
  }
  // No new line is started here. The last stored line, the twin when foreign, gets the operation
  // code for credit or debit and the partner, and is stored again at its own number.
  if (DataInstallRecord.PAP) {
    R().KOD = DataRuntimeRecord.OperationCodes[2][credit ? 0 : 1];
    R().PARTNER = own.ICO_BANKA;
    Store();
  }
  return true;
}

void tStatementBuild::ItemLines(TStatementLineFile& lines, TProgressWindow* progress) {
  // Every item of this account and number: the key's 4-digit number would
  // mix statements numbered above 9999 with others.
  const Str prefix = PadRight(doc_.Account.view(), 18);
  // The items are read in runs in key order, each decoded once. The key is
  // unique: a run goes on from the last key of the one before.
  constexpr int kRun = 256;
  std::string rows;
  std::vector<std::string> keys;
  std::string from(prefix.view());
  for (bool first = true;; first = false) {
    // A failed read ends the items silently. A full run of 256 means more may follow.
    if (!lines.ReadRun(1, from, kRun, rows, keys)) return;
    bool more = static_cast<int>(keys.size()) == kRun;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Each later run starts at the last key of the run before, so that already handled first row
      // is skipped.
      if (!first && i == 0 && keys[0] == from) continue;
      // The first key outside the account's prefix ends the reading.
      if (PadRight(keys[i], 18).view().substr(0, 18) != prefix.view()) {
        more = false;
        break;
      }
      TStatementLineRec item{};
      // The rows lie back to back, so item i starts at i times the record size.
      std::memcpy(&item, rows.data() + i * sizeof item, sizeof item);
      // Items of other statement numbers under the same account prefix are skipped here.
      if (TrimView(item.CISLO_UCTU_1.view()) != TrimView(doc_.Account.view()) ||
          item.CISLO_VYPISU != doc_.StatementNo)
        continue;
      Item(item);
      if (progress) progress->Step();
    }
    if (!more) return;
    from = keys.back();
  }
}

// Each pass writes one line. With an invoice selection active, the loop goes on until settling
// returns kEndOfSelection, and that last pass stores nothing.
void tStatementBuild::Item(const TStatementLineRec& item) {
  tInvoiceSelection selection;
  double creditSum = 0, debitSum = 0;
  TIssuedInvoiceHeaderRec invoice{};
  TIssuedInvoiceBookRecord book{};
  const str3 currency = doc_.OwnAddress.MENA;
  for (;;) {
    Start();
    auto& r = R();
    bool tried = false, found = false;
    TBankCaseRecord bankCase{};
    // With the switch on, bank cases are tried before invoices. Codes 1 and 4 go to MA_DATI and 2
    // and 5 to DAL; any other code leaves both amounts zero.
    if (casesFirst_) {
      tried = true;
      if (Match(item, bankCase)) {
        r.SU = bankCase.SE_PRIPADU;
        r.AE = bankCase.AE_PRIPADU;
        r.VS1 = item.VAR_SYM.view();
        r.POZNAMKA = bankCase.NAZEV_DO_POZN ? bankCase.Nazev.view() : item.ZKR_NAZ.view();
        r.STREDISKO = 0;
        switch (item.KOD_UCTOVANI) {
          case 1:
          case 4:
            r.MA_DATI = Rounded(2, item.CASTKA);
            break;
          case 2:
          case 5:
            r.DAL = Rounded(2, item.CASTKA);
            break;
          default:
            break;
        }
        found = true;
      }
    }
    bool advance = false, otherSide = false;
    // The line number as text, at most five characters, for the settling code.
    const std::string lineText = std::to_string(n).substr(0, 5);
    tSettleContext context{block_, nullptr, lineText, currency.view()};
    // Credit items (codes 2 and 5) are paired with issued invoices first and with received ones
    // when otherSide is set; debit items (1 and 4) are paired the other way round. Each pass of a
    // selection adds its amount to the sum.
    if (!found) {
      switch (item.KOD_UCTOVANI) {
        case 2:
        case 5:
          Side(context, true);
          SettleCreditItemWithIssuedInvoices(item, r, context, selection, otherSide, invoice, book, advance);
          if (otherSide) {
            Side(context, false);
            SettleCreditItemWithReceivedInvoices(item, r, context);
          }
          if (selection) creditSum = Rounded(2, creditSum + r.DAL);
          break;
        case 1:
        case 4:
          Side(context, false);
          SettleDebitItemWithReceivedInvoices(item, r, context, selection, otherSide);
          if (otherSide) {
            Side(context, true);
            SettleDebitItemWithIssuedInvoices(item, r, context);
          }
          if (selection) debitSum = Rounded(2, debitSum + r.MA_DATI);
          break;
        default:
          break;
      }
    }
    // The end marker's line is dropped by stepping n back. A sum that is nonzero and differs from
    // the item amount at two decimals, e.g. 600 + 300 against 1000, raises the message naming the
    // last stored line.
    if (r.SU == kEndOfSelection) {
      --n;
      for (double sum : {creditSum, debitSum})
        if (!IsZero2(sum) && !SameReal(2, sum, item.CASTKA))
          ShowInfoMessage(UnderOverpaymentText(item, sum, n));
      return;
    }
    if (!vsSetting_.empty()) {
      // When the line's symbol equals the configured one after trimming, the account is replaced
      // and VS1 takes the first 15 characters of the note. A setting without '_' has an empty
      // symbol, so it matches lines whose symbol is blank.
      if (TrimView(r.VS1.view()) == TrimView(vsSymbol_.view())) {
        r.SU = vsSu_;
        r.AE = vsAe_;
        r.VS1 = r.POZNAMKA.view().substr(0, std::min<std::size_t>(15, r.POZNAMKA.view().size()));
      }
    }
    // When cases were not tried first, they are the fallback only for lines that settling left on
    // a predefined unpaired account or on no account (0/0).
    if (!tried) {
      std::uint16_t creditSu = 0, creditAe = 0, debitSu = 0, debitAe = 0;
      PredefinedAccount(block_, true, creditSu, creditAe);
      PredefinedAccount(block_, false, debitSu, debitAe);
      const bool predefined = (r.SU == creditSu && r.AE == creditAe) ||
                              (r.SU == debitSu && r.AE == debitAe) || (r.SU == 0 && r.AE == 0);
      if (predefined && Match(item, bankCase)) {
        r.SU = bankCase.SE_PRIPADU;
        r.AE = bankCase.AE_PRIPADU;
        if (bankCase.NAZEV_DO_POZN) r.POZNAMKA = bankCase.Nazev.view();
      }
    }
    // The payment of a paired invoice in the home currency.
    if (r.DRUH_VSTUPU >= 1 && r.DRUH_VSTUPU <= 4)
      Line().UhradaFa = r.DRUH_VSTUPU <= 2 ? Rounded(2, r.DAL - r.MA_DATI) : Rounded(2, r.MA_DATI - r.DAL);
    // Item lines are always stored in the home currency kind.
    Line().DruhMeny = 1;
    Store();
    // The advance payment's VAT is handled only for a VAT payer and only when settling flagged an
    // advance invoice.
    if (advance && DataInstallRecord.PlatceDPH) AdvancePayment(invoice, book);
    L_.LineCount = std::max(L_.LineCount, n);
    // Only a line shown in its row is redrawn.
    if (TRadek* panel = L_.Row(n)) panel->ShowRecord(false);
    // Without a selection the item takes exactly one pass.
    if (!selection) return;
  }
}

void tStatementBuild::AdvancePayment(const TIssuedInvoiceHeaderRec& invoice,
                                     const TIssuedInvoiceBookRecord& book) {
  auto& r = R();
  // The amount of this line: a split item pays each invoice its own part.
  const double amount = Rounded(2, r.DAL - r.MA_DATI);
  if (!IsZero2(amount)) {
    // The earlier advance date and evidence number are cleared, so a cancelled edit leaves them
    // empty.
    Line().DATUM_VYSTAVENI_DD.clear();
    Line().Evid_Cislo_DD.clear();
    const TAcctDocHeader* h = doc_.AcctHeader();
    // The payment counts as home currency when the header's currency index is at most zero, or
    // when the own address has no currency but has a bank account set.
    const bool home =
        (h && h->CurrencyIndex <= 0) || (!Filled(doc_.OwnAddress.MENA) && doc_.OwnAddress.SE_UCTU_BANKA != 0);
    std::uint16_t year = 0, month = 0;
    AccountingPeriodOfDate(doc_.StatementDate.view(), year, month);
    str10 date, vatDate;
    std::uint16_t vatMonth = 0, vatYear = 0;
    double national = amount;
    ShortStr<60> evidence;
    if (EditIssuedAdvancePaymentVat(invoice, book, home, amount, doc_.StatementDate.view(), month, year, date,
                                    vatDate, vatMonth, vatYear, national, Line().DD_ZFa_, evidence, false)) {
      Line().DATUM_VYSTAVENI_DD = date;
      Line().Evid_Cislo_DD = evidence;
      // A confirmed edit stores the line again at its own number.
      L_.StoreLine(r.RADEK);
    }
  }
  // Runs whether or not there was an amount to edit.
  AccountFor324();
}

void tStatementBuild::AccountFor324() {
  auto& r = R();
  // The user is asked to pick an account, starting from 324, until the line has one. Cancelling
  // leaves the account zero and only tells the user.
  while (r.SU == 0) {
    ShowInfoMessage(Str("Účet 324 \"Přijaté provozní zálohy\" VS: "_w) + r.VS1.view() +
                    " není definován v číselníku KFV.\r\rVyberte jej z účetního rozvrhu."_w);
    std::uint16_t su = 324, ae = 0;
    if (!SelectAccount(su, ae)) {
      // The save's line check holds a line without an account.
      ShowInfoMessage(Str("Řádek "_w) + Number(r.RADEK) +
                      " účetního dokladu zůstává bez účtu, doplňte jej."_w);
      return;
    }
    r.SU = su;
    r.AE = ae;
    Store();
  }
}

// Step 5: the documents of this kind and number stored already, and the
// user's answer. False: stop.
bool PostedBeforeAllows(tSoubor& headers, std::uint16_t kind, std::uint16_t number) {
  // The key is "00001", the 4-digit kind and the 5-digit number, e.g. kind 12 and number 34 give
  // "00001001200034". The scan on index 2 runs while characters 5 to 13 still equal the kind and
  // number.
  const Str wanted = WordToStrZ(kind, 4) + WordToStrZ(number, 5);
  Str key = "00001" + wanted;
  std::int32_t recNo = 0;
  Str list;
  bool any = false;
  for (bool more = headers.SearchKey(2, recNo, key); more && key.view().substr(5, 9) == wanted.view();
       more = headers.NextKey(2, recNo, key)) {
    TAcctDocHeaderRec h{};
    if (!headers.GetRec(recNo, &h)) continue;
    if (any) list += ", ";
    list += TrimStr(FormatDocIdentByMask(h.IDENTIFIKACE.view(), "*").view());
    any = true;
  }
  if (!any) return true;
  // The list is cut to 78 characters. Choosing the first answer continues; any other answer stops
  // the build.
  if (list.size() > 78) list = Str(list.view().substr(0, 78));
  const Str text = " Bankovní výpis č."_w + Number(number) + " může být již zaúčtován ("_w + list + ")";
  return Ui().AskDecision(
             text.view(),
             {std::string(" ~p~okračovat ve zpracování "_w), std::string(" u~k~ončit zpracování <~Esc~> "_w)},
             2) == 1;
}

}  // namespace

void BuildStatementDocument(TStatementHeaderFile& headers, TStatementLineFile& lines,
                            const ShortStr<18>& account, std::string_view bankCode, std::uint16_t statementNo,
                            const TBankParamBlock& block) {
  SetStatusBarText("Vstup bankovních výpisů"_w);
  TOwnAddressRecord own{};
  if (!FindOwnAddressOfAccount(own, account.view(), bankCode)) return;
  // For an account with a currency, invoice selection mode is switched off.
  if (Filled(own.MENA)) InvoiceSelectionMode = false;
  TDocumentKindRecord kind{};
  const Str kind4 = WordToStrZ(own.DRUH_DOK_UCTU_BANKA, 4);
  if (!GetDocumentKind(static_cast<std::int16_t>(own.DRUH_DOK_UCTU_BANKA), kind)) {
    ShowErrorMessage("Druh dokladu "_w + kind4 + " ve Vámi zvolené/přiřazené vlastní adrese neexistuje !"_w);
    return;
  }
  if (kind.DRUH_VSTUPU != kBankInput) {
    ShowErrorMessage("Druh dokladu "_w + kind4 + " ve Vámi zvolené vlastní adrese není z banky !"_w);
    return;
  }
  tAcctDocHeaders docHeaders;
  tAcctDocLines docLines;
  if (!OpenAccountingDocumentFiles(docHeaders, docLines, false)) return;
  // When the user declines, the files are closed before returning.
  if (!PostedBeforeAllows(*docHeaders, own.DRUH_DOK_UCTU_BANKA, statementNo)) {
    CloseAccountingDocumentFiles(docHeaders, docLines);
    return;
  }
  OpenChartOfAccounts();
  if (auto doc = TStatementDocument::New(docHeaders.get(), docLines.get(), kind)) {
    doc->OwnAddress = own;
    doc->StatementNo = statementNo;
    doc->Account = account;
    TStatementHeaderRec probe{};
    probe.CISLO_UCTU = account;
    probe.CISLO_VYPISU = statementNo;
    TStatementHeaderRec header{};
    std::int32_t recNo = 0;
    // Besides a found key, the record read must carry the asked statement number.
    const bool found = headers.FindKey(1, recNo, StatementHeaderKey(probe).view()) &&
                       headers.GetRec(recNo, &header) && header.CISLO_VYPISU == statementNo;
    if (found) {
      doc->StatementDate = header.DATUM_VYPISU;
    } else {
      ShowInfoMessage(
          "VAROVÁNÍ - nelze přečíst hlavičku bankovního výpisu. Jedná se o vnitřní problém programu."_w);
    }
    // The progress covers every item plus two steps, taken after the bank account lines.
    std::unique_ptr<TProgressWindow> progress;
    if (found)
      progress = TProgressWindow::InitOnMainForm("Probíhá vytváření dokladu."_w, "", header.POCET_POLOZEK + 2,
                                                 false);
    TAcctDocLines& docLinesObject = *doc->AcctLines();
    docLinesObject.OpenFiles();
    // When no header was found, the build gets null: no turnover lines are written, and
    // StatementDate stays unset.
    tStatementBuild build(*doc, found ? &header : nullptr, block);
    bool ok = true;
    {
      // One read lease over the whole statement: the pairing reads the
      // invoices item after item. The lines are stored one after another:
      // the totals take their amounts as they are stored.
      tReadScope scope;
      docLinesObject.BeginFill();
      ok = build.BankAccountLines();
      if (ok) {
        if (progress) progress->Step();
        if (progress) progress->Step();
        build.ItemLines(lines, progress.get());
      }
    }
    if (progress) progress->Done();
    progress.reset();
    // Totals are recalculated only after a successful fill, but EndFill always closes the fill.
    if (ok) docLinesObject.RecalcTotals();
    docLinesObject.EndFill();
    if (ok) {
      if (docLinesObject.LineCount >= 1) {
        docLinesObject.LoadLine(1);
        docLinesObject.SetCurrent(1, 1);
      }
      // The StatementDocumentRun hook, when set, replaces the document's own Run.
      if (StatementDocumentRun)
        StatementDocumentRun(*doc);
      else
        doc->Run();
    }
    // Done is called whether or not the document was run.
    doc->Done();
  }
  CloseChartOfAccounts();
  CloseAccountingDocumentFiles(docHeaders, docLines);
}

}  // namespace qir
