/*
 * Shows an advance payment in two ways: as a grid of its VAT bands, and as a printed list of how
 * it was settled into ordinary invoices. ShowAdvancePaymentVat runs a dialog over a copy of the
 * bands. A double click on a band column can change that band's VAT kind, and the copy is handed
 * back only when the user accepts it. The two settlement listings share ListSettlements, which
 * sets up the titles and the tSettlementListing layout. Each walks its own keyed file and feeds
 * rows to the layout, and ListSettlements then adds the total line and what is left to settle.
 */
#include "invoices/AdvancePaymentViews.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <memory>

#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_Fi_DPH.h"
#include "invoices/InvoiceFiles_internal.h"
#include "invoices/InvoicePaymentList.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "ui/Dialog.h"
#include "ui/ListingPort.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

// Amounts count as zero when SameReal, given the precision argument 2, finds them equal to 0.
bool IsZero(double x) { return SameReal(2, x, 0); }
Str Amount16(double x) { return FormatAmount(16, 2, x); }
// A band passes when either its payment in the invoice currency or its home-currency payment with
// VAT is nonzero.
bool Passes(const tPaymentVatBand& b) { return !IsZero(b.Uhrada_EUR) || !IsZero(b.Uhrada_VcDPH_Kc); }

}  // namespace

// ---------------------------------------------------------------------------
// The VAT view

std::vector<int> ShownAdvanceBands(const tPaymentVatGroup& bands) {
  std::vector<int> shown;
  // Band 4 is tested only on itself, because the i <= 3 guard keeps Pasmo[i + 1] in range. If only
  // band 2 passes, i=1 is added for its successor and i=2 for itself, giving {1, 2}.
  for (int i = 0; i < 5; ++i)
    if (Passes(bands.Pasmo[i]) || (i <= 3 && Passes(bands.Pasmo[i + 1]))) shown.push_back(i);
  return shown;
}

std::vector<Str> AdvanceVatCaptions(bool foreign) {
  std::vector<std::string_view> c;
  // The home layout has 11 captions and the foreign one 13. Each must line up row for row with the
  // texts AdvanceVatColumn builds. The empty caption marks the spacer row between payment and
  // settlement.
  if (!foreign)
    c = {" Řádek dokladu"_w,
         " Pásmo DPH"_w,
         " Druh zd.plnění"_w,
         " Platba vč.DPH"_w,
         "    z toho DPH"_w,
         "    Základ DPH"_w,
         "",
         " Zápočet vč.DPH"_w,
         "     z toho DPH"_w,
         "     Základ DPH"_w,
         " Zápočet %"_w};
  else
    c = {" Řádek dokladu"_w,  " Pásmo DPH"_w,      " Druh zd.plnění"_w, " Platba vč.DPH"_w,
         "    Základ DPH"_w,  " Platba vč.DPH"_w,  "    z toho DPH"_w,  "",
         " Zápočet vč.DPH"_w, "     Základ DPH"_w, " Zápočet vč.DPH"_w, "     z toho DPH"_w,
         " Zápočet %"_w};
  return {c.begin(), c.end()};
}

std::vector<Str> AdvanceVatColumn(const tPaymentVatBand& b, std::string_view currency) {
  // A blank currency means the home currency and selects the shorter layout.
  const bool foreign = !TrimStr(currency).empty();
  const Str code = NormalizeCurrencyCode(currency);
  const Str home = NormalizeCurrencyCode("");
  auto money = [](double x, const Str& c) { return Str(JoinText(Amount16(x), " ", c)); };
  // A PasmoDPH past the end of the name table shows the table's last name.
  const Str name = PadLeft(TrimStr(VatBandNames[std::min<int>(b.PasmoDPH, kVatBandCount - 1)]).view(), 20);
  const Str percent = Str(JoinText(Amount16(PercentShare2(b.Zapocet_EUR, b.Uhrada_EUR)), " %"));
  // Row 2 holds DruhDPH in both layouts; ChangeKind reads the kind back from that cell.
  std::vector<Str> rows = {PadLeft(LongToStr(b.Radek, 0).view(), 20), name,
                           PadLeft(LongToStr(b.DruhDPH, 0).view(), 20), money(b.Uhrada_EUR, code)};
  // The home layout lists paid, VAT and base, then the settled values in the same order. The empty
  // Str fills the spacer row.
  if (!foreign) {
    rows.push_back(money(b.Uhrada_DPH_Kc, home));
    rows.push_back(money(b.Uhrada_BezDPH_EUR, code));
    rows.push_back(Str());
    rows.push_back(money(b.Zapocet_EUR, code));
    rows.push_back(money(b.Zapocet_DPH_Kc, home));
    rows.push_back(money(Rounded(2, b.Zapocet_BezDphEUR), code));
  } else {
    rows.push_back(money(b.Uhrada_BezDPH_EUR, code));
    rows.push_back(money(b.Uhrada_VcDPH_Kc, home));
    rows.push_back(money(b.Uhrada_DPH_Kc, home));
    rows.push_back(Str());
    rows.push_back(money(b.Zapocet_EUR, code));
    rows.push_back(money(Rounded(2, b.Zapocet_BezDphEUR), code));
    rows.push_back(money(Rounded(2, b.Zapocet_VcDPH_Kc), home));
    rows.push_back(money(b.Zapocet_DPH_Kc, home));
  }
  rows.push_back(percent);
  return rows;
}

namespace {

// Holds its own copy of the bands, so kind changes touch only Bands. ShowAdvancePaymentVat reads
// Changed and Bands after Execute returns.
class tViewZalohaDPH : public TDialogQIR {
 public:
  tViewZalohaDPH(const tPaymentVatGroup& bands, std::string_view currency, std::string_view date,
                 bool allowed)
      : Bands(bands), ChangeAllowed(allowed) {
    const bool foreign = !TrimStr(currency).empty();
    // The foreign layout is two rows taller to fit its two extra rows.
    Setup(0, 0, 78, foreign ? 14 : 12,
          JoinText("Daňová reprezentace platby zálohy na dokladu "_w,
                   FormatDocIdentByMask(bands.Pasmo[0].Identifikace.view(), "*"), " ze dne ", date),
          "");
    const std::vector<Str> captions = AdvanceVatCaptions(foreign);
    Shown = ShownAdvanceBands(bands);
    // Column 0 holds the captions and columns 1 to 5 hold the bands; ShownAdvanceBands returns at
    // most five.
    Grid = new QTableWidget(static_cast<int>(captions.size()), 6, this);
    Grid->setObjectName(QStringLiteral("PASMA"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont f = font();
    SetDialogFont(f);
    Grid->setFont(f);
    Grid->setColumnWidth(0, 136);
    for (int c = 1; c < 6; ++c) Grid->setColumnWidth(c, 168);
    for (int r = 0; r < Grid->rowCount(); ++r) {
      Grid->setRowHeight(r, 19);
      auto* item = new QTableWidgetItem(QStr(captions[static_cast<std::size_t>(r)]));
      // Caption cells take the button colour, which sets them apart from the band values.
      item->setBackground(palette().button());
      Grid->setItem(r, 0, item);
    }
    // Grid column c + 1 shows band Shown[c]; ChangeKind maps the column back through Shown[column
    // - 1].
    for (std::size_t c = 0; c < Shown.size(); ++c) {
      const std::vector<Str> column = AdvanceVatColumn(bands.Pasmo[Shown[c]], currency);
      for (std::size_t r = 0; r < column.size(); ++r)
        Grid->setItem(static_cast<int>(r), static_cast<int>(c) + 1, new QTableWidgetItem(QStr(column[r])));
    }
    // Every row shows; the bands beyond the window's width scroll sideways.
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The height is every row at 19 pixels plus the horizontal scroll bar and both frames, so no
    // vertical scrolling is needed.
    Grid->setGeometry(
        4, 4, 78 * kGridColumn - 8,
        Grid->rowCount() * 19 + Grid->horizontalScrollBar()->sizeHint().height() + 2 * Grid->frameWidth());
    // Starts on row 3, the payment with VAT, in the first band column, or in the caption column
    // when no band is shown.
    Grid->setCurrentCell(3, Shown.empty() ? 0 : 1);
    QObject::connect(Grid, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int column) { ChangeKind(column); });
    setFixedSize(78 * kGridColumn, Grid->height() + 8);
    SetFocusControl(Grid);
  }

  // A double click in a band column.
  void ChangeKind(int column) {
    // Does nothing when changes are not allowed, or on the caption column or an empty column past
    // the shown bands.
    if (!ChangeAllowed || column < 1 || column > static_cast<int>(Shown.size())) return;
    QTableWidgetItem* cell = Grid->item(2, column);
    // The kind comes from the cell text, so an earlier change in the same session is what gets
    // edited. A blank or zero cell stops here.
    const std::uint16_t old = static_cast<std::uint16_t>(StrToLongSp(TrimStr(StrOf(cell->text())).view()));
    if (old == 0) return;
    std::uint16_t kind = old;
    TVatKindRecord record{};
    // The current kind must exist in the VAT kind code list before a new one can be picked.
    if (!GetVatKind(kind, record)) {
      ShowErrorMessage(
          JoinText("Druh zd.plnění "_w, std::to_string(old), " neexistuje v příslušném číselníku."_w));
      return;
    }
    // Puts kind back to old so the picker starts from the cell's value, whatever GetVatKind left
    // in it.
    kind = old;
    // Only a pick that differs from the old kind changes the cell and the matching band in the
    // copy, and marks the dialog changed.
    if (PickVatKindHelp(kind, &record) && kind != old) {
      cell->setText(QStr(PadLeft(std::to_string(kind), 18)));
      Bands.Pasmo[Shown[static_cast<std::size_t>(column - 1)]].DruhDPH = kind;
      Changed = true;
    }
    ForceActivate();
  }

  tPaymentVatGroup Bands;
  bool ChangeAllowed = false;
  bool Changed = false;
  std::vector<int> Shown;
  QTableWidget* Grid = nullptr;
};

}  // namespace

// Runs the dialog modally. On return, changeAllowed is true only if kinds were changed and the
// user accepted them; only then is `bands` overwritten.
void ShowAdvancePaymentVat(tPaymentVatGroup& bands, std::string_view currency, std::string_view paymentDate,
                           bool& changeAllowed) {
  tViewZalohaDPH view(bands, currency, paymentDate, changeAllowed);
  view.Execute();
  // Cleared first, so cancelling, making no change or answering no all report false.
  changeAllowed = false;
  if (!view.Changed) return;
  if (AskYesNo(JoinText("Byly provedy změny druhů zd.plnění."_w, "\r\r", "Akceptovat nové údaje?"_w, "\r\r",
                        "Uložení nových druhů zd.plnění do souboru úhrad "_w, "\r",
                        "zajistíte stiskem klávesy <F2> v detailu úhrady."_w),
               "ANO", "<Esc>ne", 1)) {
    bands = view.Bands;
    changeAllowed = true;
  }
}

// ---------------------------------------------------------------------------
// Settlements

namespace {

// One settlement row's band values.
struct tSettledBand {
  // Callers fill this by brace initialisation in field order: band, rate, amount in the currency,
  // home amount with VAT, VAT. Both lambdas below pass their values in that order.
  std::uint8_t Band = 0;
  double Rate = 0;
  double InCurrency = 0;
  double Home = 0;
  double Vat = 0;
};

// Sets the column widths and the heading line on a TTextListing. It then writes separator-framed
// rows and counts them for ListSettlements.
class tSettlementListing {
 public:
  tSettlementListing(TTextListing& l, bool foreign, bool received) : l_(l), foreign_(foreign) {
    // Seven fixed columns come first. A foreign advance adds a home-amount column, and every
    // listing ends with VAT and rate, giving 9 or 10 widths.
    widths_ = {10, 18, 14, 3, 10, 14, 3};
    for (std::string_view h :
         {"Var.symbol"_w, "Běžná fa"_w, "Zápočet"_w, "M"_w, "Pásmo DPH"_w, "Zápočet"_w, "M"_w})
      headings_.emplace_back(h);
    const std::string home = NormalizeCurrencyCode("").str();
    if (foreign) {
      widths_.push_back(17);
      headings_.push_back(JoinText("Zápočet "_w, home));
    }
    widths_.push_back(17);
    // Received listings leave the home currency code out of the VAT heading.
    headings_.push_back(received ? std::string("z toho DPH") : JoinText("z toho DPH ", home));
    widths_.push_back(3);
    headings_.push_back("%");
    // The listing's widths are zeroed first, so only the widths set here are in effect.
    l.ColumnWidths.fill(0);
    for (std::size_t i = 0; i < widths_.size(); ++i)
      l.ColumnWidths[i] = static_cast<std::uint8_t>(widths_[i]);
    l.SetColumns();
    // The column separator is the first character of the listing's empty row, or '|' when that row
    // is empty.
    vertical_ = !l.EmptyRow.empty() ? l.EmptyRow[0] : '|';
    std::string heading(1, vertical_);
    for (std::size_t i = 0; i < widths_.size(); ++i)
      heading += JoinText(Centred(headings_[i], widths_[i]), std::string(1, vertical_));
    l.HeadingLine1 = heading;
  }

  // Centres s in width, with the odd space going to the right: "abcd" in width 9 gets 2 spaces
  // before and 3 after. Text longer than width is cut to width.
  static std::string Centred(std::string_view s, int width) {
    const int n = static_cast<int>(s.size());
    if (n >= width) return std::string(s.substr(0, static_cast<std::size_t>(width)));
    const int left = (width - n) / 2;
    return std::string(static_cast<std::size_t>(left), ' ') + std::string(s) +
           std::string(static_cast<std::size_t>(width - n - left), ' ');
  }

  std::string Amount(double x, int width) const { return FormatAmount(width, 2, x).str(); }
  std::string WithHome(double x) const {
    const std::string home = NormalizeCurrencyCode("").str();
    // The amount is narrowed by the code length plus one, so amount, space and code fill the
    // 17-wide column. A three-letter code leaves 13 for the amount.
    return JoinText(Amount(x, 17 - static_cast<int>(home.size()) - 1), " ", home);
  }

  // One row; `first` holds columns 1 to 4 (empty for a continuation row).
  void Row(const std::vector<std::string>& first, const tSettledBand& b, std::string_view currency,
           std::string_view suffix = {}) {
    std::vector<std::string> cells = first;
    // Pads or cuts the head cells to four, so a continuation row with an empty vector leaves
    // columns 1 to 4 blank.
    cells.resize(4);
    cells.push_back(std::string(VatBandShortNames[std::min<int>(b.Band, kVatBandCount - 1)]));
    cells.push_back(Amount(b.InCurrency, 14));
    cells.push_back(NormalizeCurrencyCode(currency).str());
    if (foreign_) cells.push_back(WithHome(b.Home));
    cells.push_back(WithHome(b.Vat));
    // Bands 0 and 5 show no rate.
    cells.push_back(b.Band == 0 || b.Band == 5 ? std::string("   ")
                                               : JoinText(TrimStr(RealToStr(2, 0, b.Rate)), "%"));
    std::string line(1, vertical_);
    for (std::size_t i = 0; i < widths_.size(); ++i)
      line += JoinText(PadRight(cells[i], widths_[i]), std::string(1, vertical_));
    // The suffix goes after the last separator, outside the table columns.
    line += std::string(suffix);
    l_.WriteLineFitting(line, 2);
    // ListSettlements reads this count, and zero means nothing was settled.
    ++rows_;
  }

  void Finish(double total, std::string_view invoiceCurrency, double paid, std::string_view paymentCurrency) {
    l_.WriteLineFitting(l_.HeaderRule.view(), 5);
    std::string line(1, vertical_);
    for (std::size_t i = 0; i < widths_.size(); ++i) {
      // Columns 3 and 4 together carry the total and the invoice currency; ++i skips column 4,
      // which is already written.
      if (i == 2) {
        line += JoinText(Amount(total, widths_[2]), std::string(1, vertical_),
                         NormalizeCurrencyCode(invoiceCurrency), std::string(1, vertical_));
        ++i;
        continue;
      }
      line += JoinText(std::string(static_cast<std::size_t>(widths_[i]), ' '), std::string(1, vertical_));
    }
    l_.WriteLine(line);
    l_.WriteLine(l_.BottomRule.view());
    l_.WriteLine("");
    // The two leading columns plus three separators (1+10+1+18+1 = 31), so the remainder starts
    // under column 3.
    const int lead = 1 + widths_[0] + 1 + widths_[1] + 1;
    // The remainder is the payment amount minus everything settled, rounded to 2 decimals, in the
    // payment's currency.
    l_.WriteLine(JoinText(PadRight(" K zápočtu zbývá "_w, lead),
                          FormatAmount(14, 2, Rounded(2, paid - total)), " ",
                          NormalizeCurrencyCode(paymentCurrency)));
  }

  int Rows() const { return rows_; }

 private:
  TTextListing& l_;
  bool foreign_;
  char vertical_ = '|';
  int rows_ = 0;
  std::vector<int> widths_;
  std::vector<std::string> headings_;
};

// What both members share: the payment under the cursor, the listing with
// its titles and columns, and the end. `rows` writes the rows and returns
// the total settled.
template <class Rows>
void ListSettlements(tInvoicePaymentList& list, bool received, Rows rows) {
  // An empty payment list produces no listing; only the focus goes back to the list.
  if (list.RecordCount <= 0) {
    if (list.ListBox) list.ListBox->setFocus();
    return;
  }
  const tPaymentView p = list.ViewOf(list.RowPayment(list.CurrentRow));
  const tPaymentInvoiceView& inv = list.Invoice;
  // When no listing can be created, nothing is written, but the focus still returns to the list.
  std::unique_ptr<TTextListing> l = NewTextListing();
  if (l) {
    l->InitFields();
    l->Title1 = JoinText("Seznam zápočtů platby zálohy "_w,
                         FormatDocIdentByMaskW(p.IdentifikaceFa.view(), "RRRR"), " (VS ", inv.VAR_SYM, ")");
    l->Title2 = JoinText("doklad platby "_w, FormatDocIdentByMaskW(p.IdentifikaceUD.view(), "RRRR"), " ř. "_w,
                         std::to_string(p.RadekUD), " ze dne ", p.Datum);
    l->Title3 = JoinText(received ? "dodavatel: " : "odběratel: "_w, TrimStr(inv.Name1), " ",
                         TrimStr(inv.Name2), " ", TrimStr(inv.Name3));
    // Foreign is decided by the invoice's currency name being nonblank.
    tSettlementListing s(*l, !TrimStr(inv.NazevMeny).empty(), received);
    l->PageHeader(true);
    double total = 0;
    // A false return from rows (a file failed to open) leaves the listing neither closed nor
    // printed here.
    if (rows(s, p, total)) {
      // With no rows written, the listing is stopped and closed, and a message replaces the
      // printout.
      if (s.Rows() == 0) {
        l->Stopped = true;
        l->CloseFile();
        ShowInfoMessage("Platba nebyla dosud započtena v žádné běžné faktuře."_w);
      } else {
        s.Finish(total, inv.NazevMeny.view(), p.UHRADA_MENA, p.MENA.view());
        l->CloseFile();
        l->Print();
      }
    }
  }
  // The listing is destroyed before the focus goes back to the list.
  l.reset();
  if (list.ListBox) list.ListBox->setFocus();
}

}  // namespace

void ListIssuedAdvanceSettlements(tInvoicePaymentList& list) {
  ListSettlements(list, false, [](tSettlementListing& s, const tPaymentView& p, double& total) {
    std::unique_ptr<tFileFaZF> file;
    if (!OpenAdvanceSettlementsFile(file)) return false;
    // The identifiers are cut or padded to 15 characters to match the key fields compared below.
    const Str advance =
        PadRight(p.IdentifikaceFa.view().substr(0, std::min<std::size_t>(p.IdentifikaceFa.size(), 15)), 15);
    const Str doc =
        PadRight(p.IdentifikaceUD.view().substr(0, std::min<std::size_t>(p.IdentifikaceUD.size(), 15)), 15);
    TAdvanceSettlementRec start{};
    start.IdentifikaceZFa = advance.view();
    start.DokladUhrady = doc.view();
    start.RadekUhrady = p.RadekUD;
    Str key = file->BuildKey(3, &start);
    std::int32_t recNo = 0;
    bool found = file->SearchKey(3, recNo, key);
    // Keys on index 3 start with the advance identifier (characters 0–14); the walk ends at the
    // first key with another advance. Records whose characters 30–44 name a different payment
    // document are skipped.
    while (found && key.view().substr(0, 15) == advance.view()) {
      TAdvanceSettlementRec r{};
      if (key.size() >= 45 && key.view().substr(30, 15) == doc.view() && file->GetRec(recNo, &r)) {
        bool first = true;
        for (const auto& b : r.Zapocet.Pasmo) {
          // Zero bands are skipped. The first nonzero band carries the invoice head and adds the
          // record's Zaloha to the total once; a record with all bands zero writes nothing.
          if (IsZero(b.EUR)) continue;
          std::vector<std::string> head;
          if (first) {
            head = {PadRight(r.CisloFa.view(), 10).str(),
                    FormatDocIdentByMaskW(r.IdentifikaceFa.view(), "RRRR").str(),
                    FormatAmount(14, 2, r.Zaloha).str(), NormalizeCurrencyCode(r.Mena.view()).str()};
            total = Rounded(2, total + r.Zaloha);
            first = false;
          }
          s.Row(head, {b.PasmoDPH, b.SazbaDPH, b.EUR, b.VcDPH_Kc, b.DPH_Kc}, r.Mena.view());
        }
      }
      found = file->NextKey(3, recNo, key);
    }
    return true;
  });
}

void ListReceivedAdvanceSettlements(tInvoicePaymentList& list) {
  // Uses the list's already open header file when there is one; otherwise the lambda opens its
  // own, which closes when ownHeaders is destroyed.
  tSoubor* given = list.InvoiceHeadersFile();
  ListSettlements(list, true, [given](tSettlementListing& s, const tPaymentView& p, double& total) {
    std::unique_ptr<tFileLFPO> lines;
    if (!OpenInto(lines, 2)) return false;
    std::unique_ptr<tFileLH> ownHeaders;
    tSoubor* headers = given;
    if (!headers) {
      if (!OpenInto(ownHeaders, 2)) return false;
      headers = ownHeaders.get();
    }
    const Str advance =
        PadRight(p.IdentifikaceFa.view().substr(0, std::min<std::size_t>(p.IdentifikaceFa.size(), 15)), 15);
    const Str doc =
        PadRight(p.IdentifikaceUD.view().substr(0, std::min<std::size_t>(p.IdentifikaceUD.size(), 15)), 15);
    // At access level 3 or above, a line must match the payment document and its line number (key
    // characters 35–54). Below that, the document alone (35–49) must match. Keys shorter than 55
    // never match.
    const bool full = UserAccessLevel >= 3;
    const Str docLine = Str(JoinText(doc, LongToStrZ(p.RadekUD, 5)));
    auto belongs = [&](const Str& key) {
      if (key.size() < 55) return false;
      return full ? key.view().substr(35, 20) == docLine.view() : key.view().substr(35, 15) == doc.view();
    };
    TReceivedInvoiceLineRec start{};
    start.ZALOHA_IDENTIFIKACE = advance.view();
    start.ZALOHA_DOKLADUHRADY = doc.view();
    start.ZALOHA_RADEKUHRADY = p.RadekUD;
    Str key = lines->BuildKey(2, &start);
    std::int32_t recNo = 0;
    bool found = lines->SearchKey(2, recNo, key);
    Str previous;
    while (found && key.view().substr(0, 15) == advance.view()) {
      TReceivedInvoiceLineRec r{};
      if (belongs(key) && lines->GetRec(recNo, &r)) {
        std::vector<std::string> head;
        // Key characters 15–29 name the ordinary invoice. The head cells are filled only on the
        // first matching line of each invoice.
        const Str invoice = Str(key.view().substr(15, 15));
        if (invoice.view() != previous.view()) {
          previous = invoice;
          TReceivedInvoiceHeaderRec h{};
          // The FindByKey result is not checked, so a missing header leaves h value-initialised
          // and the variable symbol blank.
          FindByKey(*headers, 1, invoice.view(), &h);
          // The invoice's settled sum: its lines of this payment, walked ahead.
          double sum = 0;
          Str k2 = key;
          std::int32_t n2 = recNo;
          bool more = true;
          // Looks ahead over keys sharing the advance and invoice (the first 30 characters) to sum
          // that invoice's matching lines for its head cell.
          while (more && k2.view().substr(0, 30) == key.view().substr(0, 30)) {
            TReceivedInvoiceLineRec o{};
            if (belongs(k2) && lines->GetRec(n2, &o)) sum = Rounded(2, sum + o.ZALOHA_ZAP.Zap_EUR);
            more = lines->NextKey(2, n2, k2);
          }
          // The look-ahead moved the file's key position, so it is put back on the current key
          // before the outer NextKey continues.
          lines->FindKey(2, recNo, key.view());
          head = {PadRight(h.VAR_SYM.view(), 10).str(), FormatDocIdentByMaskW(invoice.view(), "RRRR").str(),
                  FormatAmount(14, 2, sum).str(), NormalizeCurrencyCode(r.NAZEV_MENY.view()).str()};
        }
        const auto& b = r.ZALOHA_ZAP;
        // The running total adds every matching line, not the per-invoice sums.
        total = Rounded(2, total + b.Zap_EUR);
        std::string suffix;
        // Full access appends key characters 30–34 and the payment document and line, shown after
        // the table.
        if (full)
          suffix = JoinText(key.view().substr(30, 5), " ÚD platby:"_w,
                            FormatDocIdentByMask(key.view().substr(35, 15), "*"), key.view().substr(50, 5));
        s.Row(head, {b.PasmoDPH, b.SazbaDPH, b.Zap_EUR, b.Zap_VcDPH_Kc, b.Zap_DPH_Kc}, r.NAZEV_MENY.view(),
              suffix);
      }
      found = lines->NextKey(2, recNo, key);
    }
    return true;
  });
}

}  // namespace qir
