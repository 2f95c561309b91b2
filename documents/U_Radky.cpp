/*
 * Keeps the lines of an accounting document: their column layout and headings, their payment marks
 * and totals, and TAcctDocLines, which holds each line as a tEditUR record in WorkSafe and loads
 * it into the member Line for editing. A document load runs LoadDocument, which wraps
 * TDocLines::LoadDocument between BeginFill and EndFill; each stored record passes through
 * LoadStoredLine, which adds the invoice, prepayment, account and VAT data. While loading_ or
 * saveReads_ is set, LoadLine, AccountOf and LoadLineAccount answer from caches (amounts, packed
 * line copies, accounts, VAT kinds), and messages wait in pendingMessages_. EndFill clears the
 * caches, reloads the current line in full and then shows the messages.
 */
#include "documents/U_Radky.h"

#include <QWidget>
#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "codelists/a_ZakList.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctHelpers.h"
#include "documents/AcctRow.h"
#include "documents/Compensations.h"
#include "documents/DocWindow.h"
#include "documents/Prepayments.h"
#include "documents/U_Zahlav.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Engine.h"
#include "records/InvoicePaymentRecords.h"
#include "shell/InstallFiles.h"
#include "shell/Trezor.h"
#include "shell/a_QirCfg.h"
#include "ui/DialogControls.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// Blank text counts as empty: only text left after TrimView makes a field filled.
bool Filled(std::string_view s) { return !TrimView(s).empty(); }

// A record with its runs of zero bytes left out, for the copies a save keeps
// of its lines (most of a line is zeros): for each stretch of data, the
// count of zero bytes before it and its length (two bytes each), then its
// bytes. A stretch ends where eight zero bytes follow.
constexpr std::size_t kZeroRun = 8;

// Writes the low 16 bits of v, low byte first; PackRecord's assert keeps every count within that
// range.
void PutWord(std::string& out, std::size_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Example, a 20-byte record of 3 zeros, "AB", 2 zeros, "C" and 12 zeros: the first stretch starts
// at 3 and absorbs the short gap, stopping at 8 where eight zeros follow, giving words 3 and 5
// with the bytes "AB\0\0C". Then start runs to 20, giving words 12 and 0 with no bytes. A record
// of only zeros gives one such pair.
std::string PackRecord(const void* record, std::size_t size) {
  assert(size <= 0xFFFF);
  const auto* p = static_cast<const unsigned char*>(record);
  std::string out;
  std::size_t i = 0;
  while (i < size) {
    // The first nonzero byte at or after i, or size when the rest is zeros.
    const std::size_t start = std::find_if(p + i, p + size, [](unsigned char c) { return c != 0; }) - p;
    std::size_t end = start;
    while (end < size) {
      if (p[end] != 0) {
        ++end;
        continue;
      }
      // Counts the zeros at end, stopping at a nonzero byte, at kZeroRun or at the record's end;
      // fewer than eight zeros stay inside the stretch.
      const std::size_t zeros = std::find_if(p + end, p + std::min(size, end + kZeroRun),
                                             [](unsigned char c) { return c != 0; }) -
                                (p + end);
      // Eight zeros, or zeros running to the record's end, close the stretch; the zeros are left
      // for the next pair's gap count.
      if (zeros == kZeroRun || end + zeros == size) break;
      end += zeros;
    }
    PutWord(out, start - i);
    PutWord(out, end - start);
    out.append(reinterpret_cast<const char*>(p + start), end - start);
    i = end;
  }
  return out;
}

// The record is cleared first, so every skipped gap and the trailing zeros come back as zeros.
// Each 4-byte header moves the target by its gap and copies its count of bytes; fewer than four
// bytes left ends the walk.
void UnpackRecord(std::string_view packed, void* record, std::size_t size) {
  auto* p = static_cast<unsigned char*>(record);
  std::memset(p, 0, size);
  const auto word = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(packed[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(packed[at + 1])) << 8;
  };
  std::size_t at = 0, to = 0;
  while (at + 4 <= packed.size()) {
    to += word(at);
    const std::size_t n = word(at + 2);
    at += 4;
    assert(to + n <= size && at + n <= packed.size());
    std::memcpy(p + to, packed.data() + at, n);
    at += n;
    to += n;
  }
}

}  // namespace

// Example: switch off on an 800×600 screen gives true; a screen exactly 640 wide gives false.
bool DocumentMayResize(bool forbidSwitch, int screenWidth, int screenHeight) {
  return !forbidSwitch && screenWidth > 640 && screenHeight > 480;
}

// Columns 1 to 3 are fixed at width 3 and are not counted in Total; each added column adds its
// width plus one. Example with no optional columns: 14 and 14 give 30, a VS width of 15 gives 46,
// and the note gets 78 - 46 = 32. With all three settings and MayResize, Total reaches 78 and the
// note gets 3. ClientWidth then becomes 3 plus width×8+9 for each of the 11 nonzero widths (their
// sum is 83): 3 + 664 + 99 = 766.
tAcctLineLayout AcctLineColumns(const tAcctLineSettings& s) {
  tAcctLineLayout l;
  auto& w = l.Widths;
  w[1] = w[2] = w[3] = 3;
  int i = 4;
  auto add = [&](int width) {
    w[i++] = static_cast<std::uint8_t>(width);
    l.Total += width + 1;
  };
  if (s.CostCentres) add(5);
  if (s.Orders) add(10);
  if (s.Pap) {
    add(10);
    add(3);
  }
  add(14);  // MA_DATI
  add(14);  // DAL
  const bool anySetting = s.CostCentres || s.Orders || s.Pap;
  l.VsColumn = i;
  // The VS column is wide (15) only when no optional column is shown or the window may resize;
  // otherwise it gets 10.
  add(!anySetting || s.MayResize ? 15 : 10);
  l.NoteColumn = i;
  int note = l.Total < 78 ? 78 - l.Total : 0;
  if (note < 3) {
    note = 3;
    // The note width is set before the pixel sum, so the note column is counted in ClientWidth.
    w[i] = 3;
    int px = 3;
    for (auto width : w)
      if (width != 0) px += width * 8 + 9;
    l.ClientWidth = px;
  }
  w[i] = static_cast<std::uint8_t>(note);
  return l;
}

// Fills the headings in the same order AcctLineColumns adds the columns, so index i meets the
// matching width.
void AcctLineHeadings(const tAcctLineSettings& s, const tAcctLineLayout& l, TDocLines::tColumnHeadings& h) {
  h = {};
  h[1] = "Řád."_w;
  h[2] = "SÚ"_w;
  h[3] = "AE";
  int i = 4;
  if (s.CostCentres) h[i++] = "Střed."_w;
  if (s.Orders) h[i++] = "Zakázka"_w;
  if (s.Pap) {
    h[i++] = "Partner";
    h[i++] = "Kód"_w;
  }
  h[i++] = "MÁ DÁTI"_w;
  h[i++] = "DAL";
  // The short heading follows the width the layout actually chose, not the settings.
  h[i++] = l.Widths[l.VsColumn] == 10 ? "Var.symbol 1"_w : "Variabilní symbol 1"_w;
  // The short note heading uses its own condition: cost centres together with orders, or PAP, and
  // no resize.
  const bool narrow = ((s.CostCentres && s.Orders) || s.Pap) && !s.MayResize;
  h[i] = narrow ? " Pozn."_w : " Poznámka (VS2)"_w;
}

// Row j counts from 1: row 1 is at top 25, row 3 at 25 + 46 = 71, each row 23 pixels below the
// last; Tag is j×10, and Left and Height keep their defaults.
tRowGeometry AcctRowGeometry(int j, int areaWidth) {
  tRowGeometry g;
  g.Top = 25 + 23 * (j - 1);
  g.Width = areaWidth - 4;
  g.Tag = j * 10;
  return g;
}

// The mark depends on the kind only while KomplUhr_UD is filled. Kind 0 then gives 7 with a
// currency in KomplUhr_MFa and 8 without. Kinds 14 and 15 give 3 and 6 only when KomplUhr_UD is
// blank; with it filled they fall to the default 0.
std::uint8_t PaymentMarkOf(const TAcctDocLineRec& r) {
  const std::uint8_t kind = r.DRUH_VSTUPU;
  if (Filled(r.KomplUhr_UD)) {
    switch (kind) {
      case 0:
        return Filled(r.KomplUhr_MFa) ? 7 : 8;
      case 1:
      case 2:
        return 1;
      case 3:
      case 4:
        return 4;
      case 12:
        return 2;
      case 13:
        return 5;
      default:
        return 0;
    }
  }
  if (kind == 14) return 3;
  if (kind == 15) return 6;
  return 0;
}

// Marks 2, 3 and 5 to 8 make a line read-only; 0, 1, 4 and any other value leave it enterable.
bool IsMarkEnterable(std::uint8_t mark) {
  switch (mark) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
      return false;
    default:
      return true;
  }
}

// A stored line of one of these kinds sets Locked on load in LoadStoredLine.
bool IsLockingKind(std::uint8_t k) { return k == 9 || k == 10 || k == 11; }

bool IsInvoiceKind(std::uint8_t k) { return (k >= 1 && k <= 4) || k == 9 || k == 10; }

// Any nonzero part of the SALDO_PAR stamp marks the line as paired; DeleteLine refuses such lines.
bool IsPaired(const TAcctDocLineRec& r) {
  const auto& p = r.SALDO_PAR;
  return p.Year != 0 || p.Month != 0 || p.Day != 0 || p.Hour != 0 || p.Min != 0 || p.Sec != 0;
}

// AKT_PAS 'X' sends a line to an off-balance group, split by the account's DruhMeny (2 foreign,
// else home); every other value counts as ordinary.
tTotalsGroup TotalsGroupOf(const tEditUR& line) {
  if (line.ROZ_.AKT_PAS != 'X') return tTotalsGroup::Ordinary;
  return line.DruhMeny == 2 ? tTotalsGroup::OffBalanceForeign : tTotalsGroup::OffBalanceHome;
}

// sign is +1 to add a line's amounts and -1 to take them out; each sum is rounded to 2 places at
// every step, so drift does not accumulate.
void tAcctLineTotals::Add(tTotalsGroup g, double md, double dal, int sign) {
  const auto i = static_cast<std::size_t>(g);
  MD[i] = Rounded(2, MD[i] + sign * md);
  DAL[i] = Rounded(2, DAL[i] + sign * dal);
}

void tAcctLineTotals::Clear() {
  MD = {};
  DAL = {};
}

// Only with a foreign currency chosen does the mode flip; any mode other than 1 becomes 1. The
// result tells the caller to repaint.
bool tAcctLineTotals::Toggle(bool foreignCurrencyChosen) {
  if (!foreignCurrencyChosen) return false;
  Mode = Mode == 1 ? 2 : 1;
  return true;
}

// Mode 2 reads the foreign off-balance group; every other mode reads the home group, as does
// OffDAL.
double tAcctLineTotals::OffMD() const {
  return MD[static_cast<std::size_t>(Mode == 2 ? tTotalsGroup::OffBalanceForeign
                                               : tTotalsGroup::OffBalanceHome)];
}

double tAcctLineTotals::OffDAL() const {
  return DAL[static_cast<std::size_t>(Mode == 2 ? tTotalsGroup::OffBalanceForeign
                                                : tTotalsGroup::OffBalanceHome)];
}

// Example: in mode 2 a header currency "EUR  " gives "[ EUR ]"; otherwise the home code gives "[ "
// + home + " ] " with a trailing space.
Str tAcctLineTotals::OffLabel(std::string_view home, std::string_view header) const {
  Str s = "[ ";
  if (Mode == 2) {
    s += TrimView(header);
    s += " ]";
  } else {
    s += home;
    s += " ] ";
  }
  return s;
}

// Slots fill in order: the first empty slot takes the currency, and a currency met before it
// returns true without change. False means every slot holds another currency. DruhDokladu comes
// from ident characters 6 to 9, non-digits as 0: "......12 4" gives 1204, and a shorter ident
// gives fewer digits.
bool tPaymentCurrencyTable::Enter(std::string_view mena, std::string_view ident) {
  for (auto& e : Entries) {
    if (e.Mena.empty()) {
      e.Mena = mena;
      e.Identifikace = ident;
      std::uint16_t kind = 0;
      for (std::size_t p = 6; p < 10 && p < ident.size(); ++p) {
        const char c = ident[p];
        kind = static_cast<std::uint16_t>(kind * 10 + (c >= '0' && c <= '9' ? c - '0' : 0));
      }
      e.DruhDokladu = kind;
      return true;
    }
    if (e.Mena == mena) return true;
  }
  return false;
}

// The middle text is empty; DeleteLine shows only the first and third.
std::array<std::string_view, 3> PairedLineRefusal(bool saldoAccount) {
  return {"Řádek nelze zrušit !"_w, "",
          saldoAccount ? "Saldokontní záznam byl vypárován."_w : "Podrozvahový účet byl vypárován."_w};
}

// ---------------------------------------------------------------------------
// TAcctDocLines

namespace {

// The counter of an equivalent pair's key: characters 4 to 14 after the
// currency, spaces in front of the digits read as zeros. The counter is
// written without leading zeros ("EUR1"), so the blanks after it end it.
std::int32_t EquivalentKeyNumber(std::string_view key) {
  // A key shorter than 3 gives an empty view and 0. Example: "EUR1" padded with blanks trims to
  // "1" and gives 1; "EUR  7" reads its spaces as zeros and gives 7. The cap keeps 11 digits from
  // overflowing int32.
  std::string_view digits = key.substr(std::min<std::size_t>(3, key.size()), 11);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  std::int64_t v = 0;
  for (const char c : digits)
    v = std::min<std::int64_t>(v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0), INT32_MAX);
  return static_cast<std::int32_t>(v);
}

Str InvoiceText(std::string_view ident) { return TrimStr(FormatDocIdentByMask(ident, "*")); }

const Str kLeaveWithF3 = "Opusťte doklad následným stiskem klávesy <F3> !"_w;

// "… hrazená tímto dokladem na řádku n neexistuje." with the closing sentence.
Str MissingText(std::string_view what, std::string_view subject, std::string_view paid, std::int32_t line) {
  Str text(what);
  text += "\r";
  if (!subject.empty()) {
    text += subject;
    text += "\r";
  }
  text += paid;
  text += " tímto dokladem na řádku "_w;
  text += std::to_string(line);
  text += " neexistuje.\r\r";
  text += kLeaveWithF3;
  return text;
}

// The 14 PAP texts of the first 14 configured transaction codes.
constexpr std::array<std::string_view, 14> kPapCodeTexts = {"PAP: vznik pohledávky / vydání zálohy",
                                                            "PAP: úhrada / vypořádání pohledávky",
                                                            "PAP: kurzový zisk z pohledávky",
                                                            "PAP: kurzová ztráta z pohledávky",
                                                            "PAP: vznik závazku / přijetí zálohy",
                                                            "PAP: úhrada / vypořádání závazku",
                                                            "PAP: vznik závazku / přijetí zálohy",
                                                            "PAP: úhrada / vypořádání závazku",
                                                            "PAP: kurzový zisk ze závazku",
                                                            "PAP: kurzová ztráta ze závazku",
                                                            "PAP: vznik pohledávky / vydání zálohy",
                                                            "PAP: úhrada / vypořádání pohledávky",
                                                            "PAP: kredit účtu banky/příjem do pokladny",
                                                            "PAP: debet účtu banky/výdej z pokladny"};

constexpr std::array<std::string_view, 4> kCoefficientTexts = {
    "Přeúčtování DPH (nedaňově) při kráceném nároku, vypořádací koeficient viz. datový instalační soubor.",
    "Přeúčtování DPH při kráceném nároku do nákladů, vypořádací koeficient viz. datový instalační soubor.",
    "Krácení nároku na odpočet DPH (daňově), poměrným koeficientem, zadaným.",
    "Krácení nároku na odpočet DPH přeúčtované do nákladů, poměrným koeficientem, zadaným."};

// With these cleared, PaymentMarkOf can return only the marks of kinds 14 and 15.
void ClearCounterpart(TAcctDocLineRec& r) {
  r.KomplUhr_UD.clear();
  r.KomplUhr_Rad = 0;
  r.KomplUhr_Uhr = 0;
  r.KomplUhr_MFa.clear();
}

// The payment-band data of an advance payment into the line.
void TakePaymentBands(tEditUR& line, const tPaymentVatGroup& bands, std::string_view taxDocDate,
                      bool bandZeroIdent) {
  // For issued invoices (bandZeroIdent) an empty DAN_DOK_PL_ZAL takes the first band's
  // identification. A first band left without identification while any band has a nonzero
  // Zapocet_EUR is marked "nevystaven", which LineStatusText reports as a payment already offset.
  line.DD_ZFa_ = bands;
  line.DATUM_VYSTAVENI_DD = taxDocDate;
  auto& r = line.UR_;
  if (bandZeroIdent && Filled(r.DAN_DOK_PL_ZAL) == false)
    r.DAN_DOK_PL_ZAL = bands.Pasmo[0].Identifikace.view();
  if (!Filled(line.DD_ZFa_.Pasmo[0].Identifikace))
    for (const auto& band : line.DD_ZFa_.Pasmo)
      if (band.Zapocet_EUR != 0) {
        line.DD_ZFa_.Pasmo[0].Identifikace = "nevystaven";
        break;
      }
}

// A file whose Init fails gives nullptr, so each shared file member may be null and every reader
// checks it first.
template <class T>
std::unique_ptr<T> OpenShared() {
  auto file = std::make_unique<T>();
  if (file->Init(2, 0)) return file;
  return nullptr;
}

}  // namespace

TAcctDocLines::TAcctDocLines() = default;
TAcctDocLines::~TAcctDocLines() {
  // Lines never ended still hold the shared code lists.
  if (filesOpen_) TAcctDocLines::CloseFiles();
}

// The layout settings come from the company's install and module records; resizing also needs the
// screen size and the QIR_ZAKAZ_RESIZE_DOKLADU switch off.
tAcctLineSettings CompanyAcctLineSettings() {
  tAcctLineSettings s;
  s.CostCentres = DataInstallRecord.CostCentresUsed;
  s.Orders = ModuleDataRecord.Zakazky_v_UcDok;
  s.Pap = DataInstallRecord.PAP;
  s.MayResize = DocumentMayResize(ConfigSwitchOn("QIR_ZAKAZ_RESIZE_DOKLADU"), ScreenSize().width(),
                                  ScreenSize().height());
  return s;
}

std::unique_ptr<TAcctDocLines> TAcctDocLines::Create(TOknoDokladu& window) {
  return Create(window, CompanyAcctLineSettings());
}

// Null when Build fails; the half-built lines object is then destroyed here.
std::unique_ptr<TAcctDocLines> TAcctDocLines::Create(TOknoDokladu& window,
                                                     const tAcctLineSettings& settings) {
  auto lines = std::make_unique<TAcctDocLines>();
  if (!lines->Build(window, settings)) return nullptr;
  return lines;
}

// The layout is computed before the panel is inserted, so a fixed ClientWidth narrows the window
// first and the panel's width (window width minus 2) follows it. The panel is then moved up 6 and
// shortened by 10. Build also resets the totals, the payment currencies and HighestKeyNumber, and
// reads the config switches again on each build.
bool TAcctDocLines::Build(TOknoDokladu& window, const tAcctLineSettings& settings) {
  Settings = settings;
  Layout = AcctLineColumns(settings);
  if (Layout.ClientWidth != 0) {
    window.setFixedWidth(Layout.ClientWidth);
    window.DesignWidth = Layout.ClientWidth;
  }
  if (!window.InsertPanel(0, 7, 79, 9, "") || !window.LastPanel) return false;
  TPanelQIR* area = window.LastPanel;
  area->setGeometry(area->x(), area->y() - 6, window.width() - 2, area->height() - 10);
  window.SetAnchors(area, akLeft | akTop | akRight | akBottom);
  LinesPanel = area;
  if (!TDocLines::Create(Layout.Widths, window)) return false;
  Totals = {};
  VatCheckSuppressed = false;
  PaymentCurrencies.Clear();
  if (DocumentVault) {
    VaultDelete(DocumentVault.get(), MakeVaultKey(44, kAllItems));
    VaultDelete(DocumentVault.get(), MakeVaultKey(45, kAllItems));
  }
  CopyFilters = ConfigSwitchOn("UCTO_KOPIEUD_ZMINLET_FILTRY");
  AllIssuedInvoices = ConfigSwitchOn("UCTO_VYBER_FV_K_UHRADE_VSECHNY_FA");
  AllReceivedInvoices = ConfigSwitchOn("UCTO_VYBER_FD_K_UHRADE_VSECHNY_FA");
  SubsidyTitles = ConfigSwitchOn("UCTO_PO_DOTACNI_TITUL");
  HighestKeyNumber = 0;
  return true;
}

// Null when the header is not an accounting header; callers check.
TAcctDocHeader* TAcctDocLines::AcctHeader() const { return dynamic_cast<TAcctDocHeader*>(Header); }

// The cast relies on every row being a tRadekUD, as CreateRowPanels makes them.
tRadekUD* TAcctDocLines::AcctRow(std::int32_t row) const { return static_cast<tRadekUD*>(Row(row)); }

void TAcctDocLines::Done() { TDocLines::Done(); }
void TAcctDocLines::DoneErase() { TDocLines::DoneErase(); }

// The scan runs from 12 down and stretches only the last existing heading to the panel's right
// edge.
void TAcctDocLines::CreateRowPanels(std::int32_t& createdRows, TOknoDokladu& window) {
  for (std::size_t i = 12; i >= 1; --i)
    if (TPanelQIR* last = HeadingPanels[i]) {
      last->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      last->setToolTip(last->text());
      last->resize(std::max(1, LinesPanel->width() - 2 - last->x()), last->height());
      break;
    }
  for (std::int32_t j = 1; j <= RowPanelCount(); ++j) {
    const tRowGeometry g = AcctRowGeometry(j, LinesPanel->width());
    auto* row = new tRadekUD(LinesPanel);
    row->setGeometry(g.Left, g.Top, g.Width, g.Height);
    Rows[static_cast<std::size_t>(j)] = row;
    row->Init(j, *this, window);
    // All RowPanelCount rows are created; rows past 5 start hidden.
    if (j > 5) row->hide();
  }
  // The rows between the headings and the totals panel.
  const int room = LinesPanel->height() - 25 - 38;
  // Example: a panel 300 high leaves 237 pixels, room for 10 rows; the count is clamped to between
  // 1 and RowPanelCount.
  createdRows = std::clamp<std::int32_t>(room / 23, 1, RowPanelCount());
}

// The size is that of the whole tEditUR, so WorkSafe keeps the edit data with each line, not only
// UR_.
std::int32_t TAcctDocLines::LineRecordSize(tWorkSafeFields& fields) {
  fields = [](tSoubor& safe) {
    safe.PackFields();
    DescribeEditLineFields("", safe);
  };
  return sizeof(tEditUR);
}

bool TAcctDocLines::StoreLine(std::int32_t n) {
  if (!WorkSafe) return false;
  Line.UR_.RADEK = n;
  // The packed copy of a save read is emptied, so the next LoadLine reads the new record from
  // WorkSafe.
  if (std::string* kept = SaveReadOf(n)) kept->clear();
  if (!WorkSafe->Put(n, &Line)) return false;
  // During a load only these four values are kept for the recount; LoadLine answers from them.
  if (loading_) loadedAmounts_[n] = {Line.UR_.MA_DATI, Line.UR_.DAL, Line.ROZ_.AKT_PAS, Line.DruhMeny};
  if (NoteText.empty())
    notes_.erase(n);
  else
    notes_[n] = NoteText;
  if (n > LineCount) LineCount = n;
  return true;
}

// KURZ and MNOZSTVI start at 1, a 1:1 rate; the order comes from the header when orders are used
// in documents.
void TAcctDocLines::EmptyLine(std::int32_t n) {
  Line = {};
  NoteText.clear();
  Line.UR_.KURZ = 1.0;
  Line.UR_.MNOZSTVI = 1.0;
  Line.UR_.RADEK = n;
  if (ModuleDataRecord.Zakazky_v_UcDok)
    if (TAcctDocHeader* h = AcctHeader()) Line.UR_.ZAKAZKA = h->Rec.ZAKAZKA;
}

bool TAcctDocLines::ClearLine(std::int32_t n) {
  EmptyLine(n);
  return StoreLine(n);
}

// LoadLine has three sources. During a load, a recorded line comes back with only its amounts,
// nature and currency kind, every other field zero. With save reads, a kept copy whose first byte
// is 1 is unpacked, and a first byte of 0 means not found. Otherwise it reads WorkSafe and records
// the result. A line not found becomes an empty line of TypRadku 1 with no note.
bool TAcctDocLines::LoadLine(std::int32_t n) {
  if (loading_) {
    // The recount at the end of a load needs only the amounts and the group.
    if (const auto it = loadedAmounts_.find(n); it != loadedAmounts_.end()) {
      Line = {};
      Line.UR_.MA_DATI = it->second.Md;
      Line.UR_.DAL = it->second.Dal;
      Line.ROZ_.AKT_PAS = it->second.Nature;
      Line.DruhMeny = it->second.DruhMeny;
      return true;
    }
  }
  bool found = false;
  std::string* kept = SaveReadOf(n);
  if (kept && !kept->empty()) {
    found = (*kept)[0] != 0;
    if (found) UnpackRecord(std::string_view(*kept).substr(1), &Line, sizeof Line);
  } else {
    found = WorkSafe && WorkSafe->GetByKey(n, &Line);
    if (kept) *kept = found ? '\1' + PackRecord(&Line, sizeof Line) : std::string(1, '\0');
  }
  if (found) {
    const auto it = notes_.find(n);
    NoteText = it == notes_.end() ? std::string() : it->second;
  } else {
    EmptyLine(n);
    Line.TypRadku = 1;
  }
  Line.JeFak = IsInvoiceKind(Line.UR_.DRUH_VSTUPU) ? 1 : 0;
  return found;
}

// Null when save reads are off or n is outside 0 to kMaxNumber. The list grows to at least
// LineCount + 1, so one resize usually covers the whole document.
std::string* TAcctDocLines::SaveReadOf(std::int32_t n) {
  if (!saveReads_ || n < 0 || n > TWorkSafe::kMaxNumber) return nullptr;
  const auto at = static_cast<std::size_t>(n);
  if (at >= saveReadLines_.size()) saveReadLines_.resize(std::max<std::size_t>(at + 1, LineCount + 1));
  return &saveReadLines_[at];
}

void TAcctDocLines::BeginSaveReads() {
  saveReadLines_.clear();
  // A save inside a load keeps the accounts the load has already read.
  if (!loading_) loadedAccounts_.clear();
  saveReads_ = true;
}

void TAcctDocLines::EndSaveReads() {
  saveReads_ = false;
  // Swapping with an empty vector frees the copies' memory, which clear would keep.
  std::vector<std::string>().swap(saveReadLines_);
  if (!loading_) loadedAccounts_.clear();
}

// Answers from the cache only while loading or during save reads, keyed by PackAccount of SU and
// AE.
int TAcctDocLines::AccountOf(std::uint16_t su, std::uint16_t ae, tVetaRozvrh& account) {
  const bool kept = loading_ || saveReads_;
  const std::uint32_t key = PackAccount(su, ae);
  if (const auto it = loadedAccounts_.find(key); kept && it != loadedAccounts_.end()) {
    account = it->second.second;
    return it->second.first;
  }
  const int found = GetAccount(su, ae, account);
  // A missing account is asked for again: a fill may let the user add it.
  if (kept && (found == kAccountFound || found == kAccountHasAnalytics)) loadedAccounts_[key] = {found, account};
  return found;
}

// Loads the line into Line. A line is left out only when SU, AE and centre are 0, all four amounts
// round to 0.00 and VS1 and the note are blank; an amount of 0.004 still counts as zero.
bool TAcctDocLines::IsLineToSave(std::int32_t n) {
  LoadLine(n);
  const auto& r = Line.UR_;
  const bool zero = Rounded(2, r.MA_DATI) == 0 && Rounded(2, r.DAL) == 0 && Rounded(2, r.ZAKLAD_MD) == 0 &&
                    Rounded(2, r.ZAKLAD_DAL) == 0;
  return !(r.SU == 0 && r.AE == 0 && r.STREDISKO == 0 && zero && !Filled(r.VS1) && !Filled(r.POZNAMKA));
}

bool TAcctDocLines::IsLineEnterable(std::int32_t n) {
  LoadLine(n);
  return IsMarkEnterable(Line.JeUhradou);
}

void TAcctDocLines::DeleteLine(std::int32_t& row) {
  // The delete key has asked ConfirmDeleteInvoiceLines before (the key
  // dispatcher): asking again would repeat its questions.
  LoadLine(CurrentLine);
  // A paired line is refused with a message and nothing is deleted.
  if (IsPaired(Line.UR_)) {
    const auto text = PairedLineRefusal(Line.JeSaldokontni == 2);
    Str first(text[0]);
    first += "\r";
    Ui().ShowMessage(MessageKind::Error, first, text[2]);
    return;
  }
  DeleteCurrentLine(row);
}

bool TAcctDocLines::TakeOverFromRow(std::int32_t row, int tabOrder) {
  tRadekUD* panel = AcctRow(row);
  if (!panel || panel->LineNumber < 2) return false;
  const auto controls = panel->TabControls();
  if (tabOrder < 0 || tabOrder >= static_cast<int>(controls.size())) return false;
  QWidget* control = controls[static_cast<std::size_t>(tabOrder)];
  const bool account = control == panel->Su || control == panel->Ae;
  const bool centre = control && control == panel->Stredisko;
  if (!account && !centre) return false;
  const std::int32_t line = panel->LineNumber;
  LoadLine(line - 1);
  const tEditUR above = Line;
  LoadLine(line);
  // The chart record, flags and currency kind come with the account, so the line needs no new
  // account read.
  if (account) {
    if (above.UR_.SU > 999 || above.UR_.AE > 999) return true;
    Line.UR_.SU = above.UR_.SU;
    Line.UR_.AE = above.UR_.AE;
    Line.ROZ_ = above.ROZ_;
    Line.JeSaldokontni = above.JeSaldokontni;
    Line.DruhMeny = above.DruhMeny;
  } else {
    if (above.UR_.STREDISKO > 99999) return true;
    Line.UR_.STREDISKO = above.UR_.STREDISKO;
  }
  StoreLine(line);
  panel->ShowRecord(false);
  return true;
}

// Cuts the line from its invoice, pairing and counterpart payment; the amounts stay.
void TAcctDocLines::ClearLineState() {
  Line.UR_.KLICVSTUPU.clear();
  Line.UR_.SALDO_PAR = {};
  Line.UR_.DRUH_VSTUPU = 0;
  Line.JeFak = 0;
  ClearCounterpart(Line.UR_);
}

void TAcctDocLines::ColumnHeadings(tColumnHeadings& headings) {
  AcctLineHeadings(Settings, Layout, headings);
}

Str TAcctDocLines::LineKeyText(std::int32_t n) {
  // The document prefix is padded to 16 places; a positive n adds the line number in five places.
  Str key = CollationKey(DocumentPrefix(DocFlag, FormatDocIdent(Identification)), 16);
  if (n > 0) key += LongToStrZ(n, 5);
  return key;
}

// The invoice is the first 15 characters of KLICVSTUPU. A missing header is reported, but the
// payment is still looked up. The header stays zeroed then, so its TYP cannot be 2 and no bands
// are taken.
void TAcctDocLines::LoadIssuedInvoiceData(std::int32_t lineNo) {
  auto& r = Line.UR_;
  TIssuedInvoiceHeaderRec h{};
  const std::string_view invoice =
      r.KLICVSTUPU.view().substr(0, std::min<std::size_t>(15, r.KLICVSTUPU.size()));
  if (ReadIssuedInvoiceHeader(invoice, IssuedHeaders.get(), h)) {
    Line.FormaUhradyFa = h.FORM_UHR;
    if (r.DRUH_VSTUPU == 2 && IsForeignCurrency(h.NazevMeny.view())) Line.MenaFa = h.NazevMeny.view();
  } else {
    ReportMissing(MissingText("Faktura vydaná"_w, InvoiceText(invoice), "hrazená"_w, lineNo));
  }
  if (!IssuedPayments) return;
  TIssuedInvoicePaymentRec p{};
  p.IdentifikaceFa = invoice;
  p.IdentifikaceUD = r.IDENTIFIKACE.view();
  p.RadekUD = r.RADEK;
  std::int32_t recNo = 0;
  // The payment record is found by key 1 built from the invoice, this document's identification
  // and the line number.
  if (IssuedPayments->FindKey(1, recNo, IssuedPayments->BuildKey(1, &p)) &&
      IssuedPayments->GetRec(recNo, &p)) {
    Line.DruhUhrady = p.DRUH_UHRADY;
    if (h.TYP == 2) TakePaymentBands(Line, p.DD_ZFa, p.DATUM_VYSTAVENI_DD.view(), true);
  } else {
    ReportMissing(MissingText("Platba faktury vydané "_w, InvoiceText(invoice), "hrazené"_w, lineNo));
  }
}

// Same steps as LoadIssuedInvoiceData for received invoices, except that the bands do not fill
// DAN_DOK_PL_ZAL.
void TAcctDocLines::LoadReceivedInvoiceData(std::int32_t lineNo) {
  auto& r = Line.UR_;
  TReceivedInvoiceHeaderRec h{};
  const std::string_view invoice =
      r.KLICVSTUPU.view().substr(0, std::min<std::size_t>(15, r.KLICVSTUPU.size()));
  if (ReadReceivedInvoiceHeader(invoice, ReceivedHeaders.get(), h)) {
    Line.FormaUhradyFa = h.FORM_UHR;
    if (r.DRUH_VSTUPU == 4 && IsForeignCurrency(h.NAZEV_MENY.view())) Line.MenaFa = h.NAZEV_MENY.view();
  } else {
    ReportMissing(MissingText("Faktura došlá"_w, InvoiceText(invoice), "hrazená"_w, lineNo));
  }
  if (!ReceivedPayments) return;
  TReceivedInvoicePaymentRec p{};
  p.IDENTIFIKACE_FA = invoice;
  p.IDENTIFIKACE_UD = r.IDENTIFIKACE.view();
  p.RADEK_UD = r.RADEK;
  std::int32_t recNo = 0;
  if (ReceivedPayments->FindKey(1, recNo, ReceivedPayments->BuildKey(1, &p)) &&
      ReceivedPayments->GetRec(recNo, &p)) {
    Line.DruhUhrady = p.DRUH_UHRADY;
    if (h.TYP == 2) TakePaymentBands(Line, p.DD_ZFa, p.DATUM_VYSTAVENI_DD.view(), false);
  } else {
    ReportMissing(MissingText("Platba faktury došlé "_w, InvoiceText(invoice), "hrazené"_w, lineNo));
  }
}

// HasPrepayments is set even when the prepayment is not found. The record is looked up by
// PLATBA_PREDEM with its trailing blanks trimmed, and a found one brings the tax document and the
// subject's data.
void TAcctDocLines::LoadPrepayment(std::int32_t lineNo) {
  auto& r = Line.UR_;
  HasPrepayments = true;
  TPrepaymentRec p{};
  std::int32_t recNo = 0;
  const bool found = Prepayments && Prepayments->FindKey(1, recNo, TrimRightStr(r.PLATBA_PREDEM)) &&
                     Prepayments->GetRec(recNo, &p);
  if (found) {
    Line.DD_ZFa_ = p.Dph;
    Line.DATUM_VYSTAVENI_DD = p.DATUM_VYSTAVENI_DD;
    Line.SUBJEKT_DD_MATCH_CODE = p.SUBJEKT_DD_MATCH_CODE;
    Line.SUBJEKT_DD_DIC = p.SUBJEKT_DD_DIC.view();
    std::copy(std::begin(p.SUBJEKT_DD_NAZ_FIRM), std::end(p.SUBJEKT_DD_NAZ_FIRM),
              std::begin(Line.SUBJEKT_DD_NAZ_FIRM));
    Line.SUBJEKT_DD_ADR_FIRM = p.SUBJEKT_DD_ADR_FIRM;
    Line.SUBJEKT_DD_MESTO_FIRM = p.SUBJEKT_DD_MESTO_FIRM;
    Line.SUBJEKT_DD_PSC_FIRM = p.SUBJEKT_DD_PSC_FIRM;
    Line.BEZ_ZALOHY = true;
    return;
  }
  if (FindAccountInPapList(r, false)) {
    // A PAP state-order line keeps its order code there: no tax document.
    Line.DATUM_VYSTAVENI_DD.clear();
    Line.DatumDPH.clear();
    Line.ObdobiDPH_Mesic = Line.ObdobiDPH_Rok = 0;
    Line.DatumPlatby.clear();
    Line.BEZ_ZALOHY = false;
    Line.SUBJEKT_DD_MATCH_CODE.clear();
    Line.SUBJEKT_DD_DIC.clear();
    for (auto& name : Line.SUBJEKT_DD_NAZ_FIRM) name.clear();
    Line.SUBJEKT_DD_ADR_FIRM.clear();
    Line.SUBJEKT_DD_MESTO_FIRM.clear();
    Line.SUBJEKT_DD_PSC_FIRM.clear();
    Line.ZL_KCEMU = 0;
    return;
  }
  // Neither a prepayment record nor a PAP account: the missing payment is reported and the line
  // keeps what it had.
  ReportMissing(MissingText(Str("Platba předem "_w) + PrepaymentNumberText(r.PLATBA_PREDEM.view()), "",
                            "hrazené"_w, lineNo));
}

void TAcctDocLines::ReportMissing(const Str& text) {
  // During a load the work file's transaction is open: the messages wait
  // for its end.
  if (loading_)
    pendingMessages_.push_back(text);
  else
    Ui().ShowMessage(MessageKind::Info, text, {});
}

// Line is reset before the read, so no edit data of the previous line remains. The invoice, mark,
// prepayment and account data are added in this order, and each loaded line moves the cursor to
// the next line.
bool TAcctDocLines::LoadStoredLine(std::int32_t recNo) {
  tSoubor* file = LinesFile();
  Line = {};
  NoteText.clear();
  if (!file || !file->GetRec(recNo, &Line.UR_)) return false;
  auto& r = Line.UR_;
  const std::uint8_t kind = r.DRUH_VSTUPU;
  const std::int32_t lineNo = r.RADEK;
  if (IsLockingKind(kind)) Locked = true;
  if (kind == 0 && !Filled(r.KLICVSTUPU)) ClearCounterpart(r);
  if (kind == 1 || kind == 2) LoadIssuedInvoiceData(lineNo);
  if (kind == 3 || kind == 4) LoadReceivedInvoiceData(lineNo);
  if (Filled(r.KomplUhr_UD)) {
    Line.JeUhradou = PaymentMarkOf(r);
    if (kind == 0) {
      // For kind 0 with a counterpart, only the highest counter of the equivalent keys is kept.
      HighestKeyNumber = std::max(HighestKeyNumber, EquivalentKeyNumber(r.KLICVSTUPU.view()));
    } else {
      Line.UhradaFa = r.KomplUhr_Uhr;
      Line.MenaFa = r.KomplUhr_MFa;
      // Only marks 1 and 4 whose payment document is another document enter the payment
      // currencies.
      if ((Line.JeUhradou == 1 || Line.JeUhradou == 4) &&
          TrimView(r.KomplUhr_UD.view()) != TrimView(r.IDENTIFIKACE.view()))
        PaymentCurrencies.Enter(r.KomplUhr_MFa.view(), r.KomplUhr_UD.view());
    }
  } else {
    Line.JeUhradou = PaymentMarkOf(r);
    // A kind 2 or 4 line whose invoice is in a foreign currency and has no counterpart becomes
    // TypRadku 11, which LineStatusText names a rate difference.
    if ((kind == 2 || kind == 4) && Filled(Line.MenaFa)) Line.TypRadku = 11;
  }
  if (Filled(r.PLATBA_PREDEM)) LoadPrepayment(lineNo);
  LoadLineAccount();
  GotoLine(CurrentLine + 1);
  return true;
}

bool TAcctDocLines::LoadDocument(std::string_view identifier) {
  // Example: "3…" gives DocFlag 3; an empty or non-digit start gives 0.
  DocFlag = !identifier.empty() && identifier[0] >= '0' && identifier[0] <= '9'
                ? static_cast<std::uint8_t>(identifier[0] - '0')
                : 0;
  bool ok = false;
  {
    // The walk reads the invoice files for every paying line: one read
    // lease. The lines work file lies in the process's own work database,
    // which no other process waits on: its writes go in one transaction.
    tReadScope scope;
    tChange change;
    BeginFill();
    ok = TDocLines::LoadDocument(identifier);
    change.Commit();
  }
  // EndFill runs after the scope has committed and closed, so its messages appear outside the
  // transaction.
  EndFill();
  return ok;
}

void TAcctDocLines::BeginFill() {
  // Caches of an earlier load are cleared, so nothing stale answers this load.
  loadedAmounts_.clear();
  loadedAccounts_.clear();
  loadedVatKinds_.clear();
  pendingMessages_.clear();
  loading_ = true;
  // The lines go into the work safe in runs.
  if (WorkSafe) WorkSafe->HoldBack(true);
}

void TAcctDocLines::EndFill() {
  // HoldBack is released first, so the runs held back are written before loading_ drops.
  if (WorkSafe) WorkSafe->HoldBack(false);
  loading_ = false;
  loadedAmounts_.clear();
  loadedAccounts_.clear();
  loadedVatKinds_.clear();
  // During the load LoadLine gave amount-only lines; this reloads the current line in full.
  LoadLine(CurrentLine);
  // The messages are moved out before they are shown, so the queue is empty however showing them
  // goes on.
  const std::vector<Str> messages = std::move(pendingMessages_);
  pendingMessages_.clear();
  for (const Str& text : messages) Ui().ShowMessage(MessageKind::Info, text, {});
}

void TAcctDocLines::LoadLineAccount() {
  auto& r = Line.UR_;
  const int found = AccountOf(r.SU, r.AE, Line.ROZ_);
  // DruhMeny 2 marks a foreign-currency account, 1 every other.
  Line.DruhMeny = IsForeignCurrency(Line.ROZ_.MENA.view()) ? 2 : 1;
  // An account missing from the chart shows as such rather than as an
  // ordinary account without a name.
  if (found == kAccountFound || found == kAccountHasAnalytics)
    Line.JeSaldokontni = IsSaldoAccount(Line.ROZ_) ? 2 : 1;
  else
    Line.JeSaldokontni = 0;
  std::uint16_t vatKind = r.TYP_DPH;
  Line.DPH_ = {};
  // A TYP_DPH of 0 gives an empty DPH_ and JeDPH 0; only nonzero kinds are read and cached.
  if (const auto it = loadedVatKinds_.find(vatKind); loading_ && it != loadedVatKinds_.end()) {
    Line.DPH_ = it->second;
  } else if (vatKind != 0) {
    GetVatKind(vatKind, Line.DPH_);
    if (loading_) loadedVatKinds_[r.TYP_DPH] = Line.DPH_;
  }
  Line.JeDPH = r.TYP_DPH != 0 ? 1 : 0;
  Line.JeFak = IsInvoiceKind(r.DRUH_VSTUPU) ? 1 : 0;
}

void TAcctDocLines::FillBankLine(const tBankLinePrefill& prefill) {
  LoadLine(CurrentLine);
  auto& r = Line.UR_;
  r.SU = prefill.Su;
  r.AE = prefill.Ae;
  r.MENA = prefill.Currency;
  // A prefill with either value nonzero sets both; with both zero, a line at 0/0 gets 1:1 and any
  // other rate stays. Example: 25.3 per 1 is taken as given.
  if (prefill.Kurz != 0 || prefill.Mnozstvi != 0) {
    r.KURZ = prefill.Kurz;
    r.MNOZSTVI = prefill.Mnozstvi;
  } else if (r.KURZ == 0 && r.MNOZSTVI == 0) {
    r.KURZ = 1;
    r.MNOZSTVI = 1;
  }
  LoadLineAccount();
  // The account is loaded before the amounts, and zero prefill amounts leave the line's amounts as
  // they were.
  if (prefill.MaDati != 0) r.MA_DATI = prefill.MaDati;
  if (prefill.Dal != 0) r.DAL = prefill.Dal;
  // PAP: a bank line on an account with PAP data takes the configured code of
  // a bank credit (money in, MD) or of a bank debit (DAL).
  if (Settings.Pap && Line.ROZ_.KOD && (prefill.MaDati != 0 || prefill.Dal != 0))
    r.KOD = DataRuntimeRecord.OperationCodes[2][prefill.MaDati != 0 ? 0 : 1];
  StoreLine(CurrentLine);
  if (tRadekUD* row = AcctRow(CurrentRow)) row->ShowRecord(false);
  // A bank account in a foreign currency: its value in the other currency
  // follows on the next line.
  const TAcctDocHeader* h = AcctHeader();
  // The equivalent line is tried only when the header's own address has a currency and an amount
  // is not 0.00; when it is made, the totals are not recounted here.
  if (h && Filled(h->OwnAddress.MENA) && (!SameReal(2, r.MA_DATI, 0) || !SameReal(2, r.DAL, 0)) &&
      GenerateEquivalentLine(0, 0, true, {}, 0))
    return;
  RecalcTotals();
}

std::uint8_t TAcctDocLines::NotesKind() { return 5; }

// "D", the last digit of DocFlag and the formatted identification, cut to 20 characters.
str20 TAcctDocLines::NotesKey() {
  Str key = "D";
  key += static_cast<char>('0' + DocFlag % 10);
  key += FormatDocIdent(Identification);
  return str20(key.view().substr(0, 20));
}

str2 TAcctDocLines::NotesEditorOptions() { return str2("\x01\x01"); }

void TAcctDocLines::GetLineNoteText(std::int32_t n, std::string& text) {
  LoadLine(n);
  text = NoteText;
}

// The line is loaded first so that StoreLine writes the new note with its other fields; the "!"
// mark goes on the current row's panel.
void TAcctDocLines::SetLineNoteText(std::int32_t n, const std::string& text) {
  LoadLine(n);
  NoteText = text;
  StoreLine(n);
  if (tRadekUD* row = AcctRow(CurrentRow); row && row->NotesMark)
    row->NotesMark->setText(text.empty() ? QString() : QStringLiteral("!"));
}

bool TAcctDocLines::OpenFiles() {
  TDocLines::OpenFiles();
  // The shared chart and VAT kinds are counted opens: take them once, as
  // CloseFiles gives them back once.
  if (!filesOpen_) {
    OpenChartOfAccounts();
    OpenVatKindFile();
  }
  // Each open replaces the previous file objects; a null member means that file did not open.
  IssuedPayments = OpenShared<tFileFaUF>();
  IssuedHeaders = OpenShared<tZahlFakt>();
  // The header file gets a raw pointer to its payments file, so header reads can reach the
  // payments.
  if (IssuedHeaders) IssuedHeaders->FileUF = IssuedPayments.get();
  IssuedAdvances = OpenShared<tFileFaZF>();
  ReceivedPayments = OpenShared<tFileLFUF>();
  ReceivedHeaders = OpenShared<tFileLH>();
  if (ReceivedHeaders) ReceivedHeaders->FileUF = ReceivedPayments.get();
  ReceivedAdvances = OpenShared<tFileLFPO>();
  Prepayments = OpenShared<TPrepaymentFile>();
  filesOpen_ = true;
  return true;
}

void TAcctDocLines::CloseFiles() {
  TDocLines::CloseFiles();
  // The headers go before their payments file, so no header outlives the file its pointer names.
  IssuedHeaders.reset();
  IssuedPayments.reset();
  IssuedAdvances.reset();
  ReceivedHeaders.reset();
  ReceivedPayments.reset();
  ReceivedAdvances.reset();
  Prepayments.reset();
  CompensationLines.reset();
  CompensationHeaders.reset();
  if (filesOpen_) {
    CloseVatKindFile();
    CloseChartOfAccounts();
    filesOpen_ = false;
  }
}

void TAcctDocLines::RefreshRowPanel(int flag, std::int32_t line, std::int32_t row) {
  if (flag) LoadLine(line);
  tRadekUD* panel = AcctRow(row);
  if (!panel) return;
  // Only rows within CreatedRows get ZakazEditaciPolozek, with true for the current row.
  if (row <= CreatedRows) panel->ZakazEditaciPolozek(row == CurrentRow);
  panel->ShowRecord(false);
}

void TAcctDocLines::CreateTotalsPanel(TOknoDokladu&) {
  if (!LinesPanel) return;
  auto* panel = new TPanelQIR(LinesPanel);
  panel->setGeometry(2, LinesPanel->height() - 36, LinesPanel->width() - 4, 34);
  panel->setText(QStr("  Celkem"));
  panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  panel->setToolTip(QStr("součty účetního dokladu, změna režimu součtů podrozvahových účtů <F6>"_w));
  panel->show();
  TotalsPanel = panel;
  // A column outside 1 to 12 or without a heading panel gives an empty rectangle.
  const auto columnRect = [&](int column) -> QRect {
    TPanelQIR* h =
        column >= 1 && column <= 12 ? HeadingPanels[static_cast<std::size_t>(column)].data() : nullptr;
    return h ? QRect(h->x() - 2, 0, h->width(), 15) : QRect();
  };
  const bool narrow = Settings.CostCentres && Settings.Orders;
  const auto label = [&](int column, int top, std::string_view text, std::string_view hint) {
    auto* l = new TLabelQIR(panel);
    const QRect r = columnRect(column);
    l->setGeometry(r.x(), top, r.width(), 15);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setText(QStr(text));
    l->setToolTip(QStr(hint));
    l->UseDialogFont();
    l->show();
    return l;
  };
  // The MD and DAL totals stand under the two columns just before the VS column; the ordinary
  // labels are at top 2, the off-balance ones at top 17.
  const int md = Layout.VsColumn - 2, dal = Layout.VsColumn - 1;
  OrdinaryMD = label(md, 2, "          0,00", "součet strany MÁ DÁTI běžných účtů"_w);
  OrdinaryDAL = label(dal, 2, "          0,00", "součet strany DAL běžných účtů"_w);
  HomeLabel = label(Layout.VsColumn, 2, Str("[ "_w) + NationalCurrencyCode.view() + " ]", "");
  HomeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  OrdinaryDiff = label(Layout.NoteColumn, 2, narrow ? "        0,00" : "          0,00",
                       "rozdíl strany MÁ DÁTI a DAL běžných účtů"_w);
  OrdinaryDiff->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  OffMD = label(md, 17, "          0,00", "součet strany MÁ DÁTI podrozvahových účtů"_w);
  OffDAL = label(dal, 17, "          0,00", "součet strany DAL podrozvahových účtů"_w);
  OffLabel = label(Layout.VsColumn, 17, Str("[ "_w) + NationalCurrencyCode.view() + " ] ", "");
  OffLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  OffDiff = label(Layout.NoteColumn, 17, narrow ? "        0,00" : "          0,00",
                  "rozdíl strany MÁ DÁTI a DAL podrozvahových účtů"_w);
  OffDiff->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TAcctDocLines::ClearTotals() { Totals.Clear(); }

void TAcctDocLines::ShowTotals() {
  // Nothing is shown before CreateTotalsPanel has made the labels.
  if (!OrdinaryMD) return;
  // The differences get 12 places when both cost centres and orders take room, else 14.
  const int diffWidth = Settings.CostCentres && Settings.Orders ? 12 : 14;
  const auto ordinary = static_cast<std::size_t>(tTotalsGroup::Ordinary);
  OrdinaryMD->setText(QStr(FormatAmount(14, 2, Totals.MD[ordinary])));
  OrdinaryDAL->setText(QStr(FormatAmount(14, 2, Totals.DAL[ordinary])));
  OrdinaryDiff->setText(
      QStr(FormatAmount(diffWidth, 2, Rounded(2, Totals.MD[ordinary] - Totals.DAL[ordinary]))));
  TAcctDocHeader* h = AcctHeader();
  Str headerCurrency;
  // The currency the combo box shows counts first; an empty one falls back to the header's code.
  if (h && h->CurrencyBox) headerCurrency = StrOf(h->CurrencyBox->currentText());
  if (headerCurrency.empty() && h) headerCurrency = h->CurrencyCode();
  OffMD->setText(QStr(FormatAmount(14, 2, Totals.OffMD())));
  OffDAL->setText(QStr(FormatAmount(14, 2, Totals.OffDAL())));
  OffLabel->setText(QStr(Totals.OffLabel(NationalCurrencyCode.view(), headerCurrency)));
  OffDiff->setText(QStr(FormatAmount(diffWidth, 2, Rounded(2, Totals.OffMD() - Totals.OffDAL()))));
}

void TAcctDocLines::ToggleTotalsMode() {
  TAcctDocHeader* h = AcctHeader();
  // Repaints only when the mode actually flipped.
  if (Totals.Toggle(h && h->HasForeignCurrency())) ShowTotals();
}

// Builds one "\r"-separated text from the line's account, currency, pairing, invoice payment, VAT,
// PAP and subsidy data, each part added only when its field is set.
Str TAcctDocLines::LineStatusText() {
  const auto& l = Line;
  const auto& r = l.UR_;
  std::vector<Str> parts;
  parts.push_back(Str("řádek číslo "_w) + std::to_string(CurrentLine));
  parts.push_back(l.JeSaldokontni == 0 ? Str("ÚČET NENÍ V ÚČ.ROZVRHU."_w) : TrimRightStr(l.ROZ_.NAZ_UCT));
  parts.push_back(Str("záznamy vedeny v "_w) + TrimView(NormalizeCurrencyCode(r.MENA.view()).view()));
  if (Filled(r.MENA))
    parts.push_back(Str("kurz ") + TrimStr(RealToStr(14, 6, r.KURZ)) + " " + NationalCurrencyCode.view() +
                    " za " + TrimStr(RealToStr(1, 0, r.MNOZSTVI)) + " " + r.MENA.view());
  if (IsPaired(r))
    parts.push_back(l.JeSaldokontni == 2 ? "VYPÁROVANÝ SALDOKONTNÍ ZÁZNAM."_w : "VYPÁROVANÝ ZÁZNAM."_w);
  else if (l.JeSaldokontni == 2)
    parts.push_back("SALDOKONTNÍ ÚČET."_w);
  const std::uint8_t kind = r.DRUH_VSTUPU;
  const bool difference = l.TypRadku == 11 || l.TypRadku == 12;
  const Str invoice =
      InvoiceText(r.KLICVSTUPU.view().substr(0, std::min<std::size_t>(15, r.KLICVSTUPU.size())));
  // Kinds 1, 2, 9 and 12 name an issued invoice, kinds 3, 4, 10 and 13 a received one; TypRadku 11
  // or 12 calls the line a rate difference.
  if (kind == 1 || kind == 2 || kind == 9 || kind == 12)
    parts.push_back((difference ? "Kurzový rozdíl faktury vydané "_w : "Úhrada faktury vydané "_w) + invoice);
  else if (kind == 3 || kind == 4 || kind == 10 || kind == 13)
    parts.push_back((difference ? "Kurzový rozdíl faktury došlé "_w : "Úhrada faktury došlé "_w) + invoice);
  if (l.DruhUhrady == 5)
    parts.push_back(Filled(l.Kompenzace)
                        ? "kompenzace " + TrimStr(FormatDocIdentByMask(l.Kompenzace.view(), "*"))
                        : Str("kompenzace"));
  else if (l.DruhUhrady == 6)
    parts.push_back("skonto");
  if (Filled(r.KomplUhr_UD)) {
    if (kind >= 1 && kind <= 4)
      parts.push_back(Str("Podrozvahová evidence úhrady ["_w) + r.KomplUhr_MFa.view() +
                      "]: " + r.KomplUhr_UD.view() + Str(" ř. "_w) + std::to_string(r.KomplUhr_Rad));
    else if (kind == 12 || kind == 13)
      parts.push_back(Str("Úhrada ["_w) + NationalCurrencyCode.view() + "] dokladem " + r.KomplUhr_UD.view() +
                      Str(" ř. "_w) + std::to_string(r.KomplUhr_Rad));
  }
  if (Filled(r.DAN_DOK_PL_ZAL))
    parts.push_back(Str("Daňový doklad k platbě zálohy: "_w) + r.DAN_DOK_PL_ZAL.view());
  if (TrimView(l.DD_ZFa_.Pasmo[0].Identifikace.view()) == "nevystaven")
    parts.push_back("Nedaňová platba zálohové faktury již dílem nebo zcela započtená"_w);
  if (l.BEZ_ZALOHY) {
    parts.push_back("Platba předem (bez existence zálohové faktury)"_w);
    if (Filled(r.PLATBA_PREDEM))
      parts.push_back(Str("číslo "_w) + PrepaymentNumberText(r.PLATBA_PREDEM.view()));
  } else if (Filled(r.PLATBA_PREDEM) && FindAccountInPapList(r, false)) {
    parts.push_back(Str("PAP: státní zakázka "_w) + r.PLATBA_PREDEM.view());
  }
  if (l.JeDPH == 1) {
    parts.push_back("Účtováno o DPH."_w);
    parts.push_back(Str("Období vykazovací povinnosti: "_w) + LongToStrZ(r.MESIC_DPH, 2) + "/" +
                    LongToStrZ(r.ROK_DPH, 4));
    parts.push_back(TrimRightStr(l.DPH_.NAZEV_ZDPL));
    if (l.DPH_.REZERVA[0].Word == 1)
      parts.push_back("\"Mini One Stop Shop\" MOSS (Zvláštní režim jednoho správního místa)"_w);
  }
  if (r.Rozpocet_343_koef >= 1 && r.Rozpocet_343_koef <= 4)
    parts.push_back(Str(FromUtf8(kCoefficientTexts[r.Rozpocet_343_koef - 1])));
  if (r.TYP_VETY_ZL != 0)
    parts.push_back(Str("Zakázkový list "_w) + TrimView(r.ZAKAZKA.view()) + " [" +
                    std::to_string(r.TYP_VETY_ZL) + "]");
  if (Settings.Pap) {
    const std::string_view code = TrimView(r.KOD.view());
    if (!code.empty()) {
      int n = 0;
      // Counts the configured codes across all groups in order; a match among the first 14 takes
      // the text of the same number. Example: the third code gives "kurzový zisk z pohledávky".
      // Setting n to 100 stops any further match.
      for (const auto& group : DataRuntimeRecord.OperationCodes)
        for (const auto& c : group) {
          if (n < 14 && TrimView(c.view()) == code) {
            parts.push_back(Str(FromUtf8(kPapCodeTexts[static_cast<std::size_t>(n)])));
            n = 100;
          }
          ++n;
        }
    }
    const auto partner = [](std::string_view p) { return Filled(p) ? Str(TrimView(p)) : Str(" ???"); };
    if (l.ROZ_.PARTNER || Filled(r.PARTNER))
      parts.push_back((l.ROZ_.CojePartner == 1 ? "PAP: partner 1, A/P=" : "PAP: partner 1, transakce=") +
                      partner(r.PARTNER.view()));
    if (l.ROZ_.PARTNER2 || Filled(r.PARTNER2))
      parts.push_back("PAP: partner 2, transakce=" + partner(r.PARTNER2.view()));
  }
  if (DataInstallRecord.CharakterFirmy == 3 && r.UcPripad_Cislo != 0)
    parts.push_back(Str("PO: dotační titul "_w) + std::to_string(r.UcPripad_Cislo));
  // Parts are joined with "\r"; the first part is always the line number, so the text is never
  // empty.
  Str text;
  for (const Str& p : parts) {
    if (!text.empty()) text += "\r";
    text += p;
  }
  return text;
}

}  // namespace qir
