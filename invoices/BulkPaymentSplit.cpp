/*
 * Splits one bulk payment among the chosen invoices and lets the user edit that split in a modal
 * dialog. tBulkPaymentSplit keeps entry 0 of Shares as the rounded sum of entries 1..n. From that
 * sum it derives the difference to the total when the line and the invoices share a currency, and
 * otherwise the rate the sum implies. EditBulkPaymentSplit lays out a scrolled grid with one share
 * field and one account pair per invoice, and binds each share field directly to its Shares entry.
 * THromadnaUhradaFaktur recalculates the texts under the grid whenever focus leaves a share, and
 * checks the split, the account currencies and the document kind before it accepts. After
 * confirmation the edited accounts are copied back into the split.
 */
#include "invoices/BulkPaymentSplit.h"

#include <algorithm>
#include <string>

#include "base/AcctValues.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/PairFields.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

#include <QScrollArea>

namespace qir {

namespace {

std::string Home() { return NormalizeCurrencyCode("").str(); }
std::string CodeOf(std::string_view currency) { return NormalizeCurrencyCode(currency).str(); }
// Formats the units with no decimals and trims the padding, so a unit count of 100 is shown as
// "100" in the rate texts.
std::string Units(double units) { return TrimStr(RealToStr(0, 0, units)).str(); }

}  // namespace

// ---- the split table -------------------------------------------------------------------

bool tBulkPaymentSplit::SameCurrency() const {
  // Compares the two codes through SameCurrencyCode rather than as plain strings. This single test
  // decides whether the dialog balances by difference or by implied rate.
  return SameCurrencyCode(InvoiceCurrency.view(), LineCurrency.view());
}

// Converted at the line's own rate and units, then rounded to 2 decimals. ImpliedRate divides this
// rounded value.
double tBulkPaymentSplit::TotalHome() const { return Rounded(2, ConvertByRate(Total, LineUnits, LineRate)); }

// Entry 0 is not read here, only overwritten. Rounding after each addition keeps the sum on 2
// decimals. For example, shares 60.10 and 39.90 give exactly 100.00, which Difference compares
// against Total.
void tBulkPaymentSplit::Recalculate() {
  double sum = 0;
  for (std::size_t i = 1; i < Shares.size(); ++i) sum = Rounded(2, sum + Shares[i].Castka);
  Shares[0].Castka = sum;
}

// Positive when the shares exceed the total, negative while part of the total is still unassigned.
// With a total of 100 and shares summing to 90, the result is -10.00.
double tBulkPaymentSplit::Difference() const { return Rounded(2, Shares[0].Castka - Total); }

double tBulkPaymentSplit::ImpliedRate() const {
  // Returns 0 while nothing is assigned, which also keeps the division below away from zero.
  if (SameReal(2, Shares[0].Castka, 0)) return 0;
  // The home value of the whole total per InvoiceUnits of the summed shares. Example: a TotalHome
  // of 2500 with shares summing to 100 and 1 invoice unit gives 25.000000.
  return Rounded(6, TotalHome() / Shares[0].Castka * InvoiceUnits);
}

// In the line's own currency the shares are worth their face value at the line's rate. Otherwise
// their rate follows from how much of the total they cover.
double tBulkPaymentSplit::ShareRate() const { return SameCurrency() ? LineRate : ImpliedRate(); }
double tBulkPaymentSplit::ShareUnits() const { return SameCurrency() ? LineUnits : InvoiceUnits; }
double tBulkPaymentSplit::ShareHome(double share) const {
  return ConvertByRate(share, ShareUnits(), ShareRate());
}

std::string BulkSplitCaption(bool issued) {
  return JoinText("Hromadná úhrada faktur "_w, issued ? " vydaných"_w : " došlých"_w);
}

// Shows entry 0, so Recalculate must have run for the text to match the fields.
std::string BulkSplitSumText(const tBulkPaymentSplit& s) {
  return JoinText("Celkem ", FormatAmount(18, 2, s.Shares[0].Castka), "  ", CodeOf(s.InvoiceCurrency.view()));
}

std::string BulkSplitBalanceText(const tBulkPaymentSplit& s) {
  // Same currency: the remaining difference is shown. Different currency: a difference has no
  // meaning, so the implied rate per invoice units is shown instead.
  if (s.SameCurrency())
    return JoinText("Rozdíl "_w, FormatAmount(18, 2, s.Difference()), "  ", CodeOf(s.InvoiceCurrency.view()));
  return JoinText("Kurz ", TrimStr(RealToStrComma(0, 6, s.ImpliedRate())), " ", Home(), " za ",
                  Units(s.InvoiceUnits), " ", CodeOf(s.InvoiceCurrency.view()));
}

// ---- THromadnaUhradaFaktur ---------------------------------------------------------------

namespace {

// Rows of the grid shown before it scrolls; more open the dialog maximised.
constexpr std::size_t kVisibleRows = 14;
// Width of the dialog in grid columns. It also sets the width of the scroll area and of the grid
// widget inside it.
constexpr int kDialogColumns = 124;

class THromadnaUhradaFaktur : public TDialogQIR {
 public:
  explicit THromadnaUhradaFaktur(tBulkPaymentSplit& split) : s(split) {}

  // The split being edited. Share fields write into its Shares directly, while account pairs are
  // held in pairs and bankPair until they are copied back.
  tBulkPaymentSplit& s;
  // Indexed like Shares: entry i is the SU/AE pair of invoice i, and entry 0 is unused.
  std::vector<tAccountPair> pairs;
  tAccountPair bankPair;
  // Filled in row order, so element i-1 belongs to invoice i. ExecuteDone uses that offset when it
  // focuses a refused account.
  std::vector<TPrvek*> shareFields, suFields;
  TPrvek* bankSu = nullptr;
  TPrvek* kindField = nullptr;
  TLabelQIR* sumLabel = nullptr;
  TLabelQIR* balanceLabel = nullptr;

  bool IsShareField(const QWidget* w) const {
    return w && std::find(shareFields.begin(), shareFields.end(), w) != shareFields.end();
  }

  // Only leaving a share field changes the sum. Other focus moves skip the recalculation.
  void FocusPassing(QWidget* from, QWidget*) override {
    if (IsShareField(from)) Recalc();
  }

  void Recalc() {
    // The edited amounts must reach Shares before the sum is taken, or the labels would show the
    // previous values.
    ControlsToData();
    s.Recalculate();
    sumLabel->SetCaption(BulkSplitSumText(s));
    balanceLabel->SetCaption(BulkSplitBalanceText(s));
    // Resized because the texts change length with the amounts.
    for (TLabelQIR* l : {sumLabel, balanceLabel}) l->adjustSize();
  }

  // Returns true, after telling the user, when the account's currency differs from the given one.
  // A missing account has no currency, so it is refused unless the given code also compares equal
  // to an empty one.
  bool AccountRefused(std::uint16_t su, std::uint16_t ae, std::string_view currency, TPrvek* field) {
    tVetaRozvrh record{};
    GetAccount(su, ae, record);  // a missing account comes back zeroed: no currency
    if (SameCurrencyCode(record.MENA.view(), currency)) return false;
    ShowInfoMessage(JoinText("Účet "_w, WordToStrZ(su, 3), " ", WordToStrZ(ae, 3), " ",
                             TrimStr(record.NAZ_UCT), " není určen k evidenci záznamů v měně ["_w,
                             CodeOf(currency), "].\x0e\x0eOPRAVTE."_w));
    if (field) SetFocusControl(field);
    return true;
  }

  bool ExecuteDone() override {
    // A cancelled dialog closes without any check.
    if (LastModalResult != mrOk) return true;
    Recalc();
    // With one currency the shares must add up to the total exactly, to 2 decimals. With two
    // currencies any sum is accepted, because it only sets the implied rate.
    if (s.SameCurrency() && !SameReal(2, s.Shares[0].Castka, s.Total)) {
      ShowInfoMessage("Hromadná úhrada nebyla plně rozdělena na dílčí úhrady.\x0e\x0eOPRAVTE."_w);
      if (!shareFields.empty()) SetFocusControl(shareFields.front());
      return false;
    }
    // The pairs are stored for every invoice. An invoice with a zero share skips the currency
    // check of its account, so a zero share never blocks confirmation.
    for (std::size_t i = 1; i < s.Shares.size(); ++i) {
      s.Shares[i].SU = pairs[i].Su;
      s.Shares[i].AE = pairs[i].Ae;
      if (SameReal(2, s.Shares[i].Castka, 0)) continue;
      if (AccountRefused(pairs[i].Su, pairs[i].Ae, s.InvoiceCurrency.view(), suFields[i - 1])) return false;
    }
    // The bank pair exists only when offered, and is checked against the line's currency rather
    // than the invoice currency.
    if (s.BankPairOffered) {
      s.BankSu = bankPair.Su;
      s.BankAe = bankPair.Ae;
      if (AccountRefused(bankPair.Su, bankPair.Ae, s.LineCurrency.view(), bankSu)) return false;
    }
    // A document kind is needed only for two currencies, and a zero kind is refused before the
    // look-up.
    if (!s.SameCurrency()) {
      TDocumentKindRecord record{};
      if (s.DocumentKind == 0 || !GetDocumentKind(static_cast<std::int16_t>(s.DocumentKind), record)) {
        ShowInfoMessage(JoinText(
            "Druh dokladu "_w, WordToStrZ(s.DocumentKind, 4),
            " není v příslušném číselníku nebo je nulový !\r\rDoplňte číselník nebo volte jinak."_w));
        SetFocusControl(kindField);
        return false;
      }
    }
    return true;
  }
};

// A pair of the chart of accounts with the chart as its help.
TPrvek* InsertAccountPair(TDialogQIR& d, QWidget* parent, int col, int row, tAccountPair& pair,
                          const std::string& hint) {
  // SU at the given column and AE four columns to its right. The help routine selects both into
  // the pair the fields are bound to.
  InsertSUAE(d, parent, dtWord, col, row, "", &pair.Su, "", hint, col + 4, row, "", &pair.Ae, "", hint,
             [](void* data, void*) {
               auto& p = *static_cast<tAccountPair*>(data);
               return SelectAccount(p.Su, p.Ae);
             });
  // Fields placed inside the grid widget are registered with AddComponent explicitly. Fields
  // placed on the dialog itself get no such call.
  if (parent) {
    d.AddComponent(d.SuField);
    d.AddComponent(d.AeField);
  }
  // The SU field is returned so that a refused account can be focused.
  return d.SuField;
}

// A text of the grid, right-aligned in `cols` columns when `right`.
void GridText(TDialogQIR& d, QWidget* parent, int col, int row, int cols, std::string_view text,
              bool right = false) {
  d.InsertLabelIn(parent, col, row, text, "");
  d.LastLabel->setFixedWidth(cols * kGridColumn);
  d.LastLabel->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

}  // namespace

bool EditBulkPaymentSplit(tBulkPaymentSplit& split) {
  THromadnaUhradaFaktur d(split);
  tBulkPaymentSplit& s = split;
  const std::size_t n = s.Count();
  const std::string invoiceCode = CodeOf(s.InvoiceCurrency.view());
  const std::string lineCode = CodeOf(s.LineCurrency.view());
  // At most kVisibleRows rows are shown; the rest scroll. Example: with 3 invoices, gridRows is 3,
  // belowGrid is 8 and buttonsRow is 12, so the dialog gets 14 rows.
  const int gridRows = static_cast<int>(std::min(n, kVisibleRows));
  const int belowGrid = 5 + gridRows;  // the row above the first one under the grid
  const int buttonsRow = belowGrid + 4;
  d.Setup(0, 0, kDialogColumns, buttonsRow + 2, BulkSplitCaption(s.Issued), "");
  // Wider and taller than the standard frame: the size of the grid, the
  // buttons kept clear of the last row (the resizable frame moves them down).
  {
    const QSize screen = ScreenSize();
    // Narrowed to the screen when the screen is smaller, and centred. Coordinates are clamped at 0
    // so the dialog never starts off-screen.
    const int width = std::min(kDialogColumns * kGridColumn, screen.width());
    const int height = (buttonsRow + 1) * kGridRow + 40;
    d.setFixedSize(width, height);
    d.move(std::max(0, (screen.width() - width) / 2), std::max(0, (screen.height() - height) / 2));
  }

  // The amount being split.
  d.InsertLabel(2, 1, "Úhrada celkem"_w, "");
  GridText(d, nullptr, 18, 1, 18, FormatAmount(18, 2, s.Total).view(), true);
  d.InsertLabel(37, 1, lineCode, "");
  GridText(d, nullptr, 44, 1, 18, FormatAmount(18, 2, s.TotalHome()).view(), true);
  d.InsertLabel(63, 1, Home(), "");
  d.InsertLabel(2, 2, JoinText("Kurz ", lineCode), "");
  d.InsertLabel(18, 2,
                JoinText(TrimStr(RealToStrComma(0, 6, s.LineRate)), " ", Home(), " za ", Units(s.LineUnits),
                         " ", lineCode),
                "");

  // The grid: headings, then one row per invoice in a scrolled area.
  struct tColumn {
    int col;
    std::string_view caption;
  };
  const tColumn columns[] = {{1, "Identifikace"},
                             {22, "Var.symbol"},
                             {33, "Úhrada"_w},
                             {53, "SÚ AE"_w},
                             {64, s.Issued ? "Odběratel"_w : "Dodavatel"_w},
                             {88, "Nezaplaceno"},
                             {109, "Celkem fa"}};
  for (const auto& c : columns) d.InsertLabel(c.col + 1, 4, c.caption, "");

  auto* scroll = new QScrollArea(&d);
  scroll->setFrameShape(QFrame::StyledPanel);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* grid = new QWidget;
  // One grid row per invoice, so the content scrolls vertically once n exceeds gridRows.
  grid->setFixedSize(kDialogColumns * kGridColumn - 24, static_cast<int>(n) * kGridRow + 4);
  grid->setFont(d.font());
  scroll->setGeometry(4, 4 * kGridRow, kDialogColumns * kGridColumn - 8, gridRows * kGridRow + 8);
  scroll->setWidget(grid);

  // Index 0 stays empty so that pairs, Shares and Rows share their indexes.
  d.pairs.assign(n + 1, {});
  for (std::size_t i = 1; i <= n; ++i) {
    const int row = static_cast<int>(i);
    const tUhrady& e = s.Shares[i];
    const tBulkInvoiceRow& r = s.Rows[i];
    d.pairs[i] = {e.AE, e.SU};
    GridText(d, grid, 1, row, 20, FormatDocIdentByMask(e.Identifikace.view(), "*").view());
    GridText(d, grid, 22, row, 10, TrimStr(r.VarSym).view());
    // Bound directly to the share in the split, with 2 decimals. ControlsToData therefore updates
    // Shares without any copying.
    d.InsertField(nullptr, grid, 33, row, 14, 2, dtReal, "", &s.Shares[i].Castka, sizeof(double), "");
    d.AddComponent(d.LastField);
    d.shareFields.push_back(d.LastField);
    GridText(d, grid, 49, row, 4, invoiceCode);
    d.suFields.push_back(InsertAccountPair(
        d, grid, 53, row, d.pairs[i],
        JoinText("účet pro podrozvahovou evidenci úhrady v měně faktury [ "_w, invoiceCode, " ]")));
    // The partner name is cut to 22 characters to fit its column.
    GridText(d, grid, 64, row, 22, r.Partner.view().substr(0, std::min<std::size_t>(22, r.Partner.size())));
    GridText(d, grid, 86, row, 14, FormatAmount(14, 2, r.Unpaid).view(), true);
    GridText(d, grid, 101, row, 4, invoiceCode);
    GridText(d, grid, 104, row, 14, FormatAmount(14, 2, r.Total).view(), true);
    GridText(d, grid, 119, row, 4, invoiceCode);
  }

  // Under the grid: the sum and the difference or the implied rate.
  d.InsertLabel(34, belowGrid + 1, BulkSplitSumText(s), "");
  d.sumLabel = d.LastLabel;
  d.InsertLabel(34, belowGrid + 2, BulkSplitBalanceText(s), "");
  d.balanceLabel = d.LastLabel;
  // Everything under the grid is collected here and anchored to the bottom, so it moves with the
  // lower edge when the frame is resized.
  std::vector<QWidget*> bottom{d.sumLabel, d.balanceLabel};
  if (s.BankPairOffered) {
    d.bankPair = {s.BankAe, s.BankSu};
    d.InsertLabel(2, belowGrid + 3, "Podrozvahová evidence úhrady - banka"_w, "");
    bottom.push_back(d.LastLabel);
    d.bankSu = InsertAccountPair(
        d, nullptr, 40, belowGrid + 3, d.bankPair,
        JoinText("účet pro podrozvahovou evidenci úhrady v měně dokladu [ "_w, lineCode, " ]"));
    bottom.push_back(d.SuField);
    bottom.push_back(d.AeField);
  }
  if (!s.SameCurrency()) {
    const std::string hint = JoinText("Druh dokladu pro podrozvahovou \revidenci úhrady v "_w, invoiceCode);
    d.InsertLabel(60, belowGrid + 3, "Druh dokladu pro podrozvahovou evide"_w, hint);
    bottom.push_back(d.LastLabel);
    d.InsertField(nullptr, nullptr, 98, belowGrid + 3, 4, 0, dtWord, "", &s.DocumentKind,
                  sizeof(s.DocumentKind), hint);
    d.kindField = d.LastField;
    bottom.push_back(d.kindField);
    // The field holds an unsigned kind, but the help works on a signed one. The value is converted
    // in both directions and is written back only when the help succeeds.
    d.kindField->HelpRoutine = [](void* data, void*) {
      auto& k = *static_cast<std::uint16_t*>(data);
      std::int16_t kind = static_cast<std::int16_t>(k);
      if (!DocumentKindFieldHelp(kind)) return false;
      k = static_cast<std::uint16_t>(kind);
      return true;
    };
  }
  d.InsertButtons(0, buttonsRow, "", "", 0, buttonsRow, "", "");

  MakeFormResizable(d);
  d.SetAnchors(scroll, akLeft | akTop | akRight | akBottom);
  for (QWidget* w : bottom)
    if (w) d.SetAnchors(w, akLeft | akBottom);
  // More invoices than fit the grid: the dialog opens maximised.
  if (n > kVisibleRows) d.SetPlacement(true, kKeepPlacement, kKeepPlacement, kKeepPlacement, kKeepPlacement);

  // Entry 0 must hold the sum before the first labels are shown.
  s.Recalculate();
  d.DataToControls();
  // Recalc reads the controls back and refreshes both labels, so they match the initial shares.
  d.Recalc();
  if (!d.shareFields.empty()) d.SetFocusControl(d.shareFields.front());
  if (!d.Execute()) return false;
  // The final field values are read once more after Execute. The account pairs are then copied
  // into the split, so the caller gets the confirmed state.
  d.ControlsToData();
  s.Recalculate();
  for (std::size_t i = 1; i <= n; ++i) {
    s.Shares[i].SU = d.pairs[i].Su;
    s.Shares[i].AE = d.pairs[i].Ae;
  }
  if (s.BankPairOffered) {
    s.BankSu = d.bankPair.Su;
    s.BankAe = d.bankPair.Ae;
  }
  return true;
}

}  // namespace qir
