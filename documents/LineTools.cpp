/*
 * Gathers the smaller tools of the accounting-document lines. Most tools first call TakeOverRow so
 * the focused row's edits reach the line file. They then walk the lines with LoadLine, which
 * overwrites the shared record Line, and reload CurrentLine before showing or changing anything.
 * The free functions hold the dialogs and the arithmetic the tools rely on, such as the settlement
 * coefficient checks and the search match. Tool-bar hints arrive through HeaderToolButton, which
 * either runs a named tool or hands the hint to PassButtonKey; the key-button table then routes
 * the key to the row panel, the line key dispatcher or the window.
 */
#include "documents/LineTools.h"

#include <QApplication>
#include <QKeyEvent>

#include <array>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "codelists/a_FiDoTi.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_Fi_DPH.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctHelpers.h"
#include "documents/AcctRow.h"
#include "documents/Attachments.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "partners/a_FiExAd.h"
#include "shell/InstallFiles.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Keys.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"

namespace qir {

// ---------------------------------------------------------------------------
// Dialogs and computations

void ShowAccountState(std::uint16_t su, std::uint16_t ae, double md, double dal, std::string_view currency) {
  TDialogQIR d;
  d.Setup(
      0, 0, 40, 5,
      "Stav účtu "_w + WordToStrZ(su, 3) + "/" + WordToStrZ(ae, 3) + " " + TrimStr(GetAccountName(su, ae)),
      "");
  // The currency code is normalised and trimmed once, then shown after both sums.
  const Str code = TrimStr(NormalizeCurrencyCode(currency));
  d.InsertLabel(4, 2, "KREDIT (Má dáti)"_w, "");
  d.InsertLabel(20, 2, FormatAmount(14, 2, md) + " " + code, "");
  d.InsertLabel(4, 3, "DEBET (Dal)", "");
  d.InsertLabel(20, 3, FormatAmount(14, 2, dal) + " " + code, "");
  d.InsertButtons(0, 4, "O.K.", "", 0, 0, "", "");
  d.Execute();
}

// For a year after 2010 the stored value is a percent, so stored 80 in 2015 gives 0.8. In 2010 or
// earlier a stored 0.8 is returned unchanged.
double SettlementCoefficient(double stored, std::uint16_t year) {
  if (year <= 2010) return stored;
  double ks = 0;
  SafeDivide(2, ks, stored, 100);
  return ks;
}

// Values equal to 0.95 at 2 decimals are excluded, so the admitted range is 0 up to just below
// 0.95. A negative value and 1 both fail.
bool SettlementCoefficientUsable(double ks) { return ks >= 0 && !SameReal(2, ks, 0.95) && ks <= 0.95; }

Str SettlementRefusal(double ks, std::uint16_t year) {
  // After 2010 the coefficient is shown as a percent without decimals (0.8 as 80%), before that as
  // a fraction with 2 decimals. This matches how SettlementCoefficient read the stored value.
  if (year > 2010)
    return "Přeúčtování kráceného odpočtu DPH při koeficientu "_w + RealToStr(3, 0, ks * 100) +
           "% nemá smysl.\r\r"_w + "Povolený koeficient: 0 až 94%\r"_w +
           "Koeficient vyšší nebo roven 95% -> 100%"_w;
  return "Přeúčtování kráceného odpočtu DPH při koeficientu "_w + RealToStr(5, 2, ks) + " nemá smysl.\r\r"_w +
         "Povolený koeficient: 0 až 0,94\r"_w + "Koeficient vyšší nebo roven 0,95 -> 1"_w;
}

Str VatCoefficientRefusal(std::uint8_t mode, double k) {
  // Mode 1 needs 0 < k <= 1, while mode 2 also allows k = 0; any other mode gets no refusal.
  if (mode == 1 && (k > 1 || k <= 0)) return Str("Koeficient krácení DPH nesmí být nula ani vyšší než 1."_w);
  if (mode == 2 && (k > 1 || k < 0))
    return Str("Koeficient krácení DPH nesmí být menší nula ani vyšší než 1."_w);
  return {};
}

std::optional<double> AskVatReductionCoefficient(std::uint8_t mode) {
  // k starts at 0, so confirming without typing is refused in mode 1 and accepted in mode 2.
  double k = 0;
  TDialogQIR d;
  d.Setup(0, 0, 40, 4, " Zadejte poměrný koeficient pro krácení DPH "_w, "");
  d.InsertPrvek(2, 1, 6, 2, dtReal, "", &k, sizeof k, "Koeficient ", "");
  d.FocusControl = d.LastField;
  d.InsertButtons(0, 3, "", "", 0, 3, "", "");
  // Esc gives nothing without a message, and an out-of-range value gives nothing after its
  // message, so callers report neither case.
  if (!d.Execute()) return std::nullopt;
  if (const Str refusal = VatCoefficientRefusal(mode, k); !refusal.empty()) {
    ShowInfoMessage(refusal);
    return std::nullopt;
  }
  return k;
}

bool AskStateOrder(str15& order) {
  // The dialog edits a copy, so order keeps its value when the dialog is cancelled.
  str15 value = order;
  TDialogQIR d;
  d.Setup(0, 0, 40, 4, " Zadejte státní zakázku pro PAP "_w, "");
  d.InsertPrvek(2, 1, 15, 0, dtString, "", &value, sizeof value, "Státní zakázka "_w, "");
  d.FocusControl = d.LastField;
  d.InsertButtons(0, 3, "", "", 0, 3, "", "");
  if (!d.Execute()) return false;
  order = value;
  return true;
}

namespace {

bool Between(double v, double from, double to) {
  // With a zero upper end only the lower end matches: Value 100 with ValueTo 0 finds 100 alone.
  // With ValueTo 200, any amount from 100 to 200 matches, both ends included at 2 decimals.
  if (SameReal(2, to, 0)) return SameReal(2, v, from);
  return SameReal(2, v, from) || SameReal(2, v, to) || (v > from && v < to);
}

}  // namespace

int LineSearchMatch(const TSearchParameters& p, const TAcctDocLineRec& line) {
  // The text and each field are upper-cased the same way, so the substring test ignores case. An
  // empty text skips the text search even when it is switched on.
  const Str text = UpperStrCz(TrimStr(p.Text));
  if (p.SearchText && !text.empty()) {
    const std::array<std::string_view, 3> fields = {line.VS1.view(), line.POZNAMKA.view(),
                                                    line.ZAKAZKA.view()};
    // The order VS1, POZNAMKA, ZAKAZKA matches TextInLines and gives results 1 to 3. The first
    // enabled field that contains the text wins.
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (p.TextInLines[i] && UpperStrCz(fields[i]).view().find(text.view()) != std::string_view::npos)
        return static_cast<int>(i) + 1;
  }
  if (p.SearchNumber) {
    const std::array<double, 4> amounts = {line.MA_DATI, line.DAL, line.ZAKLAD_MD, line.ZAKLAD_DAL};
    // Amounts are tried only when no text field matched, and their indexes 0 to 3 become results 4
    // to 7.
    for (std::size_t i = 0; i < amounts.size(); ++i)
      if (p.NumberInLines[i] && Between(amounts[i], p.Value, p.ValueTo)) return static_cast<int>(i) + 4;
  }
  return 0;
}

namespace {

// A hint must equal a tool-bar button's hint byte for byte, because KeyButtonOfHint compares
// exactly. Entries with Ctrl true are sent as Ctrl plus that letter.
constexpr std::array<tKeyButton, 6> kKeyButtons = {{
    {"vyrovnání účetního dokladu, platné na údajích MD, DAL <F10>"_w, vkF10, false, tKeyTarget::RowPanel},
    {"zrušení spojení mezi řádkem účetního dokladu a fakturou (úhradou) <Ctrl S>"_w, 'S', true,
     tKeyTarget::LineKeys},
    {"zadání / prohlížení DPH <Ctrl D>"_w, 'D', true, tKeyTarget::Window},
    {"oprava DPH <Ctrl G>", 'G', true, tKeyTarget::Window},
    {"zrušení DPH <Ctrl Z>"_w, 'Z', true, tKeyTarget::Window},
    {"příznak vystavení fiktivního příkazu k úhradě faktury došlé <Ctrl K>"_w, 'K', true, tKeyTarget::Window},
}};

Str Account3(std::uint16_t v) { return WordToStrZ(v, 3); }

}  // namespace

const tKeyButton* KeyButtonOfHint(std::string_view hint) {
  // This is a linear search over the table, so a hint with different spacing or accents finds
  // nothing.
  for (const tKeyButton& b : kKeyButtons)
    if (b.Hint == hint) return &b;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The tools of the lines

namespace {

// The focused row's fields into the current line, which is stored.
void TakeOverRow(TAcctDocLines& l) {
  // The row writes its fields into Line first, then Line goes to the file. This must happen before
  // the tools that follow reload Line from the file with LoadLine.
  if (tRadekUD* row = l.AcctRow(l.CurrentRow)) row->StoreRecord(true);
  l.StoreLine(l.CurrentLine);
}

// The period the VAT tools work in: the header's VAT period, else the line's.
void VatPeriod(const TAcctDocLines& l, std::uint16_t& month, std::uint16_t& year) {
  // The line's own VAT month and year stay in force when there is no header or the header's VAT
  // year is 0.
  month = l.Line.UR_.MESIC_DPH;
  year = l.Line.UR_.ROK_DPH;
  if (const TAcctDocHeader* h = l.AcctHeader(); h && h->Rec.OBDOBI_DPH_RRRR != 0) {
    month = h->Rec.OBDOBI_DPH_MM;
    year = h->Rec.OBDOBI_DPH_RRRR;
  }
}

}  // namespace

void TAcctDocLines::ShowBankAccountTurnover() {
  // Without a header there is no own bank account to sum, so nothing happens.
  TAcctDocHeader* h = AcctHeader();
  if (!h) return;
  TakeOverRow(*this);
  const std::uint16_t su = h->OwnAddress.SE_UCTU_BANKA, ae = h->OwnAddress.AE_UCTU_BANKA;
  double md = 0, dal = 0;
  {
    std::unique_ptr<TProgressBarPanel> bar = DocumentBar(LineCount, "");
    // Every line is loaded in turn. Only lines whose SU and AE equal the bank account's add to the
    // sums, and each addition is rounded to 2 decimals.
    for (std::int32_t n = 1; n <= LineCount; ++n) {
      if (bar) bar->Step();
      LoadLine(n);
      if (Line.UR_.SU != su || Line.UR_.AE != ae) continue;
      md = Rounded(2, md + Line.UR_.MA_DATI);
      dal = Rounded(2, dal + Line.UR_.DAL);
    }
    if (bar) bar->Done();
  }
  // The loop left the last line in Line, so the current line is reloaded before the dialog and
  // before any further editing.
  LoadLine(CurrentLine);
  ShowAccountState(su, ae, md, dal, h->OwnAddress.MENA);
  // Focus goes back to the document window after the modal dialog.
  if (Window) Window->activateWindow();
}

void TAcctDocLines::BalanceOffBalanceAccounts(bool fromButton) {
  // The off-balance mask uses '?' as a wildcard. A mask of nothing but '?' and spaces defines no
  // compulsory accounts and is refused with a message.
  const str3 mask = DataRuntimeRecord.OffBalanceCode;
  if (TrimStr(RemoveChar(mask, '?')).empty()) {
    ShowInfoMessage("V datovém instalačním souboru nejsou definovány povinné podrozvahy."_w);
    return;
  }
  // With no lines, or a current line past the end, there is nothing to balance.
  if (LineCount < 1 || CurrentLine > LineCount) return;
  TakeOverRow(*this);
  double md = 0, dal = 0;
  bool any = false;
  {
    std::unique_ptr<TProgressBarPanel> bar = DocumentBar(LineCount, "");
    for (std::int32_t n = 1; n <= LineCount; ++n) {
      if (bar) bar->Step();
      LoadLine(n);
      // SU is zero-padded to 3 digits before the mask test, so 7 becomes 007.
      if (!MatchMask(mask, WordToStrZ(Line.UR_.SU, 3))) continue;
      any = true;
      md = Rounded(2, md + Line.UR_.MA_DATI);
      dal = Rounded(2, dal + Line.UR_.DAL);
    }
    if (bar) bar->Done();
  }
  LoadLine(CurrentLine);
  const Str first3(mask.view().substr(0, 3));
  // When the sums are equal at 2 decimals no line is changed; the message tells whether the
  // accounts were used at all.
  if (SameReal(2, md, dal)) {
    if (any)
      ShowInfoMessage("Účty "_w + first3 + " ??? jsou vyrovnané!\r"_w + TrimStr(FormatAmount(14, 2, md)) +
                      " " + NationalCurrencyCode.view());
    else
      ShowInfoMessage("Na účty "_w + first3 + " ??? nebylo účtováno!"_w);
  } else {
    // The current line is overwritten with the compulsory off-balance account from the data
    // runtime record. LoadLineAccount runs after the account is set and before the amount is
    // written.
    LeaveLine();
    auto& r = Line.UR_;
    r.SU = DataRuntimeRecord.OffBalanceNumbers[0];
    r.AE = DataRuntimeRecord.OffBalanceNumbers[1];
    LoadLineAccount();
    // The difference goes to the side that was smaller. MD 500 and DAL 300 put 200 into DAL; MD
    // 300 and DAL 500 put 200 into MD.
    if (md > dal)
      r.DAL = Rounded(2, md - dal);
    else
      r.MA_DATI = Rounded(2, dal - md);
    StoreLine(CurrentLine);
    if (tRadekUD* row = AcctRow(CurrentRow)) {
      row->ShowRecord(false);
      // Focus moves to the amount field just filled, and the totals are recomputed afterwards.
      if (TPrvek* amount = md > dal ? row->Dal : row->Md) amount->setFocus(Qt::OtherFocusReason);
    }
    RecalcTotals();
  }
  // The window is activated again only when the tool was started from a tool-bar button.
  if (fromButton && Window) Window->activateWindow();
}

void TAcctDocLines::ReduceVatDeduction(std::uint8_t mode) {
  // The tool works only for a VAT payer and only on a line with a VAT type; otherwise it returns
  // silently.
  if (!DataInstallRecord.PlatceDPH) return;
  TakeOverRow(*this);
  if (Line.UR_.TYP_DPH == 0) return;
  // A copy of the VAT line is kept because LoadLine and ClearLine below overwrite Line.
  const tEditUR vat = Line;
  std::uint16_t month = 0, year = 0;
  VatPeriod(*this, month, year);
  if (!IsInputVatRowAllowed(vat.DPH_.RADEK_FORM, month, year)) {
    ShowInfoMessage("Přeúčtování kráceného odpočtu DPH je možné pouze na přijatých zdanitelných plněních."_w);
    return;
  }
  if (SameReal(2, vat.UR_.MA_DATI, 0)) {
    ShowInfoMessage("Přeúčtování kráceného odpočtu DPH při nulové dani (MD) nemá smysl."_w);
    return;
  }
  // The coefficient is read for the VAT period's year, which decides whether the stored value is a
  // percent.
  const double ks = SettlementCoefficient(ModuleDataRecord.KoeficientDPH, year);
  const bool reducedClaim = vat.DPH_.POVAHA_ZDPLNENI == 2;
  const Str reducedKindText =
      "druh zdanitelného plnění určený k evidenci přijatých plnění s \"kráceným\" nárokem na odpočet."_w;

  // The line before the VAT line gives the account of the plus lines (mode 2).
  std::uint16_t plusSu = 0, plusAe = 0;
  // The previous line is read only in mode 2, and then the current one is reloaded. On the first
  // line the plus lines get SU and AE 0.
  if (mode == 2 && CurrentLine > 1) {
    LoadLine(CurrentLine - 1);
    plusSu = Line.UR_.SU;
    plusAe = Line.UR_.AE;
    LoadLine(CurrentLine);
  }

  struct tPair {
    double c, v;
    std::uint8_t minusMark;
  };
  std::vector<tPair> pairs;
  // Mode 0 reduces by the settlement coefficient, and mode 1 by an entered coefficient under full
  // deduction. Mode 2 reduces by an entered coefficient and then by the settlement coefficient on
  // the rest. Any other mode does nothing.
  switch (mode) {
    case 0:
      if (!reducedClaim) {
        ShowInfoMessage("Krácení DPH koeficientem vypořádacím vyžaduje "_w + reducedKindText);
        return;
      }
      if (!SettlementCoefficientUsable(ks)) {
        ShowInfoMessage(SettlementRefusal(ks, year));
        return;
      }
      // With ks 0.8, MD 1000 and base 5000, the pair is 200 and 1000: the part of the tax and of
      // the base above the coefficient.
      pairs.push_back({Rounded(2, (1 - ks) * vat.UR_.MA_DATI), Rounded(2, (1 - ks) * vat.UR_.ZAKLAD_MD), 1});
      break;
    case 1: {
      // Mode 1 requires ks equal to 1 at 2 decimals, which is full deduction.
      if (!SameReal(2, ks, 1)) {
        ShowInfoMessage(
            "Krácení DPH zadaným koeficientem je přípustné pouze při plném nároku na odpočet, čili při koeficientu krácení nároku na odpočet = DPH 100%."_w);
        return;
      }
      const std::optional<double> k = AskVatReductionCoefficient(1);
      if (!k) return;
      pairs.push_back({Rounded(2, vat.UR_.MA_DATI * *k), Rounded(2, vat.UR_.ZAKLAD_MD * *k), 3});
      break;
    }
    case 2: {
      if (SameReal(2, ks, 1)) {
        ShowInfoMessage(
            "Krácení DPH koeficientem poměrným & vypořádacím není při plném nároku na odpočet smysluplné, čili při koeficientu krácení nároku na odpočet DPH = 100%."_w);
        return;
      }
      if (!reducedClaim) {
        ShowInfoMessage("Krácení DPH koeficientem poměrným a vypořádacím vyžaduje "_w + reducedKindText);
        return;
      }
      const std::optional<double> k = AskVatReductionCoefficient(2);
      if (!k) return;
      const double c = Rounded(2, vat.UR_.MA_DATI * *k), v = Rounded(2, vat.UR_.ZAKLAD_MD * *k);
      // Example: MD 1000, base 5000, k 0.6 and ks 0.8 give the pairs 600/3000 and then 80/400.
      // With k 0 only the second pair is made, 200/1000.
      if (!SameReal(2, *k, 0)) pairs.push_back({c, v, 3});
      // The second pair reduces what the first left by the settlement
      // coefficient.
      pairs.push_back(
          {Rounded(2, (vat.UR_.MA_DATI - c) * (1 - ks)), Rounded(2, (vat.UR_.ZAKLAD_MD - v) * (1 - ks)), 1});
      break;
    }
    default:
      return;
  }

  // The mark-3 minus line takes the header's VAT period; without a header that period is 0/0.
  std::uint16_t headerMonth = 0, headerYear = 0;
  if (const TAcctDocHeader* h = AcctHeader()) {
    headerMonth = h->Rec.OBDOBI_DPH_MM;
    headerYear = h->Rec.OBDOBI_DPH_RRRR;
  }
  // After the last line that holds data.
  std::int32_t n = LineCount;
  while (n > 0 && !IsLineToSave(n)) --n;
  // Every new line, minus and plus, copies STREDISKO, ZAKAZKA, VS1 and POZNAMKA from the VAT line
  // and carries its mark.
  const auto common = [&](TAcctDocLineRec& r, std::uint8_t mark) {
    r.STREDISKO = vat.UR_.STREDISKO;
    r.ZAKAZKA = vat.UR_.ZAKAZKA;
    r.VS1 = vat.UR_.VS1;
    r.POZNAMKA = vat.UR_.POZNAMKA;
    r.Rozpocet_343_koef = mark;
  };
  for (const tPair& p : pairs) {
    // Each pair appends two lines after the last line that holds data. The first is a minus line
    // on the VAT line's account with the negated tax; the second is a plus line with the tax.
    ClearLine(++n);
    auto& minus = Line.UR_;
    minus.SU = vat.UR_.SU;
    minus.AE = vat.UR_.AE;
    minus.MA_DATI = -p.c;
    common(minus, p.minusMark);
    // Only a mark-3 minus line carries the negated base, the VAT type and period, and (after
    // LoadLineAccount) the original VAT data. A settlement minus line carries the amount alone.
    if (p.minusMark == 3) {
      minus.ZAKLAD_MD = -p.v;
      minus.TYP_DPH = vat.UR_.TYP_DPH;
      minus.MESIC_DPH = headerMonth;
      minus.ROK_DPH = headerYear;
      Line.ObdobiDPH_Mesic = vat.ObdobiDPH_Mesic;
      Line.ObdobiDPH_Rok = vat.ObdobiDPH_Rok;
    }
    LoadLineAccount();
    if (p.minusMark == 3) Line.DPH_ = vat.DPH_;
    StoreLine(n);

    ClearLine(++n);
    auto& plus = Line.UR_;
    // Outside mode 2 the plus line's account stays as ClearLine left it.
    if (mode == 2) {
      plus.SU = plusSu;
      plus.AE = plusAe;
    }
    plus.MA_DATI = p.c;
    // The plus mark is the minus mark plus one, giving 2 or 4.
    common(plus, static_cast<std::uint8_t>(p.minusMark + 1));
    LoadLineAccount();
    StoreLine(n);
  }
  // Line is reloaded with the current line, then all rows are redrawn to show the appended lines
  // and the totals are recomputed.
  LoadLine(CurrentLine);
  ShowAllRows();
  RecalcTotals();
}

void TAcctDocLines::EditPapPartner() {
  TakeOverRow(*this);
  auto& r = Line.UR_;
  if (!Line.ROZ_.PARTNER2) {
    ShowInfoMessage("Účet "_w + Account3(r.SU) + "/" + Account3(r.AE) + " " +
                    TrimStr(GetAccountName(r.SU, r.AE)) +
                    "\rpodle zadání v účetním rozvrhu nevyžaduje zadání partnera TRANSAKCE pro PAP."_w);
    return;
  }
  // The dialog starts from PARTNER2 when it is filled, else from the line's PARTNER.
  str10 partner = TrimStr(r.PARTNER2).empty() ? r.PARTNER : r.PARTNER2;
  TDialogQIR d;
  d.Setup(0, 0, 40, 4, " Zadejte IČO partnera TRANSAKCE pro PAP "_w, "");
  d.InsertPrvek(2, 1, 10, 0, dtString, "/C", &partner, sizeof partner, "IČO partnera "_w, "");
  if (TPrvek* field = d.LastField) {
    // The help key picks a value from the external address list into the field; after a cancelled
    // pick the field keeps its text.
    field->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                        auto& value = *static_cast<str10*>(data);
                        Str text(value.view());
                        if (!SelectExternalAddressField(text, 5, nullptr)) return false;
                        value = text.view();
                        return true;
                      }));
    d.FocusControl = field;
  }
  d.InsertButtons(0, 3, "", "", 0, 3, "", "");
  // Only a confirmed dialog writes PARTNER2 and stores the line.
  if (!d.Execute()) return;
  r.PARTNER2 = partner;
  StoreLine(CurrentLine);
  if (tRadekUD* row = AcctRow(CurrentRow)) row->ShowRecord(false);
}

void TAcctDocLines::EditStateOrder() {
  TakeOverRow(*this);
  auto& r = Line.UR_;
  // Only lines whose account is in the PAP list take a state order, which is kept in
  // PLATBA_PREDEM.
  if (!FindAccountInPapList(r, false)) {
    ShowInfoMessage("Na řádku s účtem "_w + Account3(r.SU) + " není zadání státní zakázky vyžadováno."_w);
    return;
  }
  if (!AskStateOrder(r.PLATBA_PREDEM)) return;
  StoreLine(CurrentLine);
  if (tRadekUD* row = AcctRow(CurrentRow)) {
    row->ShowRecord(false);
    row->FocusFirstField();
  }
}

void TAcctDocLines::EditSubsidyTitle() {
  TakeOverRow(*this);
  if (!SubsidyTitles)
    Ui().ShowMessage(
        MessageKind::Prompt,
        "Pokud chcete evidovat dotační tituly, je nutné nastavit blokaci číselníku účetních případů v QIR.CFG-účetnictví 2-22!"_w,
        {});
  // The title is kept in UcPripad_Cislo. The prompt about the setting does not stop the dialog.
  std::int32_t number = Line.UR_.UcPripad_Cislo;
  TDialogQIR d;
  d.Setup(0, 0, 40, 4, " Zadejte dotační titul "_w, "");
  d.InsertPrvek(2, 1, 3, 0, dtLongint, "", &number, sizeof number, "Dotační titul "_w, "");
  if (TPrvek* field = d.LastField) {
    field->SetHandler(hkHelp, tHelpRoutine([](void* data, void*) {
                        return SelectSubsidyTitle(*static_cast<std::int32_t*>(data));
                      }));
    d.FocusControl = field;
  }
  d.InsertButtons(0, 3, "", "", 0, 3, "", "");
  if (!d.Execute()) return;
  // A confirmed title also clears the line's UcPripad_MD and UcPripad_Dal flags.
  Line.UR_.UcPripad_Cislo = number;
  Line.UR_.UcPripad_MD = false;
  Line.UR_.UcPripad_Dal = false;
  StoreLine(CurrentLine);
  if (tRadekUD* row = AcctRow(CurrentRow)) row->ShowRecord(false);
}

void TAcctDocLines::FindInLines() {
  if (!AskSearchParameters(LineSearch)) return;
  TakeOverRow(*this);
  // Start 0 searches from the first line; otherwise the search begins after the current line, so
  // repeating it moves on to the next match.
  const std::int32_t from = LineSearch.Start == 0 ? 1 : CurrentLine + 1;
  std::int32_t found = 0;
  int field = 0;
  {
    // The progress bar has at least one step even when the search starts past the last line.
    std::unique_ptr<TProgressBarPanel> bar = DocumentBar(std::max<std::int32_t>(LineCount - from + 1, 1), "");
    for (std::int32_t n = from; n <= LineCount && found == 0; ++n) {
      if (bar) bar->Step();
      LoadLine(n);
      field = LineSearchMatch(LineSearch, Line.UR_);
      if (field != 0) found = n;
    }
    if (bar) bar->Done();
  }
  LoadLine(CurrentLine);
  if (found == 0) {
    ShowInfoMessage("Zadaný údaj nebyl nalezen!"_w);
    return;
  }
  std::int32_t row = CurrentRow;
  // Scrolling by the distance between the found line and the current line brings the found line
  // into the current row.
  if (found > CurrentLine)
    ScrollDown(found - CurrentLine, row);
  else if (found < CurrentLine)
    ScrollUp(CurrentLine - found, row);
  tRadekUD* panel = AcctRow(CurrentRow);
  if (!panel) return;
  TPrvek* target = nullptr;
  // Results 4 and 6 (MA_DATI, ZAKLAD_MD) focus MD, and results 5 and 7 (DAL, ZAKLAD_DAL) focus
  // DAL. A disabled target falls back to the first field.
  switch (field) {
    case 1:
      target = panel->Vs;
      break;
    case 2:
      target = panel->Poznamka;
      break;
    case 3:
      target = panel->Zakazka;
      break;
    case 4:
    case 6:
      target = panel->Md;
      break;
    default:
      target = panel->Dal;
      break;
  }
  if (target && target->isEnabled())
    target->setFocus(Qt::OtherFocusReason);
  else
    panel->FocusFirstField();
}

void TAcctDocLines::RateCalculatorButton() {
  const TAcctDocHeader* h = AcctHeader();
  // Rate conversion needs a foreign currency in the header.
  if (!h || !h->HasForeignCurrency()) {
    ShowInfoMessage("Kurzový přepočet má smysl pouze pokud je definována cizí měna dokladu."_w);
    return;
  }
  tRadekUD* row = AcctRow(CurrentRow);
  QWidget* focused = Window ? Window->focusWidget() : nullptr;
  // Only when MD or DAL has the focus is the button turned into Ctrl M on that field.
  if (row && focused && (focused == row->Md || focused == row->Dal)) {
    row->AmountKeyDown(static_cast<TPrvek*>(focused), 'M', Qt::ControlModifier);
    return;
  }
  ShowInfoMessage("Kurzový přepočet má smysl pouze na údajích MÁ DÁTI nebo DAL."_w);
}

bool TAcctDocLines::PassButtonKey(std::string_view hint) {
  const tKeyButton* b = KeyButtonOfHint(hint);
  if (!b) return false;
  if (Window) Window->activateWindow();
  int key = b->Key;
  // Ctrl entries send their letter with the Control modifier; the others send the bare key.
  Qt::KeyboardModifiers shift = b->Ctrl ? Qt::ControlModifier : Qt::NoModifier;
  tRadekUD* row = AcctRow(CurrentRow);
  switch (b->Target) {
    case tKeyTarget::RowPanel: {
      // F10 belongs to the amount field that has the focus, else to MD.
      QWidget* focused = Window ? Window->focusWidget() : nullptr;
      // F10 goes to DAL when DAL has the focus, otherwise to MD. Without a row nothing is sent.
      TPrvek* field = row && focused == row->Dal ? row->Dal : row ? row->Md : nullptr;
      if (row && field) row->AmountKeyDown(field, key, shift);
      break;
    }
    case tKeyTarget::LineKeys:
      {
        std::int32_t r = CurrentRow;
        // The dispatcher takes the row by reference. Afterwards the panel is fetched again from
        // CurrentRow to set the focus.
        KeyDispatcher(r, key, shift);
      }
      if ((row = AcctRow(CurrentRow))) row->FocusFirstField();
      break;
    case tKeyTarget::Window:
      // The window's key handler of its mode (a read-only window filters).
      if (Window) Window->HotkeyButtonClick(nullptr, key, shift);
      break;
  }
  return true;
}

bool HeaderToolButton(TAcctDocHeader& header, std::string_view hint) {
  // The header's owner must hold accounting lines; for other documents false leaves the button to
  // the caller.
  auto* lines = header.Owner ? dynamic_cast<TAcctDocLines*>(header.Owner->Lines.get()) : nullptr;
  if (!lines) return false;
  if (hint == "vyhledání zadaného údaje"_w) {
    lines->FindInLines();
  } else if (hint == "kurzová počítačka <Ctrl M>"_w) {
    lines->RateCalculatorButton();
  } else if (hint == "PAP, státní zakázka pro účty: "_w) {
    lines->EditStateOrder();
  } else if (hint == "předplnění SIPO"_w) {
    // The SIPO prefill runs only when the lines are editable.
    if (!lines->IsReadOnly()) lines->ImportSipo();
  } else if (hint == "připojené dokumenty"_w) {
    tAttachmentList list;
    // The header's document paths are copied into the list and written back only when the
    // attachment dialog returns true.
    for (std::size_t i = 0; i < list.Paths.size(); ++i) list.Paths[i] = header.Rec.DOKUMENTY[i];
    if (ShowAttachedDocuments(list, lines->IsReadOnly()))
      for (std::size_t i = 0; i < list.Paths.size(); ++i) header.Rec.DOKUMENTY[i] = list.Paths[i];
  } else {
    return lines->PassButtonKey(hint);
  }
  // Each tool handled here returns focus to the header window; hints passed on to PassButtonKey
  // skip this step.
  if (header.Window) header.Window->activateWindow();
  return true;
}

}  // namespace qir
