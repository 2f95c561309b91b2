// The checks of the accounting lines before a save, the balance check, the
// write of each line with what it stands for, and the confirmation asked
// before invoice-payment lines are deleted.
#include <cmath>

#include "base/AcctValues.h"
#include "base/Cp1250.h"
#include "base/DocIdent.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "base/Vat.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_ZakList.h"
#include "documents/AcctDocument.h"
#include "documents/AcctRow.h"
#include "documents/DocWindow.h"
#include "documents/PapChecks.h"
#include "documents/Prepayments.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "invoices/A_UhrFak.h"
#include "invoices/InvoicePayments.h"
#include "invoices/IssuedInvoices.h"
#include "invoices/ReceivedInvoices.h"
#include "records/Files.h"
#include "records/WorkFiles.h"
#include "records/WorkSafe.h"
#include "shell/Trezor.h"
#include "shell/a_QirCfg.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {

namespace {

// This message stops the save when an order lock fails, both in the line check and in the balance
// check.
constexpr std::string_view kOrdersLockFailed =
    "K uložení účetního dokladu je nutné zamčít všechny použité zakázkové listy.\rTato akce se nezdařila.\r"
    "Doklad není možné uložit."_w;

bool Filled(std::string_view s) { return !TrimStr(s).empty(); }
// Compares the two amounts only after each is rounded to two decimals.
bool Same2(double a, double b) { return Rounded(2, a) == Rounded(2, b); }
bool SameIdent(std::string_view a, std::string_view b) { return TrimView(a) == TrimView(b); }

// The questions of the line check: 1 mend (false), 2 go on, 3 no more checks
// of this kind in the pass.
enum class tAnswer { Mend, Ignore, NoChecks };
// Button 2 ignores, and button 3 turns the checks off only when it was offered; button 1 or any
// other result means mend.
tAnswer AskLine(std::string_view text, bool offerNoChecks) {
  const int a = offerNoChecks
                    ? AskDecisionBlocking(text, {"~O~pravit"_w, "~I~gnorovat"_w, "~N~ekontrolovat"_w}, 1)
                    : AskDecisionBlocking(text, {"~O~pravit"_w, "~I~gnorovat"_w}, 1);
  if (a == 2) return tAnswer::Ignore;
  if (a == 3 && offerNoChecks) return tAnswer::NoChecks;
  return tAnswer::Mend;
}

Str InvoiceShown(std::string_view key) { return Str(FormatDocIdentByMask(TrimStr(key).view(), "*").view()); }

}  // namespace

// ---------------------------------------------------------------------------
// The check

void TAcctDocLines::BeforeCheck() {
  // Clears the state of the previous check pass, including the running payment sums, so each F2
  // starts from zero.
  ErrorMark = false;
  PapCheckMark = false;
  CheckedPayments.clear();
}

// True only for a directly entered line (PRIJEM_ADR and DRUH_VSTUPU both 0) of an accounting
// document with an order work list, whose order is filled, whose account is classified as a job
// cost and whose order record reads; type gets that classification.
bool TAcctDocLines::OrderItemOfLine(TOrderRecord& order, std::uint8_t& type) {
  const auto* doc = dynamic_cast<const TAcctDocument*>(Owner);
  const auto& r = Line.UR_;
  if (!doc || !doc->OrderWork || r.PRIJEM_ADR != 0 || r.DRUH_VSTUPU != 0 || !Filled(r.ZAKAZKA)) return false;
  if (!ClassifyJobCostAccount(r.SU, r.AE, type)) return false;
  return GetOrder(r.ZAKAZKA.view(), order) == kOrderRead;
}

bool TAcctDocLines::CheckLine(std::int32_t n) {
  // Lines that are not saved are neither counted nor checked, while a line with SU 65535 is
  // counted but skips every check.
  if (!IsLineToSave(n)) return true;
  ++CountedLines;
  auto& r = Line.UR_;
  if (r.SU == 65535) return true;
  const Str num = LongToStr(n, 0);
  // The "no more checks" choice sets dfLineChecksOff on the owner when there is one, otherwise on
  // these lines' own flags.
  const auto setChecksOff = [this] {
    if (Owner)
      Owner->SetFlags(Owner->Flags | dfLineChecksOff);
    else
      Flags |= dfLineChecksOff;
  };
  const auto checksOn = [this] { return !(Flags & dfLineChecksOff); };
  // Asks; false when the user mends the line.
  const auto ask = [&](std::string_view text, bool offerNoChecks) {
    switch (AskLine(text, offerNoChecks)) {
      case tAnswer::Mend:
        return false;
      case tAnswer::NoChecks:
        setChecksOff();
        return true;
      case tAnswer::Ignore:
        return true;
    }
    return true;
  };

  // 2. The document currency.
  Str docCurrency;
  if (TAcctDocHeader* h = AcctHeader()) {
    // In the currency box, index 0 stands for no currency chosen; the code is then trimmed and cut
    // to three characters, and an empty result means the national currency.
    if (h->CurrencyBox)
      docCurrency = h->CurrencyBox->currentIndex() > 0 ? StrOf(h->CurrencyBox->currentText()) : Str();
    else
      docCurrency = h->CurrencyCode();
  }
  docCurrency = Str(TrimStr(docCurrency).view().substr(0, 3));
  if (docCurrency.empty()) docCurrency = NationalCurrencyCode.view();
  // An account without its own currency fits any document; a mismatch is shown and refused, with
  // no option to ignore it.
  const auto currencyMismatch = [&](const tVetaRozvrh& account) {
    if (!Filled(account.MENA) || SameCurrencyCode(account.MENA.view(), docCurrency.view())) return false;
    ShowErrorBlocking("Nesoulad měn !\r\rNa řádku "_w + num + " je účet evidující [ "_w +
                      account.MENA.view() + " ]\rpřičemž tento doklad umožňuje pouze evidenci  [ "_w +
                      docCurrency + " ]."_w);
    return true;
  };

  // 3. The account.
  tVetaRozvrh account{};
  bool accountFound = false;
  // With checks on, an unknown account can be ignored or can turn the checks off, while a currency
  // mismatch on a known account always refuses the line.
  if (checksOn()) {
    const int found = AccountOf(r.SU, r.AE, account);
    accountFound = found == kAccountFound;
    if (!accountFound) {
      if (!ask("Na účet "_w + WordToStrZ(r.SU, 3) + " " + WordToStrZ(r.AE, 3) + " na řádku "_w + num +
                   " nelze účtovat !"_w,
               true))
        return false;
    } else if (currencyMismatch(account)) {
      return false;
    }
  } else if ((r.PRIJEM_ADR < 2 || r.PRIJEM_ADR > 6) && r.SU == Line.ROZ_.SE && r.AE == Line.ROZ_.AE &&
             currencyMismatch(Line.ROZ_)) {
    return false;
  }

  // 4. - 6. Cost centre and order.
  if (checksOn() && accountFound && Settings.CostCentres && r.STREDISKO != 0 &&
      ConfigSwitchOn("ROZVAHOVE_UCTY_BEZ_STREDISKA")) {
    const char nature = static_cast<char>(account.AKT_PAS);
    const char* kind = nature == 'A'   ? "aktivního"
                       : nature == 'P' ? "pasivního"
                       : nature == 'R' ? "rozvahového"
                                       : nullptr;
    if (kind &&
        !ask("Středisko na řádku "_w + num + " nesmí být u "_w + FromUtf8(kind) + " účtu vyplněno!"_w, true))
      return false;
  }
  if (checksOn() && Settings.CostCentres && r.STREDISKO != 0) {
    TCostCentreRecord centre{};
    if (GetCostCentre(r.STREDISKO, centre) == kCostCentreMissing &&
        !ask("Středisko na řádku "_w + num + " neexistuje v číselníku středisek !"_w, true))
      return false;
  }
  if (checksOn() && Settings.Orders && Filled(r.ZAKAZKA)) {
    TOrderRecord order{};
    if (GetOrder(r.ZAKAZKA.view(), order) == kOrderMissing &&
        !ask("Zakázka na řádku "_w + num + " neexistuje v číselníku zakázek !"_w, true))
      return false;
  }

  // 7. One side only.
  if (Rounded(2, r.MA_DATI) != 0 && Rounded(2, r.DAL) != 0) {
    ShowInfoBlocking("Nelze souběžně účtovat na stranu MD i DAL."_w);
    return false;
  }

  // 8. The accounting case's side.
  if (r.UcPripad_Cislo > 0 && !(DataInstallRecord.CharakterFirmy == 3 && SubsidyTitles)) {
    const auto askSide = [&](std::string_view side) {
      const Str text = "Účetní záznam na řádku "_w + num + " vznikl na základě účetního případu č."_w +
                       LongToStr(r.UcPripad_Cislo, 0) + ".\rPodle něj mělo být účtováno na stranu "_w +
                       Str(side) + ".";
      return AskDecisionBlocking(text, {"~O~pravit"_w, "<Esc>~i~gnorovat"_w}, 1) != 1;
    };
    if (Rounded(2, r.MA_DATI) != 0 && r.UcPripad_Dal && !askSide("DAL")) return false;
    if (Rounded(2, r.DAL) != 0 && r.UcPripad_MD && !askSide("MÁ DÁTI"_w)) return false;
  }

  // 9. VAT computed against VAT posted.
  if (r.TYP_DPH != 0 && !VatCheckSuppressed) {
    double rate = 0;
    if (const TAcctDocHeader* h = AcctHeader(); h && Line.DPH_.PASMO_DPH < h->VatRates.size())
      rate = h->VatRates[Line.DPH_.PASMO_DPH];
    const double vatMD = VatFromNet(DataInstallRecord.VatDecimals, r.ZAKLAD_MD, rate);
    const double vatDAL = VatFromNet(DataInstallRecord.VatDecimals, r.ZAKLAD_DAL, rate);
    if (!Same2(vatMD - vatDAL, r.MA_DATI - r.DAL)) {
      const double diff = (vatMD - vatDAL) - (r.MA_DATI - r.DAL);
      if (!ask("Na ř. "_w + num + " je rozdíl mezi vypočt. a zaúčt. částkou DPH "_w + RealToStr(diff, 9, 2) +
                   ".",
               false))
        return false;
    }
  }

  // 10. PAP rules.
  if (Settings.Pap && !PapCheckMark) {
    TPapCheckLine check{};
    TAcctDocLineRec papLine = r;
    if (papLine.SU == 0) papLine.SU = 65535;
    BuildPapCheckLine(papLine, check);
    bool skip = false;
    if (!CheckPapLine(n, check, skip)) return false;
    if (skip) PapCheckMark = true;
  }

  // 11. The order of a job-sheet item is locked for the save.
  auto* doc = dynamic_cast<TAcctDocument*>(Owner);
  // Pre-posting documents skip this step; for others, a failed lock of a job-sheet item's order
  // refuses the line.
  if (doc && !doc->PrepostMark) {
    TOrderRecord order{};
    std::uint8_t type = 0;
    if (OrderItemOfLine(order, type) && !doc->LockOrder(order.ZAKAZKA.view())) {
      ShowErrorBlocking(kOrdersLockFailed);
      return false;
    }
  }

  // 12. The payment of an invoice against what it still owes.
  if (r.DRUH_VSTUPU < 1 || r.DRUH_VSTUPU > 4 || (Flags & dfReadOnlySavable) || Line.TypRadku == 11 ||
      Line.TypRadku == 12)
    return true;
  const bool issued = r.DRUH_VSTUPU <= 2;
  const bool prepost = Owner && (Owner->Flags & dfPrepostRunning);
  // During a pre-posting run errors are only shown; otherwise ErrorMark makes BalanceCheck ask
  // before saving.
  const auto markError = [&] {
    if (!prepost) ErrorMark = true;
  };
  const Str invoice = InvoiceShown(r.KLICVSTUPU.view());
  const bool fileOpen = issued ? IssuedHeaders != nullptr : ReceivedHeaders != nullptr;
  // A missing file or invoice is reported and marked, but the line still passes.
  if (!fileOpen) {
    ShowInfoBlocking(
        "Vámi vybraná faktura "_w + invoice + " nebude uhrazena.\r"_w +
        (issued ? "Soubor faktur vydaných neexistuje."_w : "Soubor faktur došlých neexistuje."_w));
    markError();
    return true;
  }
  TIssuedInvoiceHeaderRec ih{};
  TReceivedInvoiceHeaderRec rh{};
  const bool found = issued ? FindIssuedInvoiceHeaderIn(r.KLICVSTUPU.view(), IssuedHeaders.get(), ih)
                            : ReadReceivedInvoiceHeader(r.KLICVSTUPU.view(), ReceivedHeaders.get(), rh);
  if (!found) {
    ShowInfoBlocking((issued ? "Vámi vybraná faktura vydaná "_w : "Vámi vybraná faktura došlá "_w) + invoice +
                     " nebyla nalezena, úhradu faktury nelze provést."_w);
    markError();
    return true;
  }
  const str20 ident = FormatDocIdent(Identification);
  double paid = 0, paidInCurrency = 0;
  if (issued)
    paid = SumIssuedInvoicePayments(IssuedPayments.get(), r.KLICVSTUPU.view(), ident.view(), paidInCurrency);
  else
    SumReceivedInvoicePayments(ReceivedPayments.get(), r.KLICVSTUPU.view(), ident.view(), paid,
                               paidInCurrency);
  // The earlier lines of this document that pay the same invoice count as
  // paid too.
  const Str payKey = Str(issued ? "F" : "L") + TrimStr(r.KLICVSTUPU.view()).view().substr(0, 15);
  // The first line of an invoice creates an entry of zeros here.
  auto& earlier = CheckedPayments[payKey];
  paid = Rounded(2, paid + earlier.first);
  paidInCurrency = Rounded(2, paidInCurrency + earlier.second);
  const double total = issued ? ih.CastkaCelkem : rh.CASTKA_CELKEM;
  const double rate = issued ? ih.Kurz : rh.KURZ;
  const double units = issued ? ih.MnozstviKurzu : rh.MNOZSTVI_KURZU;
  const std::string_view currency = issued ? ih.NazevMeny.view() : rh.NAZEV_MENY.view();
  const bool foreign = Filled(currency) && IsForeignCurrency(currency);
  const double payment = issued ? r.DAL : r.MA_DATI;
  const double paymentInCurrency = foreign ? Line.UhradaFa : payment;
  // For a foreign invoice, remaining is counted in the invoice currency, and remainingHome
  // converts the total by units and rate before subtracting what was paid in home currency.
  const double remaining = foreign ? Rounded(2, total - paidInCurrency) : Rounded(2, total - paid);
  const double remainingHome = foreign ? Rounded(2, ConvertByRate(total, units, rate) - paid) : remaining;
  const double compared = foreign ? paymentInCurrency : payment;
  // The payment is acceptable when it equals the remainder, is zero, or does not overshoot it in
  // its own direction. Example: total 1000 with 400 already paid leaves 600; a payment of 700 is
  // positive but not ≤ 600, so it is reported.
  const bool acceptable = Same2(compared, remaining) || (foreign && Same2(payment, remainingHome)) ||
                          Rounded(2, compared) == 0 || (compared > 0 && Rounded(2, compared) <= remaining) ||
                          (compared < 0 && Rounded(2, compared) >= remaining);
  if (!acceptable) {
    ShowInvoiceOverpayment(ih, rh, paymentInCurrency, payment, remaining, remainingHome);
    markError();
  }
  // The running sums grow even for a reported payment, so a later line paying the same invoice
  // sees it.
  earlier.first = Rounded(2, earlier.first + payment);
  earlier.second = Rounded(2, earlier.second + paymentInCurrency);
  // An overpayment never stops the line here; it only sets ErrorMark for the question in
  // BalanceCheck.
  return true;
}

bool TAcctDocLines::BalanceCheck() {
  // Totals are recomputed first, and the sides at index 0 must match to two decimals; there is no
  // option to ignore this.
  RecalcTotals();
  if (!Same2(Totals.MD[0], Totals.DAL[0])) {
    ShowInfoBlocking("Nesoulad stran MÁ DÁTI a DAL !"_w);
    return false;
  }
  // With errors marked, only "continue" (button 1) goes on; anything else returns to the document.
  if (ErrorMark && AskDecisionBlocking("V účetní dokladu byly při kontrole indikovány chyby !"_w,
                                       {"~P~okračovat"_w, "~O~pravit"_w}, 1) != 1)
    return false;
  auto* doc = dynamic_cast<TAcctDocument*>(Owner);
  // Stored lines are scanned only for an existing accounting document that keeps an order work
  // list.
  if (!doc || (Owner && Owner->IsNew) || !doc->OrderWork) return true;
  // The orders of the stored lines are locked too: their items go.
  tSoubor* file = LinesFile();
  if (!file) return true;
  const TAcctDocHeader* h = AcctHeader();
  // A dfReadOnlySavable document is looked up by its header's stored identification; others use
  // the formatted working identification.
  const Str ident = (Flags & dfReadOnlySavable) && h ? Str(h->Rec.IDENTIFIKACE.view())
                                                     : Str(FormatDocIdent(Identification).view());
  TAcctDocLineRec probe{};
  probe.PRIZNAK = DocFlag;
  probe.IDENTIFIKACE = ident.view();
  probe.RADEK = 0;
  // The probe with RADEK 0 positions at the start of this document's lines, and the scan runs
  // while the first 16 key characters equal the probe's.
  Str key = file->BuildKey(1, &probe);
  const Str head = Str(key.view().substr(0, 16));
  std::int32_t recNo = 0;
  for (bool more = file->SearchKey(1, recNo, key); more && key.view().substr(0, 16) == head.view();
       more = file->NextKey(1, recNo, key)) {
    TAcctDocLineRec stored{};
    if (!file->GetRec(recNo, &stored)) break;
    // Only stored job-sheet item lines (TYP_VETY_ZL 3 or 4) with an order are considered.
    if (!Filled(stored.ZAKAZKA) || (stored.TYP_VETY_ZL != 3 && stored.TYP_VETY_ZL != 4)) continue;
    TOrderRecord order{};
    if (GetOrder(stored.ZAKAZKA.view(), order) == kOrderRead) continue;
    if (!doc->LockOrder(stored.ZAKAZKA.view())) {
      ShowErrorBlocking(kOrdersLockFailed);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The write

bool TAcctDocLines::WriteLineOnSave(std::int32_t n) {
  auto* doc = dynamic_cast<TAcctDocument*>(Owner);
  TAcctDocHeader* h = AcctHeader();
  TAcctDocHeaderRec none{};
  TAcctDocHeaderRec& hr = h ? h->Rec : none;
  auto& r = Line.UR_;
  const Str num = LongToStr(n, 0);
  // Every write failure leaves the owner a message naming the line and the reason, and returns
  // false.
  const auto fail = [&](const Str& why) {
    if (Owner)
      Owner->PendingMessage = "Řádek "_w + num + " dokladu nelze uložit: "_w + why + "\r" +
                              "Doklad nebyl uložen a zůstává otevřen."_w;
    return false;
  };

  // Every written line counts in POCET_RADKU, but off-balance lines stay out of the MD and DAL
  // totals.
  ++hr.POCET_RADKU;
  // The cached account Line.ROZ_ decides when it is the line's own account (nature 'X'); otherwise
  // the account is looked up with the line's currency.
  const bool offBalance = r.SU == Line.ROZ_.SE && r.AE == Line.ROZ_.AE
                              ? Line.ROZ_.AKT_PAS == 'X'
                              : IsOffBalanceAccount(r.SU, r.AE, r.MENA.view());
  if (!offBalance) {
    hr.CELKEM_MD = Rounded(2, hr.CELKEM_MD + r.MA_DATI);
    hr.CELKEM_DAL = Rounded(2, hr.CELKEM_DAL + r.DAL);
  }
  // The line takes the document's identification and flag, and its number becomes n, its position
  // in this save.
  const str20 ident = FormatDocIdent(Identification);
  r.IDENTIFIKACE = ident.view();
  r.PRIZNAK = DocFlag;
  r.RADEK = n;
  // VAT lines take the VAT period of the header.
  if (r.TYP_DPH != 0) {
    r.MESIC_DPH = hr.OBDOBI_DPH_MM;
    r.ROK_DPH = hr.OBDOBI_DPH_RRRR;
  }

  // The payment kind is 3 for DRUH_VSTUPU 9 or 10. It is 4 for 2 or 4 with a filled MenaFa, and
  // for 1 or 3 with MenaFa only when JeUhradou is 0; otherwise Line.DruhUhrady is kept.
  std::uint8_t paymentKind = Line.DruhUhrady;
  const bool invoiceCurrency = Filled(Line.MenaFa);
  if (r.DRUH_VSTUPU == 9 || r.DRUH_VSTUPU == 10)
    paymentKind = 3;
  else if ((r.DRUH_VSTUPU == 2 || r.DRUH_VSTUPU == 4) && invoiceCurrency)
    paymentKind = 4;
  else if ((r.DRUH_VSTUPU == 1 || r.DRUH_VSTUPU == 3) && invoiceCurrency && Line.JeUhradou == 0)
    paymentKind = 4;
  // Without a header the input kind is 1.
  const std::uint8_t inputKind = h ? h->InputKind : 1;
  const Str invoice = InvoiceShown(r.KLICVSTUPU.view());

  switch (r.DRUH_VSTUPU) {
    case 1:
    case 2:
    case 9: {
      // For dfReadOnlySavable documents the band data is rebuilt so that only band 0 holds the
      // payment, in the invoice currency and in DAL.
      if (Flags & dfReadOnlySavable) {
        Line.DD_ZFa_ = {};
        Line.DD_ZFa_.Pasmo[0].Uhrada_EUR = Line.UhradaFa;
        Line.DD_ZFa_.Pasmo[0].Uhrada_VcDPH_Kc = r.DAL;
      }
      bool orderLocked = false;
      // orderLocked tells the payment write whether the issued invoice's job-sheet order is in
      // this save's work list of locked orders.
      if (doc && doc->OrderWork) {
        TIssuedInvoiceHeaderRec ih{};
        if (FindIssuedInvoiceHeaderIn(r.KLICVSTUPU.view(), IssuedHeaders.get(), ih) &&
            Filled(ih.ZAKAZKOVY_LIST))
          orderLocked = doc->OrderLocked(ih.ZAKAZKOVY_LIST.view());
      }
      // Issued invoices are paid by DAL − MA_DATI and received ones by MA_DATI − DAL, so a payment
      // on the usual side is positive.
      if (!WriteIssuedInvoicePayment(IssuedHeaders.get(), IssuedPayments.get(), r.KLICVSTUPU.view(),
                                     r.VS1.view(), ident.view(), n, Rounded(2, r.DAL - r.MA_DATI),
                                     Line.UhradaFa, Line.MenaFa.view(), hr.DATUM.view(), inputKind,
                                     paymentKind, r.PRIZNAK_FDsPU == 2, Line.DATUM_VYSTAVENI_DD.view(),
                                     Line.DD_ZFa_, IssuedAdvances.get(), orderLocked))
        return fail("úhradu faktury vydané "_w + invoice + " se nepodařilo zapsat."_w);
      break;
    }
    case 3:
    case 4:
    case 10:
      if (!WriteReceivedInvoicePayment(ReceivedHeaders.get(), ReceivedPayments.get(), r.KLICVSTUPU.view(),
                                       r.VS1.view(), ident.view(), n, Rounded(2, r.MA_DATI - r.DAL),
                                       Line.UhradaFa, Line.MenaFa.view(), hr.DATUM.view(), inputKind,
                                       paymentKind, r.PRIZNAK_FDsPU == 1, Line.DATUM_VYSTAVENI_DD.view(),
                                       Line.DD_ZFa_, ReceivedAdvances.get()))
        return fail("úhradu faktury došlé "_w + invoice + " se nepodařilo zapsat."_w);
      break;
    default:
      break;
  }

  // Without the UPLP file this fails; after the prepayment is stored, the work-file line is
  // rewritten and RADEK is set to n again before the UDPO write.
  if (Line.BEZ_ZALOHY) {
    if (!Prepayments) return fail("soubor plateb předem UPLP není k dispozici."_w);
    if (!StorePrepaymentOfLine(*Prepayments, hr.DATUM.view(), Line))
      return fail("platbu předem se nepodařilo zapsat."_w);
    if (SavingLine > 0 && !StoreLine(SavingLine)) return fail("pracovní soubor řádků nelze zapsat."_w);
    r.RADEK = n;
  }

  if (JobSheets) {
    // A stored job-sheet item of a dfReadOnlySavable document is replaced using the header with
    // its stored identification.
    if ((Flags & dfReadOnlySavable) && (r.TYP_VETY_ZL == 3 || r.TYP_VETY_ZL == 4)) {
      TAcctDocHeaderRec source = hr;
      if (h) source.IDENTIFIKACE = h->StoredRec.IDENTIFIKACE;
      if (!ReplaceJobSheetItems(*JobSheets, r.ZAKAZKA.view(), r.TYP_VETY_ZL, source, r))
        return fail("položky zakázkového listu "_w + Str(TrimStr(r.ZAKAZKA).view()) + " nelze zapsat."_w);
    } else {
      TOrderRecord order{};
      std::uint8_t type = 0;
      if (OrderItemOfLine(order, type)) {
        Str key;
        if (!AddJobSheetItem(*JobSheets, r.ZAKAZKA.view(), type, key, hr, r))
          return fail("položku zakázkového listu "_w + Str(TrimStr(r.ZAKAZKA).view()) + " nelze zapsat."_w);
        // The line records its item type, so the balance check of a later save finds this item's
        // order.
        r.TYP_VETY_ZL = type;
        // KCEMU and POLOZKA are copied onto the new item only when one of them is set and a key
        // came back; an item that cannot be found is left alone.
        if ((Line.ZL_KCEMU != 0 || Line.ZL_POLOZKA > 0) && !key.empty()) {
          std::int32_t recNo = 0;
          tVetaZakazkaPolozky item{};
          if (JobSheets->FindKey(1, recNo, key.view()) && JobSheets->GetRec(recNo, &item)) {
            item.KCEMU = Line.ZL_KCEMU;
            item.POLOZKA = Line.ZL_POLOZKA;
            if (!JobSheets->PutRec(recNo, &item))
              return fail("položku zakázkového listu "_w + Str(TrimStr(r.ZAKAZKA).view()) +
                          " nelze zapsat."_w);
          }
        }
      }
    }
  }

  tSoubor* file = LinesFile();
  // UDPO gets the line only after the payment, the prepayment and the job-sheet item, so it
  // carries their RADEK and TYP_VETY_ZL.
  if (!file || !file->AddRecord(&r)) return fail("zápis do souboru UDPO se nezdařil."_w);

  // The compensation proposal is deleted only when both compensation files are present and open.
  if (Filled(Line.Kompenzace) && doc && doc->CompensationHeaders() && doc->CompensationLines() &&
      *doc->CompensationHeaders() && *doc->CompensationLines())
    if (!DeleteCompensationProposal(Line.Kompenzace.view(), false, *doc->CompensationHeaders(),
                                    *doc->CompensationLines()))
      return fail("návrh kompenzace "_w + Str(TrimStr(Line.Kompenzace).view()) + " nelze zrušit."_w);
  return true;
}

// ---------------------------------------------------------------------------
// The delete of an invoice line

bool TAcctDocLines::ConfirmDeleteInvoiceLines() {
  // A true result means the delete was handled here (refused, declined or done); false leaves the
  // line to the ordinary delete.
  LoadLine(CurrentLine);
  const auto& r = Line.UR_;
  if (Filled(r.DAN_DOK_PL_ZAL)) {
    const Str text = "Řádek je platbou zálohy \rna niž byl vystaven daňový doklad \r"_w +
                     Str(FormatDocIdentByMask(r.DAN_DOK_PL_ZAL.view(), "RRRR").view()) +
                     ".\r\rOpravdu jej chcete zrušit ?"_w;
    // Declining here returns true, and nothing is deleted.
    if (AskDecision(text, {"ANO", "<Esc>ne, zpět"_w}, 2) != 1) return true;
  }
  if (Filled(r.KLICVSTUPU) || Line.BEZ_ZALOHY) {
    bool settled = false;
    // A band that has a payment and any set-off amount means the payment was already settled, so
    // the delete is refused.
    for (const tPaymentVatBand& b : Line.DD_ZFa_.Pasmo)
      if (b.Uhrada_EUR != 0 && (b.Zapocet_EUR != 0 || b.Zapocet_VcDPH_Kc != 0 || b.Zapocet_DPH_Kc != 0 ||
                                b.Zapocet_BezDphEUR != 0))
        settled = true;
    if (settled) {
      if (Line.BEZ_ZALOHY)
        ShowInfoMessage(
            "Platba předem "_w + PrepaymentNumberText(r.PLATBA_PREDEM.view()) +
            " již byla započtena do faktury běžné.\rPřed jejím zrušením je nutné zrušit zápočet."_w);
      else
        ShowInfoMessage(
            "Platba zálohové faktury "_w + InvoiceShown(r.KLICVSTUPU.view()) +
            " již byla započtena do faktury běžné.\rPřed zrušením úhrady je nutné zrušit zápočet."_w);
      return true;
    }
  }
  const std::uint8_t mark = Line.JeUhradou;
  // Marks 0, 3 and 6, and lines without an invoice key, are left to the ordinary delete.
  if (mark == 0 || mark == 3 || mark == 6 || !Filled(r.KLICVSTUPU)) return false;
  if (IsPaired(r)) {
    ShowInfoMessage("Řádek nelze zrušit !\r\r"_w + Str(Line.JeSaldokontni == 2
                                                           ? "Saldokontní záznam byl vypárován."_w
                                                           : "Podrozvahový účet byl vypárován."_w));
    return true;
  }
  // Marks 7 and 8 have an equivalent line; every other mark is a foreign-currency payment that
  // spans several lines.
  const Str text =
      (mark == 7 || mark == 8)
          ? Str("Vámi rušený řádek má řádek s ekvivalentní hodnotou.\r\r\rOpravdu chcete zrušit oba řádky ?"_w)
          : "Vámi rušený řádek je úhradou faktury \r"_w + InvoiceShown(r.KLICVSTUPU.view()) +
                "\r vystavené v cizí měně. \r\rOpravdu chcete zrušit všechny řádky úhrady ?"_w;
  if (AskDecision(text, {"ANO, zrušit"_w, "<Esc>ne, zpět"_w}, 1) != 1) return true;
  // Every adjacent line of the same invoice goes.
  const Str invoiceKey = r.KLICVSTUPU.view();
  // Walks back to the first of the adjacent lines with exactly the same invoice key.
  std::int32_t first = CurrentLine;
  while (first > 1) {
    LoadLine(first - 1);
    if (Line.UR_.KLICVSTUPU.view() != invoiceKey.view()) break;
    --first;
  }
  // The link of the payment to an off-balance document of its own is
  // cancelled: the save releases that document's line.
  LoadLine(first);
  const auto& link = Line.UR_;
  // A link from that first line to another document, with MFa filled, is appended to vault group
  // 45 at the index equal to its current item count.
  if (Filled(link.KomplUhr_UD) &&
      !SameIdent(link.KomplUhr_UD.view(), FormatDocIdent(Identification).view()) &&
      Filled(link.KomplUhr_MFa)) {
    tCancelledLink cancelled;
    cancelled.KomplUhr_UD = link.KomplUhr_UD;
    cancelled.KomplUhr_Rad = link.KomplUhr_Rad;
    cancelled.KomplUhr_Uhr = link.KomplUhr_Uhr;
    cancelled.KomplUhr_MFa = link.KomplUhr_MFa;
    tVaultFile* vault = DocumentVault.get();
    VaultWrite(vault,
               MakeVaultKey(kCancelledLinkGroup,
                            VaultCountBlobs(vault, MakeVaultKey(kCancelledLinkGroup, kAllItems))),
               &cancelled, sizeof cancelled);
  }
  std::int32_t count = 0;
  // Counts the consecutive lines of the invoice from the first one forward.
  for (std::int32_t k = first; k <= LineCount; ++k) {
    LoadLine(k);
    if (Line.UR_.KLICVSTUPU.view() != invoiceKey.view()) break;
    ++count;
  }
  for (std::int32_t k = first + count; k <= LineCount; ++k) {
    LoadLine(k);
    StoreLine(k - count);
  }
  const std::int32_t newCount = std::max<std::int32_t>(0, LineCount - count);
  for (std::int32_t k = newCount + 1; k <= LineCount; ++k) TWorkSafe::Reset(WorkSafe, k);
  LineCount = newCount;
  // When every line is deleted, LineCount becomes 0 and the current line is 1.
  CurrentLine = std::min(first, std::max<std::int32_t>(1, LineCount));
  RecalcTotals();
  // The payment's deferred off-balance record goes with it (zeroed: the
  // items of the group keep their numbers).
  if (tVaultFile* vault = DocumentVault.get()) {
    // Only the first deferred record of the invoice is zeroed, because the loop stops after it.
    const std::uint16_t deferred = VaultCountBlobs(vault, MakeVaultKey(kDeferredOffBalanceGroup, kAllItems));
    for (std::uint16_t i = 0; i < deferred; ++i) {
      TAcctDocLineRec d{};
      if (!VaultRead(vault, MakeVaultKey(kDeferredOffBalanceGroup, i), &d, sizeof d) ||
          !SameIdent(d.KLICVSTUPU.view(), invoiceKey.view()))
        continue;
      const std::array<std::uint8_t, sizeof(TAcctDocLineRec)> zeros{};
      VaultWrite(vault, MakeVaultKey(kDeferredOffBalanceGroup, i), zeros.data(), zeros.size());
      break;
    }
  }
  // Reloads the current line and repaints the window so the view shows the shortened document.
  LoadLine(CurrentLine);
  if (Window) Window->update();
  return true;
}

}  // namespace qir
