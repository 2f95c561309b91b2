/*
 * Implements the header of an accounting document editor and the helpers it uses. BuildHeaderPanel
 * creates the tool bar and the period, kind, number, date, currency and rate fields, each bound to
 * Key, Kind, Rec or CurrencyIndex by address. As focus leaves a field, HeaderFocusPassing runs
 * PeriodExit, KindExit, NumberExit or RateExit; the first three lead into CheckKindAndNumber,
 * which assigns or corrects the document identifier and hands it to the owner. A header is loaded
 * from the vault (InitHeader) or from the header file (ReadHeaderRecord), checked by
 * CheckPeriodAndRate and written by WriteHeader or RewriteHeader. DetermineBank finds the own
 * address whose bank document kind matches Kind. It may ask for debit and credit, showing a
 * balance summed from earlier lines, and then prefills one or two document lines.
 */
#include "documents/U_Zahlav.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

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
#include "documents/DocLines.h"
#include "documents/DocWindow.h"
#include "documents/LineTools.h"
#include "documents/U_Radky.h"
#include "partners/a_ARES.h"
#include "partners/a_ARES_Payer.h"
#include "partners/a_FiMaAd.h"
#include "records/AcctDocRecs.h"
#include "records/Files.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/UserLogin.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Dial_Anc.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/InputText.h"
#include "ui/Keys.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/Validators.h"

namespace qir {

namespace {

// Digits of s at 0-based [from, from + n); spaces and other characters count
// as zeros.
int DigitsAt(std::string_view s, std::size_t from, std::size_t n) {
  // Positions past the end of s read as spaces, so a short string still yields n digits; for
  // example DigitsAt("ab12 4", 2, 4) reads "12 4" and gives 1204.
  int v = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    const char c = i < s.size() ? s[i] : ' ';
    v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

// Gives the last three decimal digits of v as three characters: 7 gives "007" and 1234 gives
// "234", so each part of the search prefix keeps a fixed width.
Str Digits3(std::uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%03u", static_cast<unsigned>(v % 1000));
  return Str(b);
}

}  // namespace

// True when the month read from characters 3 to 4 of the date, or the year read from characters 6
// to 9, differs from the document's period. Series whose second character is O or U are never
// flagged; CheckPeriodAndRate makes the same exemption.
bool PeriodDateMismatch(const TDocumentKey& key, std::string_view datum) {
  if (key.Series.size() >= 2 && (key.Series[1] == 'O' || key.Series[1] == 'U')) return false;
  return DigitsAt(datum, 6, 4) != key.Year || DigitsAt(datum, 3, 2) != key.Month;
}

// A rate counts as zero when it rounds to zero at six decimals, so 0.0000001 is rejected just like
// 0. A zero unit count is also rejected. National-currency documents never fail here.
bool RateIsInvalid(bool foreignCurrency, double kurz, double mnozstvi) {
  if (!foreignCurrency) return false;
  return Rounded(6, kurz) == 0 || mnozstvi == 0;
}

// A stored line identifier counts only if it has at least 10 characters, carries the series at
// characters 6 to 9 and has the same year. Any earlier month counts. Within the same month, a
// document with no number yet (Number 0) takes every line, otherwise only lower numbers. Example:
// a document in month 5 numbered 12 takes a month-4 line and a month-5 line numbered 7, but not a
// month-5 line numbered 12.
bool CountsBeforeDocument(std::string_view ident, std::string_view series, const TDocumentKey& doc) {
  if (ident.size() < 10 || ident.substr(6, 4) != series) return false;
  const auto id = ParseDocIdent(ident);
  if (id.Year != doc.Year) return false;
  if (id.Month < doc.Month) return true;
  return id.Month == doc.Month && (doc.Number == 0 || id.Number < doc.Number);
}

// Walks index 2 from the six-character prefix built from su and ae, passing each readable line
// that CountsBeforeDocument accepts to take; records that cannot be read are skipped.
void WalkEarlierBankLines(tSoubor& lines, std::uint16_t su, std::uint16_t ae, std::string_view series,
                          const TDocumentKey& doc, const std::function<void(const TAcctDocLineRec&)>& take) {
  Str prefix = Digits3(su);
  prefix += Digits3(ae);
  std::int32_t recNo = 0;
  Str key = prefix;
  bool ok = lines.SearchKey(2, recNo, key);
  TAcctDocLineRec r{};
  // key holds the key found at each step, so comparing its first six characters ends the walk once
  // the su/ae prefix is left.
  while (ok && key.view().substr(0, 6) == prefix.view()) {
    if (lines.GetRec(recNo, &r) && CountsBeforeDocument(r.IDENTIFIKACE.view(), series, doc)) take(r);
    ok = lines.NextKey(2, recNo, key);
  }
}

// Starts from the rounded initial state and adds MA_DATI minus DAL of each earlier line, rounding
// every step to two decimals. Example: start 1000 and one line with MA_DATI 200 and DAL 50 give
// 1150.
double OpeningBalance(tSoubor& lines, double start, std::uint16_t su, std::uint16_t ae,
                      std::string_view series, const TDocumentKey& doc, TProgressBarPanel*) {
  double balance = Rounded(2, start);
  WalkEarlierBankLines(lines, su, ae, series, doc, [&](const TAcctDocLineRec& r) {
    balance = Rounded(2, balance + Rounded(2, r.MA_DATI - r.DAL));
  });
  return balance;
}

}  // namespace qir

namespace qir {

namespace {

// Vault group of the kept header record; Done, DoneErase and InitHeader all use key 1 of this
// group.
constexpr std::uint16_t kHeaderVaultGroup = 24;

// One-character string holding the message line break, placed between the lines of message texts.
Str Br() { return Str(1, kMessageLineBreak); }

Str Kind4(std::uint16_t kind) { return WordToStrZ(kind, 4); }

// Compares the trimmed configuration value exactly, so a value that differs in case does not
// match.
bool SwitchIs(std::string_view key, std::string_view value) {
  return TrimStr(ReadConfigValue(key)).view() == value;
}

// Keeps the printable characters of a register answer; the other control
// characters become spaces.
Str AsData(std::string_view text) {
  // The cast keeps bytes of 128 and above, which may be negative as plain char, from being taken
  // for control characters.
  Str out;
  for (char c : text) out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  return out;
}

}  // namespace

// Example: opening 1150, credit 30 and debit 10 give 1170, rounded to two decimals.
double ClosingBalance(double opening, double credit, double debit) {
  return Rounded(2, opening + credit - debit);
}

// Without a currency on the own address, the plain bank fields are used and no currency is set.
// With a currency and GENERUJ_PODROZVAHU_221 set, the _KC fields are used, again with no currency.
// Otherwise the plain fields are used together with the address's currency.
tBankAccount BankAccountOfOwnAddress(const TOwnAddressRecord& own) {
  tBankAccount a;
  if (TrimStr(own.MENA).empty()) {
    a.Su = own.SE_UCTU_BANKA;
    a.Ae = own.AE_UCTU_BANKA;
  } else if (own.GENERUJ_PODROZVAHU_221) {
    a.Su = own.SE_UCTU_BANKA_KC;
    a.Ae = own.AE_UCTU_BANKA_KC;
  } else {
    a.Su = own.SE_UCTU_BANKA;
    a.Ae = own.AE_UCTU_BANKA;
    a.Currency = own.MENA;
  }
  return a;
}

// Copies a register answer into the header's subject fields, with control characters turned into
// spaces. The DIC field is overwritten only for VAT payers; the three name lines and the Ulice,
// Mesto and PSC values always are.
void TakeCompanyRegisterAnswer(TAcctDocHeaderRec& rec, const TAresCompanyRecord& company, bool vatPayer) {
  if (vatPayer) rec.SUBJEKT_DD_DIC = AsData(TrimStr(company.DIC)).view();
  for (int i = 0; i < 3; ++i) rec.SUBJEKT_DD_NAZ_FIRM[i] = AsData(company.Nazev[i].view()).view();
  rec.SUBJEKT_DD_ADR_FIRM = AsData(company.Ulice.view()).view();
  rec.SUBJEKT_DD_MESTO_FIRM = AsData(company.Mesto.view()).view();
  rec.SUBJEKT_DD_PSC_FIRM = AsData(company.PSC.view()).view();
}

// If the notes are not empty, they first get a line end when they lack one, then a blank line.
// Each answer line loses a trailing carriage return, has control characters turned into spaces, is
// cut to 80 characters and ends with CRLF. Example: notes "abc" and answer "x\r\ny\n" give
// "abc\r\n\r\nx\r\ny\r\n".
void AppendRegisterText(std::string& notes, std::string_view answer) {
  if (!notes.empty()) {
    if (notes.size() < 2 || notes.compare(notes.size() - 2, 2, "\r\n") != 0) notes += "\r\n";
    notes += "\r\n";
  }
  std::size_t from = 0;
  // The bound includes answer.size(), so a last line without a newline is still taken. The empty
  // piece after a final newline ends the loop, as does an empty answer.
  while (from <= answer.size()) {
    std::size_t end = answer.find('\n', from);
    if (end == std::string_view::npos) end = answer.size();
    std::string_view line = answer.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (end == answer.size() && line.empty()) break;
    const Str clean = AsData(line);
    notes += std::string(clean.view().substr(0, 80));
    notes += "\r\n";
    from = end + 1;
  }
}

// Gives the time as hours:minutes:seconds:hundredths; the last part is milliseconds divided by 10,
// so 456 ms gives 45.
str12 HeaderTimeText() {
  const QTime t = QTime::currentTime();
  char b[48];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d:%02d", t.hour(), t.minute(), t.second(), t.msec() / 10);
  return str12(b);
}

// ---------------------------------------------------------------------------
// The debit/credit dialog

bool AskDebitCredit(const std::vector<Str>& heading, std::string_view currency, bool showBalances,
                    double opening, tDebitCredit& answer) {
  // Shows a modal dialog for credit and debit, plus rate and units for a foreign currency, and on
  // request the opening balance and a live closing balance. The answer is written only on
  // confirmation, with credit and debit rounded to two decimals; on cancel it stays untouched and
  // false is returned.
  const bool foreign = !TrimStr(currency).empty();
  const Str code = foreign ? Str(currency) : Str(NationalCurrencyCode.view());
  const int cols = foreign ? 50 : 42;
  // Height in grid rows: the heading lines, 2 for the balance label, 1 for the rate row and 4
  // fixed rows. Example: 3 heading lines with balances and a foreign currency give 10.
  const int rows = static_cast<int>(heading.size()) + (showBalances ? 2 : 0) + (foreign ? 1 : 0) + 4;
  TDialogQIR dialog;
  dialog.setObjectName(QStringLiteral("tDialogKD"));
  dialog.Setup(0, 0, cols, rows, "Zadání DEBETU/KREDITU"_w, "");
  int row = 1;
  for (const Str& line : heading) {
    dialog.InsertLabel(2, static_cast<std::uint16_t>(row++), line, "");
    dialog.LastLabel->setAlignment(Qt::AlignHCenter);
    // The label is stretched to the full dialog width so that the centring spans the whole dialog.
    dialog.LastLabel->setGeometry(0, dialog.LastLabel->y(), cols * kGridColumn, dialog.LastLabel->height());
  }
  if (showBalances) {
    dialog.InsertLabel(4, static_cast<std::uint16_t>(++row),
                       "Počáteční zůstatek "_w + TrimStr(FormatAmount(16, 2, opening)) + " " + code, "");
    dialog.LastLabel->setObjectName(QStringLiteral("OPENING"));
    ++row;
  }
  tDebitCredit typed;
  // Rate and units start from the exchange-rate table at the working date; if no rate is found
  // they keep their tDebitCredit defaults.
  if (foreign) {
    TExchangeRateRecord rate{};
    if (GetExchangeRate(currency, WorkingDate().view(), rate)) {
      typed.Kurz = rate.DEVIZY;
      typed.Mnozstvi = rate.Mnozstvi;
    }
  }
  dialog.InsertPrvek(4, static_cast<std::uint16_t>(row++), 14, 2, dtReal, "", &typed.Credit,
                     sizeof typed.Credit, "  KREDIT  ", "");
  TPrvek* credit = dialog.LastField;
  credit->setObjectName(QStringLiteral("KREDIT"));
  dialog.InsertPrvek(4, static_cast<std::uint16_t>(row++), 14, 2, dtReal, "", &typed.Debit,
                     sizeof typed.Debit, "  DEBET   ", "");
  TPrvek* debit = dialog.LastField;
  debit->setObjectName(QStringLiteral("DEBET"));
  if (foreign) {
    dialog.InsertPrvek(4, static_cast<std::uint16_t>(row), 10, 6, dtReal, "", &typed.Kurz, sizeof typed.Kurz,
                       "Kurz", "");
    dialog.LastField->setObjectName(QStringLiteral("KURZ"));
    dialog.InsertPrvek(30, static_cast<std::uint16_t>(row++), 6, 0, dtReal, "", &typed.Mnozstvi,
                       sizeof typed.Mnozstvi, " za", "");
    dialog.LastField->setObjectName(QStringLiteral("MNOZSTVI"));
  }
  TLabelQIR* closing = nullptr;
  if (showBalances) {
    dialog.InsertLabel(4, static_cast<std::uint16_t>(row++), "", "");
    closing = dialog.LastLabel;
    closing->setObjectName(QStringLiteral("CLOSING"));
    closing->setAutoFillBackground(true);
    QPalette p = closing->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::white);
    closing->setPalette(p);
    // Captures the field and label pointers and the opening balance by value. On every edit it
    // reads both texts as numbers and redraws the closing balance; it is also called once below so
    // the label is filled before the first keystroke.
    auto refresh = [=] {
      const double k = StrToRealCz(MinusToFront(credit->Text()));
      const double d = StrToRealCz(MinusToFront(debit->Text()));
      closing->setText(QStr("Konečný zůstatek "_w +
                            TrimStr(FormatAmount(16, 2, ClosingBalance(opening, k, d))) + " " + code));
      closing->adjustSize();
    };
    QObject::connect(credit, &QLineEdit::textChanged, &dialog, refresh);
    QObject::connect(debit, &QLineEdit::textChanged, &dialog, refresh);
    refresh();
  }
  dialog.InsertButtons(0, rows - 1, "", "potvrzení zadání"_w, 0, rows - 1, "", "návrat zpět"_w);
  dialog.SetFocusControl(credit);
  if (!dialog.Execute()) return false;
  // Rate and units are copied as typed; only the amounts are rounded.
  answer = typed;
  answer.Credit = Rounded(2, typed.Credit);
  answer.Debit = Rounded(2, typed.Debit);
  return true;
}

// ---------------------------------------------------------------------------
// The header object

TAcctDocHeader::TAcctDocHeader() {
  // FIN_URAD 1 is the default own address state; OwnAddressOfKind accepts only file records whose
  // FIN_URAD is zero.
  OwnAddress.FIN_URAD = 1;
  VatRates = WorkingDateVatRates;
  // True only when the configuration value is exactly ANO after trimming.
  VatFromAboveCoef4 = SwitchIs("UD_CTRLD_DPH_SHORA_KOEF4DM", "ANO");
}

TAcctDocHeader::~TAcctDocHeader() = default;

// The kept copy is deleted from the vault before the base class ends the document, so a later
// InitHeader starts from a fresh record.
void TAcctDocHeader::Done() {
  VaultDelete(DocumentVault.get(), MakeVaultKey(kHeaderVaultGroup, 1));
  TDocHeader::Done();
}

void TAcctDocHeader::DoneErase() {
  VaultDelete(DocumentVault.get(), MakeVaultKey(kHeaderVaultGroup, 1));
  TDocHeader::DoneErase();
}

void TAcctDocHeader::BuildPanel(TOknoDokladu& window) { BuildHeaderPanel(window); }

// Returns group 0 when the vault is not used.
std::uint16_t TAcctDocHeader::VaultGroup() { return UseVault ? kHeaderVaultGroup : 0; }

void TAcctDocHeader::InitNewHeader() { InitHeader(); }

// Exposes Rec as raw bytes of its full size; the span points into this object.
std::span<std::uint8_t> TAcctDocHeader::RecordBytes() {
  return {reinterpret_cast<std::uint8_t*>(&Rec), sizeof Rec};
}

// The rate fields and the currency choice go into the record first, so the base class keeps what
// is on screen.
void TAcctDocHeader::KeepHeader() {
  RateExit();
  if (CurrencyBox) CurrencyIndex = CurrencyBox->currentIndex();
  TDocHeader::KeepHeader();
}

bool TAcctDocHeader::ReadRecord(std::int32_t recNo) { return ReadHeaderRecord(recNo); }
bool TAcctDocHeader::CheckField(int field) { return CheckKindAndNumber(field); }
bool TAcctDocHeader::CheckHeader() { return CheckPeriodAndRate(); }
// Taken from the stored record field, not from LineCount.
std::int32_t TAcctDocHeader::StoredLineCount() { return Rec.POCET_RADKU; }

// Read-only when this header carries dfViewOnly or when its owner is in view mode.
bool TAcctDocHeader::ViewMode() const { return (Flags & dfViewOnly) != 0 || (Owner && Owner->IsViewMode()); }

// A year field appears only when the fiscal year is not the calendar year; otherwise
// BuildHeaderPanel shows the year as a label.
bool TAcctDocHeader::YearShown() const { return !FiscalYearIsCalendarYear(); }

// With no box, or at index 0, the result is empty; otherwise it is the first three characters of
// the trimmed entry text.
Str TAcctDocHeader::CurrencyText() const {
  if (!CurrencyBox || CurrencyBox->currentIndex() <= 0) return {};
  return Str(TrimStr(StrOf(CurrencyBox->currentText())).view().substr(0, 3));
}

// Moves focus through RefocusQuietly, and only to a widget that is visible and enabled.
void TAcctDocHeader::Refocus(QWidget* field) {
  if (Window && field && field->isVisible() && field->isEnabled()) Window->RefocusQuietly(field);
}

// KindRec is cleared first, so a failed lookup leaves nothing from the previous kind; KindLoaded
// tells the other methods whether KindRec can be used.
bool TAcctDocHeader::LoadKind(std::uint16_t kind) {
  KindRec = {};
  KindLoaded = GetDocumentKind(static_cast<std::int16_t>(kind), KindRec);
  return KindLoaded;
}

// Identification parts as the fields now stand, with the series made from Kind as four characters.
tDocIdentParts TAcctDocHeader::IdentificationOfFields() const {
  tDocIdentParts p;
  p.Year = Key.Year;
  p.Month = Key.Month;
  p.Series = Kind4(Kind).view();
  p.Number = Key.Number;
  return p;
}

// ---- tool bar and fields ------------------------------------------------------

namespace {

// A button whose command is its key alone shows the key's cap (KeyCap: the
// key named at the end of the hint).
struct tToolButton {
  tPicture Picture;
  const char* Hint;
  // Key code sent to the window on click; 0 means the click goes only to HeaderToolButton.
  int Key;
  Qt::KeyboardModifiers Shift;
  // Buttons with this flag are left out when the installation is not a VAT payer.
  bool VatPayerOnly;
};

// The first entry is wired to DetermineBank instead of a key; all others go through
// HeaderToolButton first.
const tToolButton kToolButtons[] = {
    {tPicture::Bank, "určení banky (dle druhu dokladu)\ra předplnění SÚ, AE banky z vlastní adresy <Ctrl B>", 0,
     Qt::NoModifier, false},
    {tPicture::AccountState, "zjištění aktuálního stavu bankovního účtu (viz. vlastní adresa) <Ctrl P>", 'P',
     Qt::ControlModifier, false},
    {tPicture::KeyCap, "přepínání režimu součtů podrozvahových účtů a to národní měna x cizí měna <F6>",
     vkF1 + 5, Qt::NoModifier, false},
    {tPicture::KeyCap, "předplnění řádků ze saldokontních záznamů účetnictví (úhrady fa) <F8>", vkF1 + 7,
     Qt::NoModifier, false},
    {tPicture::KeyCap, "předplnění řádků ze saldokontních záznamů účetnictví, bez úhrad faktur <Ctrl F8>",
     vkF1 + 7, Qt::ControlModifier, false},
    {tPicture::KeyCap, "převod saldokontních záznamů účetnictví do podrozvahové evidence <Alt F8>", vkF1 + 7,
     Qt::AltModifier, false},
    {tPicture::KeyCap, "přepočet částek MD a DAL (národní měna <-> cizí měna) <Ctrl F6>", vkF1 + 5,
     Qt::ControlModifier, false},
    {tPicture::KeyCap, "úhrada faktury vydané <F9>", vkF1 + 8, Qt::NoModifier, false},
    {tPicture::KeyCap, "úhrada faktury došlé <Alt F9>", vkF1 + 8, Qt::AltModifier, false},
    {tPicture::KeyCap, "příznak vystavení fiktivního příkazu k úhradě faktury došlé <Ctrl K>", 'K',
     Qt::ControlModifier, false},
    {tPicture::KeyCap, "zrušení spojení mezi řádkem účetního dokladu a fakturou (úhradou) <Ctrl S>", 'S',
     Qt::ControlModifier, false},
    {tPicture::KeyCap, "vyrovnání účetního dokladu, platné na údajích MD, DAL <F10>", vkF10, Qt::NoModifier,
     false},
    {tPicture::Vat, "zadání / prohlížení DPH <Ctrl D>", 'D', Qt::ControlModifier, true},
    {tPicture::VatEdit, "oprava DPH <Ctrl G>", 'G', Qt::ControlModifier, true},
    {tPicture::VatDelete, "zrušení DPH <Ctrl Z>", 'Z', Qt::ControlModifier, true},
    {tPicture::KeyCap, "platba předem <Ctrl L>", 'L', Qt::ControlModifier, false},
    {tPicture::Calculator, "kurzová počítačka <Ctrl M>", 'M', Qt::ControlModifier, false},
    {tPicture::KeyCap, "předplnění z číselíku účetních případů <Shift F7>", vkF7, Qt::ShiftModifier, false},
    {tPicture::KeyCap, "předplnění z vystavené kompenzace <Shift F9>", vkF1 + 8, Qt::ShiftModifier, false},
    {tPicture::Import, "předplnění SIPO", 0, Qt::NoModifier, false},
    {tPicture::Find, "vyhledání zadaného údaje", 0, Qt::NoModifier, false},
    {tPicture::Attachments, "připojené dokumenty", 0, Qt::NoModifier, false},
};

// A caption of two lines ("\r" between them): the label shows both lines
// and the control moves to just after it.
void WrapLabel(TLabelQIR* label, QWidget* control, std::string_view caption) {
  if (!label || !control) return;
  QString text = QStr(caption);
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  label->setText(text);
  label->adjustSize();
  // Centred on the control, but not up into the row above.
  label->move(label->x(), std::max(control->y() + (control->height() - label->height()) / 2, control->y() - 2));
  // The control is placed 6 pixels right of the resized label, whatever width the label now has.
  control->move(label->x() + label->width() + 6, control->y());
}

}  // namespace

// Clears the key and record, then builds the tool bar and the header controls. The controls are
// bound to Key, Kind, Rec and CurrencyIndex by address, so they read and write these members
// directly. At the end the new controls are shifted down and the rate fields are enabled for the
// current currency.
void TAcctDocHeader::BuildHeaderPanel(TOknoDokladu& window) {
  Rec = {};
  Key = {};
  Kind = 0;
  KeyIndex = 1;
  const bool vatPayer = DataInstallRecord.PlatceDPH;

  ToolBar = new TPanelQIR(&window);
  ToolBar->setObjectName(QStringLiteral("panel nástrojů pro účetní doklad"));
  // At least 80 grid columns wide, and anchored so that it follows the window's width.
  ToolBar->setGeometry(0, 0, std::max(window.width(), 80 * kGridColumn), 24);
  window.AddComponent(ToolBar);
  window.SetAnchors(ToolBar, akLeft | akTop | akRight);
  std::uint8_t counter = 0;
  // counter is passed through the hot-key bar and every AddButton call below, so all of them share
  // one running count.
  window.BuildHotkeyBar(
      ToolBar, counter,
      vatPayer ? "F1_PAGEDOWN_PAGEUP_CTRLEND_CTRLHOME_CTRLI_CTRLN_CTRLU_CTRLENTER_F7_ALTF7"
               : "F1_DOWN_UP_PAGEDOWN_PAGEUP_CTRLEND_CTRLHOME_CTRLI_CTRLU_CTRLENTER_F7_ALTF7CTRLN");
  ToolButtons.clear();
  for (const tToolButton& b : kToolButtons) {
    if (b.VatPayerOnly && !vatPayer) continue;
    QPushButton* button = AddButton(ToolBar, counter, 0, 0);
    if (!button) continue;
    if (b.Picture == tPicture::KeyCap)
      SetKeyCapPicture(*button, KeyOfHint(b.Hint));
    else
      SetPicture(*button, b.Picture);
    button->setToolTip(QStr(FromUtf8(b.Hint)));
    button->setFocusPolicy(Qt::NoFocus);
    const int key = b.Key;
    const Qt::KeyboardModifiers shift = b.Shift;
    // The first table entry asks for the bank directly. For the others, HeaderToolButton gets the
    // click first; if it does not take it and the entry has a key, the key and its modifiers go to
    // the window.
    if (&b == &kToolButtons[0]) {
      QObject::connect(button, &QPushButton::clicked, button, [this] { DetermineBank(nullptr); });
    } else {
      const Str hint = FromUtf8(b.Hint);
      QObject::connect(button, &QPushButton::clicked, button, [this, key, shift, hint] {
        if (HeaderToolButton(*this, hint.view()) || !Window || key == 0) return;
        // The window's key handler of its mode (a read-only window filters).
        Window->HotkeyButtonClick(nullptr, key, shift);
      });
    }
    ToolButtons.emplace_back(button);
  }
  // The tool tip lists at most 10 nonzero accounts. n keeps counting past 10, but only whether it
  // is above zero matters. The click passes only the caption text, without the account list.
  if (ModuleDataRecord.PAP) {
    Str pap = "PAP, státní zakázka pro účty: "_w;
    int n = 0;
    for (std::uint16_t account : ConfigSwitches.PapOrders)
      if (account != 0 && n++ < 10) pap += WordToStrZ(account, 3) + " ";
    if (n > 0) {
      QPushButton* button = AddButton(ToolBar, counter, 0, 0);
      SetPicture(*button, tPicture::StateOrders);
      button->setToolTip(QStr(pap));
      button->setFocusPolicy(Qt::NoFocus);
      QObject::connect(button, &QPushButton::clicked, button,
                       [this] { HeaderToolButton(*this, "PAP, státní zakázka pro účty: "_w); });
      ToolButtons.emplace_back(button);
    }
  }

  // The fields, below the tool bar.
  const std::size_t firstField = window.Components().size();
  window.InsertButton(51, 4, 0, 1, vatPayer ? "Daňový do&klad"_w : "Adresní údaje"_w,
                      vatPayer ? "definice daňových údajů"_w : "externí adresa, odběratel/dodavatel atd."_w);
  TaxButton = window.LastButton;
  TaxButton->setObjectName(QStringLiteral("TAXBUTTON"));
  TaxButton->resize(210, TaxButton->height());
  TaxButton->setFocusPolicy(Qt::NoFocus);
  TaxButton->OnClick = [this](TButtonQIR&) { EditTaxData(); };

  window.InsertPrvek(53, 2, 2, 0, dtWord, "/Z", &Key.Month, sizeof Key.Month, "Účetní &období "_w, "");
  MonthField = window.LastField;
  MonthField->setObjectName(QStringLiteral("MONTH"));
  PeriodLabel = window.LastLabel;
  if (YearShown()) {
    window.InsertPrvek(73, 2, 4, 0, dtWord, "", &Key.Year, sizeof Key.Year, "/", "");
    YearField = window.LastField;
    YearField->setObjectName(QStringLiteral("YEAR"));
  } else {
    window.InsertLabel(73, 2, "/ " + WordToStr(FiscalYearBounds.FirstYear, 4), "");
    YearLabel = window.LastLabel;
    YearLabel->setObjectName(QStringLiteral("YEARLABEL"));
  }
  window.InsertPrvek(53, 3, 4, 0, dtWord, "", &Kind, sizeof Kind, "&Doklad číslo "_w, "druh dokladu");
  KindField = window.LastField;
  KindField->setObjectName(QStringLiteral("KIND"));
  KindLabel = window.LastLabel;
  // Help handler of the kind field: a selection list writes the chosen kind number into the
  // field's data and returns true, or returns false when nothing is chosen.
  KindField->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                          TDocumentKindRecord chosen{};
                          auto* kind = static_cast<std::uint16_t*>(data);
                          if (!SelectDocumentKind(kAllModules, *kind, chosen)) return false;
                          *kind = chosen.CIS_DR_DOKL;
                          return true;
                        }));
  window.InsertLabel(53, 3, "&Číslo dokladu bude stanoveno následně."_w, "");
  LaterNumberLabel = window.LastLabel;
  LaterNumberLabel->hide();
  window.InsertPrvek(73, 3, 5, 0, dtLongint, "", &Key.Number, sizeof Key.Number, "/", "číslo dokladu"_w);
  NumberField = window.LastField;
  NumberField->setObjectName(QStringLiteral("NUMBER"));
  NumberLabel = window.LastLabel;
  window.InsertPrvek(53, 4, 10, 0, dtDate, "", &Rec.DATUM, sizeof Rec.DATUM,
                     "D&atum uskutečnění\rúčetního případu"_w, "");
  DateField = window.LastField;
  WrapLabel(window.LastLabel, DateField, "D&atum uskutečnění\rúčetního případu"_w);
  // WrapLabel has placed the date after its two-line caption; the date is then aligned with the
  // month field above it.
  DateField->move(MonthField->x(), DateField->y());
  DateField->setObjectName(QStringLiteral("DATUM"));
  window.InsertLabel(53, 6, "Datum zdanitelného plnění"_w, "datum rozhodující o výši sazeb DPH"_w);
  TaxDateCaption = window.LastLabel;
  window.InsertLabel(78, 6, "", "");
  TaxDateLabel = window.LastLabel;
  TaxDateLabel->setObjectName(QStringLiteral("DATUM_DPH"));
  window.InsertLabel(53, 7, "Období vykazovací povinnosti"_w,
                     "období rozhodující o zařazení \rzáznamů o DPH do přiznání k DPH"_w);
  TaxPeriodCaption = window.LastLabel;
  window.InsertLabel(81, 7, "", "");
  TaxPeriodLabel = window.LastLabel;
  TaxPeriodLabel->setObjectName(QStringLiteral("OBDOBI_DPH"));
  // The window filters events of the four tax labels; ShowTaxFields gives them a pointing cursor
  // when they can be edited.
  for (TLabelQIR* l :
       {TaxDateLabel.data(), TaxPeriodLabel.data(), TaxDateCaption.data(), TaxPeriodCaption.data()})
    l->installEventFilter(&window);

  window.InsertPrvek(2, 2, 50, 40, dtString, "", &Rec.POPIS, sizeof Rec.POPIS, "&Popis "_w, "");
  window.LastField->setObjectName(QStringLiteral("POPIS"));
  // The description is the field the window focuses first in the header.
  window.HeaderFocusControl = window.LastField;
  window.InsertPrvek(2, 3, 30, 30, dtString, "", &Rec.POZNAMKA, sizeof Rec.POZNAMKA, "Poz&námka "_w, "");
  window.LastField->setObjectName(QStringLiteral("POZNAMKA"));
  window.InsertPrvek(2, 4, 15, 15, dtString, "", &Rec.VS, sizeof Rec.VS, "&Var.symbol  "_w, "");
  window.LastField->setObjectName(QStringLiteral("VS"));
  if (ModuleDataRecord.Zakazky_v_UcDok) {
    window.InsertPrvek(33, 4, 10, 10, dtString, "", &Rec.ZAKAZKA, sizeof Rec.ZAKAZKA, "&Zakázka "_w, "");
    window.LastField->setObjectName(QStringLiteral("ZAKAZKA"));
  }
  window.InsertComboBoxLabeled(2, 5, 6, BuildCurrencyList(""), &CurrencyIndex, sizeof CurrencyIndex,
                               "Účtováno o\rcizí měně"_w, "");
  CurrencyBox = window.LastComboBox;
  WrapLabel(window.LastLabel, CurrencyBox, "Účtováno o\rcizí měně"_w);
  CurrencyBox->setObjectName(QStringLiteral("MENA"));
  // Both the box's own change hook and the activated signal call CurrencyChanged. The second call
  // finds the index already stored, so it only refreshes the rate fields and does no second rate
  // lookup.
  CurrencyBox->OnChange = [this](TComboBoxQIR&) { CurrencyChanged(false); };
  QObject::connect(CurrencyBox, QOverload<int>::of(&QComboBox::activated), CurrencyBox,
                   [this](int) { CurrencyChanged(false); });
  window.InsertPrvek(22, 5, 10, 6, dtReal, "", &Rec.KURZ, sizeof Rec.KURZ,
                     "s kurzem "_w + Str(NationalCurrencyCode.view()), "");
  RateField = window.LastField;
  RateField->setObjectName(QStringLiteral("KURZ"));
  window.InsertPrvek(30, 6, 6, 0, dtReal, "", &Rec.MNOZSTVI, sizeof Rec.MNOZSTVI, "za", "");
  UnitsField = window.LastField;
  UnitsField->setObjectName(QStringLiteral("MNOZSTVI"));
  window.InsertLabel(42, 6, "", "");
  CurrencyCodeLabel = window.LastLabel;
  CurrencyCodeLabel->setObjectName(QStringLiteral("MENA_KOD"));

  auto* notes = new QPushButton(QStringLiteral("NOTES_UH"), &window);
  notes->setObjectName(QStringLiteral("NOTES_UH"));
  notes->setToolTip(QStr("poznámkový blok v záhlaví dokladu"_w));
  notes->setFocusPolicy(Qt::NoFocus);
  notes->setGeometry(std::max(window.width(), 80 * kGridColumn) - 90, 2 * kGridRow + 4, 80, 22);
  // Opens the document notes by sending Ctrl+Enter to the window's key handler. The button stays
  // hidden until RefreshHeader or the unreliable-payer text finds a note.
  QObject::connect(notes, &QPushButton::clicked, notes, [this] {
    if (!Window) return;
    int k = vkReturn;
    Window->KeyDown(Window, k, Qt::ControlModifier);
  });
  notes->hide();
  NotesButton = notes;

  // Every header control moves down 6 pixels to clear the tool bar; controls created before
  // firstField keep their place.
  const auto& controls = window.Components();
  for (std::size_t i = firstField; i < controls.size(); ++i)
    if (QWidget* w = controls[i]) w->move(w->x(), w->y() + 6);
  window.HeaderFocusPassing = [this](QWidget* from, QWidget* to) { HeaderFocusPassing(from, to); };
  EnableRateFields();
}

// Runs the exit check of the field that focus leaves. A failed check returns focus to that field,
// but only if focus actually reached the target, so a check that already moved focus elsewhere is
// not overridden.
void TAcctDocHeader::HeaderFocusPassing(QWidget* from, QWidget* to) {
  if (!from || from == to) return;
  // The ending buttons come first: nothing is checked on the way to them.
  if (to && TagOf(to) >= 1000) return;
  bool ok = true;
  QWidget* back = from;
  if (from == MonthField)
    ok = PeriodExit(false);
  else if (YearField && from == YearField)
    ok = PeriodExit(true);
  else if (from == KindField)
    ok = KindExit();
  else if (from == NumberField)
    ok = NumberExit();
  else if (from == RateField || from == UnitsField)
    RateExit();
  if (!ok && Window && Window->focusWidget() == to) Refocus(back);
}

// ---- new, kept and stored headers -------------------------------------------

void TAcctDocHeader::InitHeader() {
  // Reuses a header kept in the vault; otherwise starts a blank record with the owner's
  // identification, the working date and PRIJEM_ADR 0. Either way Key and Kind are rebuilt from
  // Identification, and OldMonth and OldYear are set so PeriodExit can tell whether the month
  // changed.
  TAcctDocHeaderRec kept{};
  if (DocumentVault &&
      VaultRead(DocumentVault.get(), MakeVaultKey(kHeaderVaultGroup, 1), &kept, sizeof kept)) {
    Rec = kept;
    // In view mode the currency box follows the kept currency; an index below 0 is shown as entry
    // 0.
    if (ViewMode()) {
      CurrencyIndex = CheckForeignCurrency(Rec.MENA.view());
      if (CurrencyBox) CurrencyBox->setCurrentIndex(std::max(0, CurrencyIndex));
    }
    // If a kept tax date fails the rate check, the header stays loaded but the user is told to
    // leave the document.
    tDPH_Sazba rates{};
    if (!TrimStr(Rec.DATUM_DPH).empty() && !Sazby_DPH_OK(Rec.DATUM_DPH.view(), false, rates))
      ShowErrorMessage("Opusťte doklad stisknutím klávesy <F3> !"_w);
  } else {
    Rec = {};
    Rec.IDENTIFIKACE = FormatDocIdent(Identification).view();
    Rec.DATUM = WorkingDate();
    Rec.PRIJEM_ADR = 0;
  }
  CopyDocumentKeyParts(Identification, Key, true);
  Key.Flag = DocFlag;
  // The kind is the numeric value of the series; Kind 0 loads no kind record.
  Kind = static_cast<std::uint16_t>(StrToLongSp(Identification.Series.view()));
  if (Kind != 0) LoadKind(Kind);
  OldMonth = Key.Month;
  OldYear = Key.Year;
  if (Window) Window->DataToControls();
  RefreshHeader();
  ShowTaxFields();
}

// Loads a stored header by record number and sets the dependent members from it. StoredRec keeps
// the stored version so that CheckKindAndNumber does not take the document's own identifier for a
// duplicate.
bool TAcctDocHeader::ReadHeaderRecord(std::int32_t recNo) {
  tSoubor* file = HeaderFile();
  if (!file || !file->GetRec(recNo, &Rec)) return false;
  StoredRec = Rec;
  DocFlag = Rec.PRIZNAK;
  LineCount = Rec.POCET_RADKU;
  CurrencyIndex = CheckForeignCurrency(Rec.MENA.view());
  if (CurrencyBox) CurrencyBox->setCurrentIndex(std::max(0, CurrencyIndex));
  // SE_UCTU_BANKA 65535 marks the address as unresolved. DetermineBank then runs silently: it
  // resets the address and only looks it up, with no dialog or line prefill.
  OwnAddress = {};
  OwnAddress.FIN_URAD = 1;
  OwnAddress.SE_UCTU_BANKA = 65535;
  tDocIdentParts ident = ParseDocIdent(Rec.IDENTIFIKACE.view());
  Identification = ident;
  CopyDocumentKeyParts(ident, Key, true);
  Key.Flag = DocFlag;
  // The kind comes from characters 6 to 9 of the stored identifier, where CountsBeforeDocument and
  // RefreshHeader also read the series.
  Kind = static_cast<std::uint16_t>(StrToLongSp(Rec.IDENTIFIKACE.view().substr(6, 4)));
  LoadKind(Kind);
  OldMonth = Key.Month;
  OldYear = Key.Year;
  if (KindField) KindField->Refresh();
  // AfterStoredRead puts DetermineBank on its silent path for this call only.
  AfterStoredRead = true;
  DetermineBank(nullptr);
  AfterStoredRead = false;
  if (Window) Window->DataToControls();
  EnableRateFields();
  RefreshHeader();
  ShowTaxFields();
  RefreshWindow();
  return true;
}

// ---- period, kind and number ---------------------------------------------------

bool TAcctDocHeader::AskPeriodOutsideYear(bool yearField) {
  // Builds the out-of-range message from the fiscal year's first and last periods and the closing
  // periods 91 to 98 of the last year. It always returns false.
  auto period = [](std::uint16_t m, std::uint16_t y) { return WordToStrZ(m, 2) + "/" + WordToStrZ(y, 4); };
  const auto& b = FiscalYearBounds;
  const Str text = "Vámi zadané účetní období je mimo rozsah aktuálního \rúčetního (hospodářského) roku "_w +
                   TrimStr(CurrentFiscalYear.Dir) + "." + Br() + Br() + "[" +
                   period(b.FirstMonth, b.FirstYear) + " až "_w + period(b.LastMonth, b.LastYear) + "]" +
                   Br() + Br() + "a [" + period(91, b.LastYear) + " až "_w + period(98, b.LastYear) + "]" +
                   Br() + "pro doklady vyúčtování na konci hospodářského roku"_w;
  int answer = 1;
  // With a year field, the user chooses whether to correct the month or the year, and the default
  // button follows the field being left. Without one, only the month can be corrected.
  if (YearField)
    answer = AskDecision(text, {"Opravit měsíc"_w, "<Esc>opravit rok"}, yearField ? 1 : 2);
  else
    AskDecision(text, {"<Esc>opravit"}, 1);
  Refocus(answer == 1 || !YearField ? MonthField.data() : YearField.data());
  return false;
}

bool TAcctDocHeader::PeriodExit(bool yearField) {
  // Reads both period fields into Key before checking. On success OldMonth and OldYear take the
  // new values; a closed period restores the month from OldMonth.
  if (MonthField) MonthField->GetData(&Key.Month);
  if (YearField) YearField->GetData(&Key.Year);
  const std::uint16_t m = Key.Month, y = Key.Year;
  // A calendar year shows no year field; its month must still be a period
  // (1 to 12, or a closing period 91 to 98).
  const bool accepted = (FiscalYearIsCalendarYear() && ((m >= 1 && m <= 12) || (m >= 91 && m <= 98))) ||
                        !PeriodOutsideFiscalYear(m, y, false) || DocPeriodAllowed(m, y, true, false);
  if (!accepted) return AskPeriodOutsideYear(yearField);
  auto restore = [&] {
    Key.Month = OldMonth;
    if (MonthField) MonthField->Refresh();
    Refocus(MonthField);
    return false;
  };
  // Periods not after the configured closing period are refused and the month is restored; the
  // year stays as typed.
  if (PeriodNotAfterConfigPeriod(y, m)) {
    ShowErrorMessage("Dané účetní období je uzavřeno."_w + Br() + Br() +
                     "Nelze do něj vstoupit dokladem !"_w);
    return restore();
  }
  // For kinds numbered within a month (NAPOCET 1), a change of month clears Key.Number and asks
  // NextDocumentNumber for a number with the new month in Key, then re-checks the identifier.
  if (KindLoaded && KindRec.NAPOCET == 1 && m != OldMonth && HeaderFile()) {
    Key.Number = 0;
    Key.Series = Kind4(Kind).view();
    Key.Flag = DocFlag;
    if (!NextDocumentNumber(true, WorkingDate().view(), *HeaderFile(), 2, 1, Key)) {
      ShowErrorMessage("Nelze přidělit identifikaci dokladu."_w);
      return restore();
    }
    if (NumberField) NumberField->Refresh();
    if (!CheckKindAndNumber(0)) return restore();
  }
  // For kinds with STATUS 1, the kind check runs again, which may change the bank and the number.
  if (KindLoaded && KindRec.STATUS == 1 && !KindExit()) return false;
  OldMonth = Key.Month;
  OldYear = Key.Year;
  return true;
}

// Runs when the kind field is left. A kind that differs from the key's series, or was never
// loaded, is looked up; an unknown kind keeps focus on the field. A new kind clears the number and
// determines the bank again with KindField as caller, which suppresses the missing-address
// message. A zero number is then drawn by NextDocumentNumber, within the month when NAPOCET is 1.
bool TAcctDocHeader::KindExit() {
  if (KindField) KindField->GetData(&Kind);
  if (NumberField) NumberField->GetData(&Key.Number);
  if (Kind4(Kind).view() != Key.Series.view() || !KindLoaded) {
    if (!LoadKind(Kind)) {
      ShowInfoMessage("Zadáno neexistující číslo druhu dokladu."_w + Br() + "Opravte !");
      Refocus(KindField);
      return false;
    }
    Key.Number = 0;
    DetermineBank(KindField);
  }
  if (Key.Number == 0) {
    Key.Series = Kind4(Kind).view();
    Key.Flag = DocFlag;
    if (!HeaderFile() ||
        !NextDocumentNumber(KindRec.NAPOCET == 1, WorkingDate().view(), *HeaderFile(), 2, 1, Key)) {
      ShowErrorMessage("Nelze přidělit identifikaci dokladu."_w);
      Refocus(KindField);
      return false;
    }
  }
  if (NumberField) NumberField->Refresh();
  if (DateField && Window && DateField->isEnabled()) Window->RefocusQuietly(DateField);
  if (CheckKindAndNumber(1)) Key.Series = Kind4(Kind).view();
  return true;
}

bool TAcctDocHeader::NumberExit() { return CheckKindAndNumber(2); }

// field tells who is calling: 0 is PeriodExit, 1 is KindExit (only then is a mismatching input
// kind questioned), 2 is NumberExit. Nothing is checked while focus is on an ending button (tag
// 1000 or more).
bool TAcctDocHeader::CheckKindAndNumber(int field) {
  if (Window && TagOf(Window->focusWidget()) >= 1000) return true;
  if (YearField) YearField->GetData(&Key.Year);
  if (MonthField) MonthField->GetData(&Key.Month);
  if (KindField) KindField->GetData(&Kind);
  if (NumberField) NumberField->GetData(&Key.Number);
  Key.Series = Kind4(Kind).view();
  Key.Flag = DocFlag;
  KeyText = FormatDocumentIdentifier(Key).view();
  if (!LoadKind(Kind)) {
    ShowInfoMessage("Zadáno neexistující číslo druhu dokladu."_w + Br() + "Opravte !");
    Refocus(KindField);
    return false;
  }
  // Answer 2 ignores the mismatch; any other answer returns to the kind field.
  if (KindRec.DRUH_VSTUPU != InputKind && field == 1 &&
      AskDecision(" Chybný druh vstupu u zadaného druhu dokladu. "_w, {" ~O~pravit ", " ~I~gnorovat "}, 1) !=
          2) {
    Refocus(KindField);
    return false;
  }
  if (Key.Number == 0) {
    ShowInfoMessage("Dosud nebylo zadáno číslo účetního dokladu."_w + Br() + "Zadejte !");
    Refocus(NumberField);
    return false;
  }
  // Duplicates are searched by the full identifier on index 1 when numbering runs within a month,
  // otherwise by the kind order key on index 2. On a duplicate, a new number is drawn and the four
  // key fields are redrawn; the check still succeeds.
  if (tSoubor* file = HeaderFile()) {
    const bool withinMonth = KindRec.NAPOCET == 1;
    const str20 ident = FormatDocumentIdentifier(Key);
    // The document's own stored version is no other document.
    const str20 stored = DocumentPrefix(StoredRec.PRIZNAK, StoredRec.IDENTIFIKACE.view());
    // own is true only when a stored version exists and its identifier equals the one typed, so
    // re-checking a saved document never finds itself.
    const bool own = !TrimStr(StoredRec.IDENTIFIKACE).empty() && TrimStr(stored) == TrimStr(ident);
    std::int32_t recNo = 0;
    const bool exists =
        !own && (withinMonth ? file->FindKey(1, recNo, ident.view())
                             : file->FindKey(2, recNo, KindDocIdentOrderKey(ident.view()).view()));
    if (exists) {
      ShowErrorMessage("Vámi zadaná identifikace dokladu již existuje."_w + Br() + Br() +
                       "Identifikace bude opravena !");
      Key.Number = 0;
      // The date argument here is empty, while the other NextDocumentNumber calls pass the working
      // date.
      if (!NextDocumentNumber(withinMonth, "", *file, 2, 1, Key)) {
        ShowErrorMessage("Nelze přidělit identifikaci dokladu."_w + Br() + Br() + "Opusťte doklad !"_w);
        return false;
      }
      for (TPrvek* f : {YearField.data(), MonthField.data(), KindField.data(), NumberField.data()})
        if (f) f->Refresh();
    }
  }
  // The accepted identifier goes to the owner when there is one, otherwise to this header's own
  // Identification.
  const tDocIdentParts ident = IdentificationOfFields();
  if (Owner)
    Owner->SetIdentification(ident);
  else
    Identification = ident;
  return true;
}

// ---- the header check ------------------------------------------------------------

bool TAcctDocHeader::CheckPeriodAndRate() {
  // Check before saving. View mode, owners with line checks off, and series with O or U as second
  // character all pass without checks.
  if (ViewMode()) return true;
  if (Owner && (Owner->Flags & dfLineChecksOff)) return true;
  const std::string_view series = Key.Series.view();
  if (series.size() >= 2 && (series[1] == 'O' || series[1] == 'U')) return true;
  // Screen values are pulled into Rec and CurrencyIndex first, so the checks see what is typed.
  if (Window) Window->ControlsToData();
  if (CurrencyBox) CurrencyIndex = CurrencyBox->currentIndex();
  // Answer 1 returns to the date; the other answer accepts the mismatch and goes on to the rate
  // check.
  if (PeriodDateMismatch(Key, Rec.DATUM.view()) &&
      AskDecisionBlocking("Nesoulad mezi účetním obdobím a datem vystavení dokladu."_w,
                          {" ~O~pravit ", " <~Esc~>pokračovat "_w}, 1) == 1) {
    if (DateField && DateField->isEnabled() && DateField->isVisible()) Refocus(DateField);
    return false;
  }
  if (RateIsInvalid(HasForeignCurrency(), Rec.KURZ, Rec.MNOZSTVI)) {
    ShowErrorMessage("Nekorektní zadání kurzu !\rOpravte, prosím."_w);
    Refocus(RateField);
    return false;
  }
  return true;
}

// ---- currency and rate -------------------------------------------------------------

void TAcctDocHeader::CurrencyChanged(bool asking) {
  // Without a box the stored index is used, so changed is false. An index of 0 or below resets to
  // national currency with rate and units 1. A new foreign index takes its code and looks up the
  // rate: the rate dialog when asking, otherwise the table at the document date. If no rate is
  // found, rate and units are left at 0, which CheckPeriodAndRate rejects until they are typed.
  const std::int32_t index = CurrencyBox ? CurrencyBox->currentIndex() : CurrencyIndex;
  const bool changed = index != CurrencyIndex;
  CurrencyIndex = index;
  if (index <= 0) {
    Rec.MENA.clear();
    Rec.KURZ = 1;
    Rec.MNOZSTVI = 1;
  } else if (changed) {
    Rec.MENA = CurrencyText().view();
    TExchangeRateRecord rate{};
    rate.Mena = Rec.MENA;
    const bool found = asking ? AskExchangeRate(Rec.MENA.view(), rate)
                              : GetExchangeRate(Rec.MENA.view(), Rec.DATUM.view(), rate);
    Rec.KURZ = found ? rate.DEVIZY : 0;
    Rec.MNOZSTVI = found ? rate.Mnozstvi : 0;
  }
  if (RateField) RateField->Refresh();
  if (UnitsField) UnitsField->Refresh();
  EnableRateFields();
  // Focus jumps to the rate only after a change made in the box; SetCurrency passes asking and
  // leaves focus where it is.
  if (!asking && changed && index > 0) Refocus(RateField);
}

// Only copies the rate field texts into Rec; they are validated later by CheckPeriodAndRate.
void TAcctDocHeader::RateExit() {
  if (RateField) RateField->GetData(&Rec.KURZ);
  if (UnitsField) UnitsField->GetData(&Rec.MNOZSTVI);
}

// Codes that CheckForeignCurrency maps to 0 or below leave the currency as it was.
void TAcctDocHeader::SetCurrency(std::string_view code) {
  const int index = CheckForeignCurrency(code);
  if (index <= 0) return;
  if (CurrencyBox) CurrencyBox->setCurrentIndex(index);
  CurrencyChanged(true);
}

// Rate and units can be edited only for a foreign currency outside view mode; the code label shows
// the record's currency or nothing.
void TAcctDocHeader::EnableRateFields() {
  const bool foreign = CurrencyIndex > 0 && !ViewMode();
  if (RateField) RateField->setEnabled(foreign);
  if (UnitsField) UnitsField->setEnabled(foreign);
  if (CurrencyCodeLabel)
    CurrencyCodeLabel->setText(QStr(CurrencyIndex > 0 ? Rec.MENA.view() : std::string_view()));
}

// ---- writing -----------------------------------------------------------------------

bool TAcctDocHeader::WriteHeader() {
  // Appends the header as a new record, filling in identification, flag, author and currency from
  // the current state; national currency forces rate and units to 1. The totals are written as
  // zero. The creation moment is set only for a new document or a savable read-only one, so other
  // documents keep the moment already in Rec.
  tSoubor* file = HeaderFile();
  if (!file) return false;
  if (CurrencyBox) CurrencyIndex = CurrencyBox->currentIndex();
  Rec.IDENTIFIKACE = FormatDocIdent(Identification).view();
  Rec.PRIZNAK = DocFlag;
  Rec.VYSTAVIL = CurrentUserRecord.Vystavil;
  if (CurrencyIndex <= 0) {
    Rec.MENA.clear();
    Rec.KURZ = 1;
    Rec.MNOZSTVI = 1;
  } else if (const Str text = CurrencyText(); !text.empty()) {
    Rec.MENA = text.view();
  }
  Rec.CELKEM_MD = 0;
  Rec.CELKEM_DAL = 0;
  if ((Owner && Owner->IsNew) || (Flags & dfReadOnlySavable)) {
    Rec.OKAMZIK_DATE = WorkingDate();
    Rec.OKAMZIK_TIME = HeaderTimeText();
  }
  return file->AddRecord(&Rec);
}

bool TAcctDocHeader::AfterWriteHeader() { return RewriteHeader(); }

// Stores the record again under its index-1 key. A record not found there counts as success and
// nothing is written; a record that cannot be read fails.
bool TAcctDocHeader::RewriteHeader() {
  tSoubor* file = HeaderFile();
  if (!file) return false;
  std::int32_t recNo = 0;
  if (!file->FindKey(1, recNo, file->BuildKey(1, &Rec).view())) return true;
  TAcctDocHeaderRec old{};
  if (!file->GetRec(recNo, &old)) return false;
  return file->StoreByKey(&Rec, &Rec);
}

// ---- the bank of the document ------------------------------------------------------

bool TAcctDocHeader::OwnAddressOfKind() {
  // The cached address is reused when NoOwnAddress is false, the address is not marked 65535 and
  // its bank kind is Kind. Otherwise the own-address file is scanned in index-1 order for the
  // first record with FIN_URAD zero and this bank document kind. If none is found, the default
  // address stays and false is returned.
  if (!NoOwnAddress() && OwnAddress.SE_UCTU_BANKA != 65535 && OwnAddress.DRUH_DOK_UCTU_BANKA == Kind)
    return true;
  OwnAddress = {};
  OwnAddress.FIN_URAD = 1;
  auto file = OpenOwnAddressFile(1);
  if (!file) return false;
  Str key;
  std::int32_t recNo = 0;
  file->ClearKey(1);
  TOwnAddressRecord r{};
  bool found = false;
  while (!found && file->NextKey(1, recNo, key)) {
    if (!file->GetRec(recNo, &r)) continue;
    if (!r.FIN_URAD && r.DRUH_DOK_UCTU_BANKA == Kind) {
      OwnAddress = r;
      found = true;
    }
  }
  // Once opened, the file is closed on both outcomes.
  file->Done();
  return found;
}

void TAcctDocHeader::DetermineBank(QWidget* caller) {
  // silent covers a header just read and an address still marked 65535. In these cases the address
  // is only looked up and NoMovement set, with no messages, dialog or line prefill.
  const bool silent = AfterStoredRead || OwnAddress.SE_UCTU_BANKA == 65535;
  if (OwnAddress.SE_UCTU_BANKA == 65535) {
    OwnAddress = {};
    OwnAddress.FIN_URAD = 1;
  }
  // For a document with no kind and no lines, the user picks an own address. Its bank document
  // kind becomes Kind, and KindExit numbers the document and may call back here with the kind set.
  // Cancelling clears the address.
  if (!silent && Kind == 0 && !DocumentHasLines()) {
    TOwnAddressRecord own{};
    if (!ChooseOwnAddress("", false, own)) {
      OwnAddress = {};
      OwnAddress.FIN_URAD = 1;
      RefreshWindow();
      return;
    }
    OwnAddress = own;
    Kind = own.DRUH_DOK_UCTU_BANKA;
    LoadKind(Kind);
    Key.Number = 0;
    if (KindField) KindField->Refresh();
    KindExit();
    return;
  }
  if (!OwnAddressOfKind()) {
    if (caller != KindField.data() && !silent)
      ShowInfoMessage("Nebyla nalezena vlastní adresa na níž by byl definován druh dokladu (pro banku) "_w +
                      Br() + "číslo "_w + WordToStr(Kind, 1) + "." + Br() + Br() +
                      "Předplnění řádku účetního dokladu nebude provedeno."_w);
    return;
  }
  const tBankAccount account = BankAccountOfOwnAddress(OwnAddress);
  const bool ownCurrency = !TrimStr(OwnAddress.MENA).empty();
  // NoMovement is 1 for an address with a currency and GENERUJ_PODROZVAHU_221 set. Other addresses
  // start at 0 and may be set below from the typed amounts.
  NoMovement = ownCurrency && OwnAddress.GENERUJ_PODROZVAHU_221 ? 1 : 0;
  if (silent) return;
  const bool dialogAllowed = !ownCurrency || !OwnAddress.GENERUJ_PODROZVAHU_221;
  tDebitCredit turnovers;
  // The dialog runs unless the address has a currency with GENERUJ_PODROZVAHU_221, or the
  // UD_ZADANI_DEBETU_KREDITU setting is NE. The opening balance needs the owner's lines file;
  // without it only the rounded initial state is shown.
  if (dialogAllowed && !SwitchIs("UD_ZADANI_DEBETU_KREDITU", "NE")) {
    const bool balances = SwitchIs("UD_ZADANI_DEBETU_KREDITU_ZOBRAZIT_ZUSTATEK", "ANO");
    double opening = 0;
    if (balances) {
      tSoubor* lines = Owner && Owner->Lines ? Owner->Lines->LinesFile() : nullptr;
      opening = lines ? OpeningBalance(*lines, OwnAddress.POCATECNI_STAV_UCTU, account.Su, account.Ae,
                                       Kind4(OwnAddress.DRUH_DOK_UCTU_BANKA).view(), Key)
                      : Rounded(2, OwnAddress.POCATECNI_STAV_UCTU);
    }
    std::vector<Str> heading;
    heading.push_back(TrimStr(OwnAddress.BS) + "/" + WordToStrZ(OwnAddress.ZVL_DISP, 4));
    heading.push_back(TrimStr(OwnAddress.NAZ_UST));
    heading.push_back(TrimStr(OwnAddress.NAZ_POBOC));
    // Without the AskTurnovers hook, or on cancel, no lines are placed.
    if (!AskTurnovers || !AskTurnovers(heading, account.Currency.view(), balances, opening, turnovers))
      return;
    // For an address with a currency, the header takes that currency and the dialog's rate and
    // units replace the looked-up ones. Otherwise, both amounts rounding to zero sets NoMovement.
    if (ownCurrency) {
      SetCurrency(OwnAddress.MENA.view());
      Rec.KURZ = turnovers.Kurz;
      Rec.MNOZSTVI = turnovers.Mnozstvi;
      if (RateField) RateField->Refresh();
      if (UnitsField) UnitsField->Refresh();
    } else {
      NoMovement = Rounded(2, turnovers.Credit) == 0 && Rounded(2, turnovers.Debit) == 0;
    }
  }
  // Also reached when the dialog is switched off, with the default turnovers.
  PlaceBankLines(account, turnovers);
}

bool TAcctDocHeader::DocumentHasLines() {
  if (HasLines) return HasLines();
  TDocLines* lines = Owner ? Owner->Lines.get() : nullptr;
  if (!lines) return false;
  bool any = false;
  for (std::int32_t n = 1; n <= lines->LineCount && !any; ++n) any = lines->IsLineToSave(n);
  lines->LoadLine(lines->CurrentLine);
  return any;
}

void TAcctDocHeader::PlaceBankLines(const tBankAccount& account, const tDebitCredit& turnovers) {
  std::function<void(const tBankLinePrefill&)> fill = FillBankLine;
  if (!fill && Owner)
    if (auto* lines = dynamic_cast<TAcctDocLines*>(Owner->Lines.get()))
      fill = [lines](const tBankLinePrefill& l) { lines->FillBankLine(l); };
  if (!fill) return;
  QWidget* active = Window ? Window->focusWidget() : nullptr;
  tBankLinePrefill line;
  line.Su = account.Su;
  line.Ae = account.Ae;
  line.Currency = account.Currency;
  if (!account.Currency.empty() && account.Currency == Rec.MENA) {
    line.Kurz = Rec.KURZ;
    line.Mnozstvi = Rec.MNOZSTVI;
  }
  // Addresses with a currency and GENERUJ_PODROZVAHU_221 set get one line with zero amounts.
  const bool place = TrimStr(OwnAddress.MENA).empty() || !OwnAddress.GENERUJ_PODROZVAHU_221;
  const double credit = place ? Rounded(2, turnovers.Credit) : 0;
  const double debit = place ? Rounded(2, turnovers.Debit) : 0;
  tBankLinePrefill first = line;
  if (credit != 0)
    first.MaDati = credit;
  else
    first.Dal = debit;
  fill(first);
  if (credit != 0 && debit != 0 && Owner && Owner->Lines) {
    // The next line through the lines' own move: a line with data found
    // there is pushed down, never overwritten.
    Owner->Lines->LeaveLine();
    tBankLinePrefill second = line;
    second.Dal = debit;
    fill(second);
  }
  if (active && Window) Window->RefocusQuietly(active);
}

// ---- tax data ------------------------------------------------------------------------

void TAcctDocHeader::EditTaxData() {
  // An empty tax date and period default to the document date and period before the dialog opens;
  // cancelling restores the whole record, defaults included.
  if (Window) Window->ControlsToData();
  const TAcctDocHeaderRec kept = Rec;
  if (TrimStr(Rec.DATUM_DPH).empty()) {
    Rec.DATUM_DPH = Rec.DATUM;
    Rec.OBDOBI_DPH_MM = Key.Month;
    Rec.OBDOBI_DPH_RRRR = Key.Year;
  }
  if (!TaxDataDialog()) {
    Rec = kept;
    return;
  }
  if (Window) Window->DataToControls();
  RefreshWindow();
  ShowTaxFields();
}

// The dialog edits the copy work, which the ARES and unreliable-payer buttons also change while it
// is open. Rec receives work only after a confirmed close that passes validation; before holds the
// values to compare with.
bool TAcctDocHeader::TaxDataDialog() {
  const bool vatPayer = DataInstallRecord.PlatceDPH;
  const bool view = ViewMode();
  TAcctDocHeaderRec work = Rec;
  const TAcctDocHeaderRec before = Rec;
  TDialogQIR dialog(Window);
  dialog.setObjectName(QStringLiteral("TaxDataDialog"));
  dialog.Setup(0, 0, 70, 20, vatPayer ? "Definice daňových údajů"_w : "Adresní údaje"_w, "");
  int row = 1;
  const Str national = NationalCurrencyCode.view();
  // When the national code is one of these two, STORNO is 0 and STORNO_IDENTIFIKACE is filled in,
  // a heading shows that identification.
  if ((national == "SK " || national == "EUR") && work.STORNO == 0 &&
      !TrimStr(work.STORNO_IDENTIFIKACE).empty()) {
    dialog.InsertLabel(3, static_cast<std::uint16_t>(row++),
                       "opravný daňový doklad k fa VS "_w + TrimStr(work.STORNO_IDENTIFIKACE), "");
  }
  // group collects the subject fields so they can be disabled together in view mode; its last
  // entry also gives the x position of the second and third name lines.
  std::vector<QWidget*> group;
  if (vatPayer) {
    dialog.InsertLabel(2, static_cast<std::uint16_t>(row++), "  Subjekt daňového dokladu  "_w, "");
    dialog.InsertPrvek(3, static_cast<std::uint16_t>(row++), 10, 0, dtDate, "", &work.DATUM_DPH,
                       sizeof work.DATUM_DPH, "Datum zdanitelného plnění      "_w, "");
    group.push_back(dialog.LastField);
    dialog.InsertPrvek(3, static_cast<std::uint16_t>(row), 2, 0, dtWord, "/Z", &work.OBDOBI_DPH_MM,
                       sizeof work.OBDOBI_DPH_MM, "Období vykazovací povinnosti     "_w, "");
    group.push_back(dialog.LastField);
    dialog.InsertPrvek(41, static_cast<std::uint16_t>(row++), 4, 0, dtWord, "", &work.OBDOBI_DPH_RRRR,
                       sizeof work.OBDOBI_DPH_RRRR, "/", "");
    group.push_back(dialog.LastField);
  }
  dialog.InsertPrvek(3, static_cast<std::uint16_t>(row++), 10, 10, dtString, "", &work.SUBJEKT_DD_MATCH_CODE,
                     sizeof work.SUBJEKT_DD_MATCH_CODE, "Zatřídění"_w, "");
  group.push_back(dialog.LastField);
  if (vatPayer) {
    dialog.InsertPrvek(3, static_cast<std::uint16_t>(row++), 15, 15, dtString, "", &work.SUBJEKT_DD_DIC,
                       sizeof work.SUBJEKT_DD_DIC, "DIČ "_w, "");
    dialog.LastField->setObjectName(QStringLiteral("DIC"));
    group.push_back(dialog.LastField);
  }
  for (int i = 0; i < 3; ++i) {
    dialog.InsertPrvek(3, static_cast<std::uint16_t>(row++), 30, 30, dtString, "",
                       &work.SUBJEKT_DD_NAZ_FIRM[i], sizeof work.SUBJEKT_DD_NAZ_FIRM[i],
                       i == 0 ? Str("Název firmy"_w) : Str(), "");
    dialog.LastField->setObjectName(QString("NAZEV%1").arg(i + 1));
    if (i > 0) dialog.LastField->move(group.back()->x(), dialog.LastField->y());
    group.push_back(dialog.LastField);
  }
  dialog.InsertPrvek(3, static_cast<std::uint16_t>(row++), 30, 30, dtString, "", &work.SUBJEKT_DD_ADR_FIRM,
                     sizeof work.SUBJEKT_DD_ADR_FIRM, "Adresa", "");
  group.push_back(dialog.LastField);
  dialog.InsertPrvek(3, static_cast<std::uint16_t>(row), 10, 10, dtString, "", &work.SUBJEKT_DD_PSC_FIRM,
                     sizeof work.SUBJEKT_DD_PSC_FIRM, "PSČ"_w, "");
  group.push_back(dialog.LastField);
  dialog.InsertPrvek(30, static_cast<std::uint16_t>(row++), 25, 25, dtString, "", &work.SUBJEKT_DD_MESTO_FIRM,
                     sizeof work.SUBJEKT_DD_MESTO_FIRM, "město"_w, "");
  group.push_back(dialog.LastField);
  ++row;
  dialog.InsertLabel(2, static_cast<std::uint16_t>(row++), " Evidenční číslo daňového dokladu"_w, "");
  dialog.InsertPrvek(3, static_cast<std::uint16_t>(row++), 60, 45, dtString, "", &work.CISLO_DD,
                     sizeof work.CISLO_DD, "Evidenční číslo DD pro kontrolní hlášení"_w, "");
  dialog.LastField->setObjectName(QStringLiteral("CISLO_DD"));
  // The 45 visible characters go under their caption.
  dialog.LastField->move(dialog.LastLabel->x(), dialog.LastField->y() + kGridRow);
  row += 2;
  if (view)
    for (QWidget* w : group) w->setEnabled(false);
  // Indexed by PRIJEM_ADR; only values 2 to 6 are read, so entries 0 and 1 stay empty.
  static const char* const kOtherModule[] = {
      nullptr,
      nullptr,
      "Případné změny NEBUDOU zapsány na skladový doklad!",
      "Případné změny NEBUDOU zapsány na fakturu!",
      "Případné změny NEBUDOU zapsány na fakturu!",
      "Případné změny NEBUDOU zapsány na pokladní doklad!",
      "Případné změny NEBUDOU zapsány na doklad majetku!",
  };
  // For values 2 to 6 a red warning replaces the register buttons.
  if (work.PRIJEM_ADR >= 2 && work.PRIJEM_ADR <= 6) {
    dialog.InsertLabel(3, static_cast<std::uint16_t>(row++), FromUtf8(kOtherModule[work.PRIJEM_ADR]), "");
    QPalette p = dialog.LastLabel->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    dialog.LastLabel->setPalette(p);
  } else if (!view) {
    dialog.InsertButton(2, static_cast<std::uint16_t>(row), 0, 1,
                        "předplnění evidenčních údajů organizace z Obchodního rejstříku ARES\rpodle IČO"_w,
                        "");
    dialog.LastButton->setObjectName(QStringLiteral("ARES"));
    dialog.LastButton->setText(
        QStr("předplnění evidenčních údajů organizace z Obchodního rejstříku ARES\npodle IČO"_w));
    dialog.LastButton->resize(400, 2 * kGridRow);
    // The IČO prompt starts with the DIČ minus its CZ prefix when the DIČ has one. A register
    // answer without a first name line changes nothing.
    dialog.LastButton->OnClick = [&](TButtonQIR&) {
      dialog.ControlsToData();
      str10 ico;
      const Str dic = TrimStr(work.SUBJEKT_DD_DIC);
      if (dic.view().substr(0, 2) == "CZ") ico = dic.view().substr(2);
      if (InputTextDialog("IČO"_w, "Zadejte IČO "_w, ico, 10, false, false) != 1) return;
      TAresCompanyRecord company{};
      if (!LookUpAresByIco(TrimStr(ico).view(), company) || TrimStr(company.Nazev[0]).empty()) return;
      TakeCompanyRegisterAnswer(work, company, vatPayer);
      dialog.DataToControls();
    };
    if (vatPayer) {
      dialog.InsertButton(52, static_cast<std::uint16_t>(row), 0, 1, "nespolehlivý plátce\rDPH dle DIČ"_w,
                          "");
      dialog.LastButton->setObjectName(QStringLiteral("UNRELIABLE"));
      dialog.LastButton->setText(QStr("nespolehlivý plátce\nDPH dle DIČ"_w));
      dialog.LastButton->resize(130, 2 * kGridRow);
      // Checks the payer by SUBJEKT_DD_DIC. Only when the result dialog asks for notes is the text
      // appended to the document note and the notes button shown.
      dialog.LastButton->OnClick = [&](TButtonQIR&) {
        dialog.ControlsToData();
        if (!CheckUnreliablePayer(TrimStr(work.SUBJEKT_DD_DIC).view(), true)) return;
        TUnreliablePayerRecord result{};
        bool accountChosen = false, toNotes = false;
        if (!ShowUnreliablePayerResult(work.SUBJEKT_DD_DIC.view(), work.SUBJEKT_DD_NAZ_FIRM[0].view(), false,
                                       true, result, accountChosen, toNotes) ||
            !toNotes)
          return;
        std::string text;
        if (!WriteUnreliablePayerText(text) || !Window) return;
        std::string notes = Window->DocumentNote();
        AppendRegisterText(notes, text);
        Window->SetDocumentNote(std::move(notes));
        if (NotesButton) NotesButton->show();
      };
    }
    ++row;
  }
  dialog.InsertButtons(0, 19, "", "potvrzení zadání"_w, 0, 19, "", "návrat zpět"_w);
  // Each confirmed close is validated. A failed check reopens the dialog with the edited values,
  // and only cancel leaves the loop with false.
  while (dialog.Execute()) {
    if (vatPayer && !view) {
      // A changed tax date or period must first pass CheckVatRatesConsistency, then be confirmed.
      // Refusing restores the three previous values, but the other edits are still accepted.
      const bool changed = work.DATUM_DPH != before.DATUM_DPH || work.OBDOBI_DPH_MM != before.OBDOBI_DPH_MM ||
                           work.OBDOBI_DPH_RRRR != before.OBDOBI_DPH_RRRR;
      if (changed) {
        if (!CheckVatRatesConsistency(work.DATUM_DPH.view(), before.DATUM_DPH.view(), work.OBDOBI_DPH_MM,
                                      work.OBDOBI_DPH_RRRR, before.OBDOBI_DPH_MM, before.OBDOBI_DPH_RRRR,
                                      true))
          continue;
        if (!AskYesNo(
                "Změna data zdanitelného plnění \rpopř. období vykazovací povinnosti \rmůže ovlivnit již "
                "odevzdaná přiznání k DPH !"_w,
                "Akceptovat změny", "<Esc>původní hodnoty"_w, 1)) {
          work.DATUM_DPH = before.DATUM_DPH;
          work.OBDOBI_DPH_MM = before.OBDOBI_DPH_MM;
          work.OBDOBI_DPH_RRRR = before.OBDOBI_DPH_RRRR;
        }
      }
      // VAT rates for the final date and period must be found before the copy is accepted; they
      // then replace VatRates.
      tDPH_Sazba rates{};
      VatRowTableEntry rows{};
      if (!VatSetupForPeriod(work.DATUM_DPH.view(), work.OBDOBI_DPH_MM, work.OBDOBI_DPH_RRRR, false, false,
                             true, rates, rows))
        continue;
      VatRates = rates;
    }
    Rec = work;
    return true;
  }
  return false;
}

// The tax date and period labels show only for VAT payers with a tax date, and get a pointing
// cursor when editable. The tax button shows outside view mode, and for VAT payers only until a
// tax date exists.
void TAcctDocHeader::ShowTaxFields() {
  const bool vatPayer = DataInstallRecord.PlatceDPH;
  const bool view = ViewMode();
  const bool dated = !TrimStr(Rec.DATUM_DPH).empty();
  for (TLabelQIR* l :
       {TaxDateCaption.data(), TaxDateLabel.data(), TaxPeriodCaption.data(), TaxPeriodLabel.data()})
    if (l) {
      l->setVisible(vatPayer && dated);
      l->setCursor(vatPayer && dated && !view ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
  if (TaxDateLabel) TaxDateLabel->setText(QStr(Rec.DATUM_DPH.view()));
  if (TaxPeriodLabel)
    TaxPeriodLabel->setText(
        QStr(WordToStrZ(Rec.OBDOBI_DPH_MM, 2) + "/" + WordToStrZ(Rec.OBDOBI_DPH_RRRR, 4)));
  if (TaxButton) TaxButton->setVisible(!view && (vatPayer ? !dated : true));
}

// Key fields are read-only in view mode and for the Komp series. Series with O or U as second
// character show that series in the kind field and disable it. The notes button appears only when
// the window has a note.
void TAcctDocHeader::RefreshHeader() {
  const bool view = ViewMode();
  const str4 series = Kind4(Kind).view();
  // The series comes from characters 6 to 9 of the stored identifier; identifiers shorter than 10
  // characters give no series.
  const std::string_view storedSeries =
      Rec.IDENTIFIKACE.view().size() >= 10 ? Rec.IDENTIFIKACE.view().substr(6, 4) : std::string_view();
  const bool komp = storedSeries == "Komp";
  const bool special = storedSeries.size() >= 2 && (storedSeries[1] == 'O' || storedSeries[1] == 'U');
  for (TPrvek* f : {MonthField.data(), YearField.data(), KindField.data(), NumberField.data()})
    if (f) f->setReadOnly(view || komp);
  if (KindField) {
    if (komp) KindField->ShowText("Komp");
    if (special) KindField->ShowText(storedSeries);
    KindField->setEnabled(!special);
  }
  (void)series;
  if (YearLabel) YearLabel->setText(QStr("/ " + WordToStr(Key.Year, 4)));
  if (CurrencyBox) CurrencyBox->setEnabled(!view);
  EnableRateFields();
  if (NotesButton) NotesButton->setVisible(Window && !Window->DocumentNote().empty());
}

}  // namespace qir
