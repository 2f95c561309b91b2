/*
 * Builds the print definitions of seven code lists in three groups: cash desks, cash cases and
 * payment purposes; issued invoice books and invoice items; received books and liquidation items.
 * Each tCodeListPrintDef ties a form type and file code to the record size, the file's type, a
 * factory that opens the list's own file, the message for an empty list and an acronym setter. The
 * acronym setter casts the raw record to its type and passes each printable value, under a short
 * name, to the setter it receives. Text helpers turn stored codes into the words the forms print.
 * The groups' member tables go to PrintCodeListByFormType or PrintCodeListWithForm, so a new
 * member must be added both as a definition and to its group's table.
 */
#include "invoices/BookPrint.h"

#include <memory>
#include <string>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/Vat.h"
#include "codelists/a_FiMena.h"
#include "invoices/BookDialogKit.h"
#include "invoices/CashDesks.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/IssuedInvoiceBooks.h"
#include "invoices/ReceivedInvoiceBooks.h"
#include "records/CashDeskRecords.h"
#include "records/DataHelpers.h"
#include "records/InvoiceBookRecords.h"
#include "records/InvoiceRecords.h"

namespace qir {
namespace {

// Creates the list's own file of type File and calls Init with 2 as the first argument and 2 or 0
// as the second, chosen by `escBreaks`. The pointer then goes through FreeFailedFile before it is
// returned, so callers must be ready for what that call leaves in it.
template <class File>
std::unique_ptr<tSoubor> OpenOwn(bool escBreaks) {
  std::unique_ptr<tSoubor> file = std::make_unique<File>();
  file->Init(2, escBreaks ? 2 : 0);
  FreeFailedFile(file);
  return file;
}

// Every money amount on the forms goes through this one call, so all amount columns print at the
// same width.
Str Amount(double value) { return FormatAmount(14, 2, value); }
// Numbers are passed to LongToStrZ as signed 32-bit values, with `width` as its second argument.
Str W(std::uint32_t value, int width) { return LongToStrZ(static_cast<std::int32_t>(value), width); }
// A blank currency code prints as the national currency, so "   " gives NationalCurrencyCode and
// "EUR" stays "EUR".
Str Domestic(std::string_view code) { return TrimStr(code).empty() ? Str(NationalCurrencyCode) : Str(code); }

// Sets the account's SU and AE at width 3 and, under a third name, its cost centre at width 5.
void Account(const tAcronymSetter& set, std::string_view su, std::string_view ae, std::string_view centre,
             const tAccountAssignmentGroup& account) {
  set(su, W(account.Su, 3));
  set(ae, W(account.Ae, 3));
  // An empty centre name skips the centre, although every call in this file passes one.
  if (!centre.empty()) set(centre, W(static_cast<std::uint32_t>(account.Stred), 5));
}

// Produces the six names prefix+0 to prefix+5, one per VAT band. For example, prefix "PD" gives
// PD0 to PD5, each holding that band's VAT kind at width 3.
void Kinds(const tAcronymSetter& set, std::string_view prefix, const tVatKindsPerBandGroup& kinds) {
  for (int band = 0; band < 6; ++band) set(Str(prefix) + PlainNumber(band), W(kinds.DPH[band], 3));
}

// The ten off-balance entries print as POD0 to POD9. For n = 3 this gives POD3M for the currency
// and POD3S, POD3A and POD3STR for its account.
void OffBalance(const tAcronymSetter& set, const tBookCurrencyBlock (&entries)[10]) {
  for (std::size_t n = 0; n < 10; ++n) {
    // PlainNumber carries no leading zero or blank, so the names are POD0 to POD9 and not POD00.
    const Str p = "POD" + PlainNumber(static_cast<std::int64_t>(n));
    set(p + "M", entries[n].Mena);
    Account(set, p + "S", p + "A", p + "STR", entries[n].Ucet);
  }
}

// ---- the members' acronyms

void CashDeskAcronyms(const void* record, const tAcronymSetter& set) {
  // `record` must point to a TCashDeskRecord. kCashDeskPrint ties this setter to that record size.
  const auto& r = *static_cast<const TCashDeskRecord*>(record);
  set("POK", W(r.Pokladna, 4));
  set("NAZEV", r.Nazev);
  set("ME", Domestic(r.KodMeny));
  set("NM", NationalCurrencyCode);
  set("STRE", W(static_cast<std::uint32_t>(r.Stredisko), 5));
  set("PZ", Amount(r.PocZustatek));
  set("KZ", Amount(r.KonZustatek));
  set("PZ_KC", Amount(r.PocZustatekKc));
  set("KZ_KC", Amount(r.KonZustatekKc));
  // Pairs each acronym pair with the SU and AE of one desk account. The loop below prints both
  // numbers of each pair at width 3.
  const std::pair<std::pair<std::string_view, std::string_view>, std::pair<std::uint16_t, std::uint16_t>>
      pairs[] = {
          {{"SU", "AE"}, {r.SE, r.AE}},
          {{"MS", "MA"}, {r.SU_CiziMena, r.AE_CiziMena}},
          {{"KS", "KA"}, {r.Su_KurzZisk, r.Ae_KurzZisk}},
          {{"RS", "RA"}, {r.Su_KurzZtrata, r.Ae_KurzZtrata}},
          {{"VS", "VA"}, {r.SE_Vynos, r.AE_Vynos}},
          {{"NS", "NA"}, {r.SE_Naklad, r.AE_Naklad}},
      };
  for (const auto& [names, values] : pairs) {
    set(names.first, W(values.first, 3));
    set(names.second, W(values.second, 3));
  }
  set("PDD", W(r.DruhDokladuP, 4));
  set("PCD", W(static_cast<std::uint32_t>(r.PoslDokladP), 5));
  set("PZEDNE", TrimStr(r.DatumPoslP).empty() ? Str("bez pohybu") : Str(r.DatumPoslP));
  set("PID", DeskBandText(r.IMPL_PASMO_DPH_P));
  set("VDD", W(r.DruhDokladuV, 4));
  set("VCD", W(static_cast<std::uint32_t>(r.PoslDokladV), 5));
  set("VZEDNE", TrimStr(r.DatumPoslV).empty() ? Str("bez pohybu") : Str(r.DatumPoslV));
  set("VID", DeskBandText(r.IMPL_PASMO_DPH_V));
  set("ZAODPH", DeskVatRoundingText(r.ZaokrouhleniDPH));
  set("ZAOPD", DeskDocRoundingText(r.ZaoPD_NaKolik, r.ZaoPD_Typ));
  set("PKD", YesNoText(r.KumulovatDphP));
  set("VKD", YesNoText(r.KumulovatDphV));
  set("PP", PlainNumber(r.IMPLICITNI_PASMO_PDP_P));
  set("VP", PlainNumber(r.IMPLICITNI_PASMO_PDP_V));
  set("PS", r.PolozkovyProdejZeSkladu ? "položkový"_w : "kumulovaný"_w);
  // Four sets of six band kinds: receipts (PD), expenditures (VD), and the rounding VAT kinds
  // under ZND and ZVD.
  Kinds(set, "PD", r.DphP);
  Kinds(set, "VD", r.DphV);
  Kinds(set, "ZND", r.DphZaoN);
  Kinds(set, "ZVD", r.DphZaoV);
  // PASMO0 to PASMO5 give the forms the same band names the dialogs use.
  for (int band = 0; band < 6; ++band) set("PASMO" + PlainNumber(band), BookBandName(band));
}

void CashCaseAcronyms(const void* record, const tAcronymSetter& set) {
  // `record` must point to a TCashCaseRecord, matching kCashCasePrint's RecordSize.
  const auto& r = *static_cast<const TCashCaseRecord*>(record);
  set("PP", W(static_cast<std::uint32_t>(r.Cislo), 6));
  set("NAZEV", r.Nazev);
  set("POPIS", r.Popis);
  set("ME", Domestic(r.Mena));
  set("D", W(r.DPH, 3));
  // The case's posting account prints as SU, AE and STRE.
  Account(set, "SU", "AE", "STRE", r.Zuctuj);
}

void PaymentPurposeAcronyms(const void* record, const tAcronymSetter& set) {
  // A payment purpose has only its number, at width 6, and its text.
  const auto& r = *static_cast<const TPaymentPurposeRecord*>(record);
  set("UP", W(static_cast<std::uint32_t>(r.Cislo), 6));
  set("UCEL_PLATBY", r.UCEL_PLATBY);
}

void IssuedBookAcronyms(const void* record, const tAcronymSetter& set) {
  // `record` must point to a TIssuedInvoiceBookRecord.
  const auto& r = *static_cast<const TIssuedInvoiceBookRecord*>(record);
  set("KFV", W(r.Cislo, 4));
  set("NAZEV", r.Nazev);
  set("DRUHFA", TrimRightStr(BookTypeName(r.TYP)) + " " + TrimRightStr(IssuedBookKindName(r.DRUH)));
  set("D", PlainNumber(r.DRUH));
  set("PV", YesNoText(r.PredplnVynosy));
  Account(set, "OS", "OA", "OSTR", r.ODB);
  Account(set, "VS", "VE", "VSTR", r.VYN);
  Account(set, "NS", "NA", "NSTR", r.ZN);
  Account(set, "SV", "AV", "STRV", r.ZV);
  // The first off-balance entry's account prints twice: under PS, PA and PSTR here, and under
  // POD0S, POD0A and POD0STR through OffBalance below.
  Account(set, "PS", "PA", "PSTR", r.POD[0].Ucet);
  set("DD", W(r.DruhDokladu, 4));
  set("CD", W(static_cast<std::uint32_t>(r.PoslDoklad), 5));
  set("ZEDNE", r.ZeDne);
  set("PLATOD", W(static_cast<std::uint32_t>(r.PlatiOd), 6));
  set("PLATDO", W(static_cast<std::uint32_t>(r.PlatiDo), 6));
  set("ZAO", BookTotalRoundingText(r.Zao));
  set("JAKZAO", BookDirectionText(r.JakZao));
  set("ZAODPH", BookVatRoundingText(r.JakZaoDPH));
  set("FC", r.JakaFaCastka == 1 ? "bez DPH" : "včetně DPH"_w);
  // Three band-kind sets, with the prefixes DPH, DPHN and DPHV, give DPH0 to DPH5, DPHN0 to DPHN5
  // and DPHV0 to DPHV5.
  Kinds(set, "DPH", r.DPH);
  Kinds(set, "DPHN", r.DPH_Naklad);
  Kinds(set, "DPHV", r.DPH_Vynosy);
  OffBalance(set, r.POD);
}

void InvoiceItemAcronyms(const void* record, const tAcronymSetter& set) {
  // `record` must point to a TInvoiceItemRecord.
  const auto& r = *static_cast<const TInvoiceItemRecord*>(record);
  set("FP", W(static_cast<std::uint32_t>(r.CisloFP), 6));
  set("NAZEV", r.Nazev);
  set("POPIS", r.Popis);
  set("MJ", r.MJ);
  set("TVARMJ", PlainNumber(r.TvarMJ));
  set("ME", Domestic(r.Mena));
  set("D", W(r.DPH, 3));
  set("S", TrimStr(VatKindCode(r.PasmoDPH)));
  set("ZAODPH", BookBandName(r.PasmoDPH));
  set("CENABEZDPH", Amount(r.CenaBez));
  set("CENAVCDPH", Amount(r.CenaS));
  Account(set, "SU", "AE", "STRE", r.Zuctuj);
  set("POZN", r.Pozn);
  set("ZAK", r.Zakazka);
  set("PDP", r.PDP_KodZbozi);
  set("PDP_MJ", r.PDP_MjZbozi);
  set("PDP_KoefMJ", FormatAmount(14, 4, r.PDP_KoefMj));
}

void ReceivedBookAcronyms(const void* record, const tAcronymSetter& set) {
  // `record` must point to a TReceivedInvoiceBookRecord. Its field names are in capitals, unlike
  // those of the issued book.
  const auto& r = *static_cast<const TReceivedInvoiceBookRecord*>(record);
  set("KFD", W(r.CISLO, 4));
  set("NAZEV", r.NAZEV);
  set("DRUHFA", TrimRightStr(BookTypeName(r.TYP)) + " " + TrimRightStr(ReceivedBookKindName(r.DRUH)));
  set("PN", YesNoText(r.PREDPLN_NAKLADY));
  Account(set, "DS", "DA", "DSTR", r.DODAVATELE);
  Account(set, "NS", "NA", "NSTR", r.NAKLADY);
  Account(set, "SN", "AN", "STRN", r.ZAO_NAKLAD);
  Account(set, "VS", "VA", "VSTR", r.ZAO_VYNOSY);
  // As with issued books, the first off-balance account prints both as PS, PA and PSTR and as
  // POD0S, POD0A and POD0STR.
  Account(set, "PS", "PA", "PSTR", r.POD[0].Ucet);
  set("DD", W(r.DRUH_DOKLADU, 4));
  set("CD", W(static_cast<std::uint32_t>(r.POSL_DOKLAD), 5));
  set("ZEDNE", r.ZE_DNE);
  set("PLATOD", W(static_cast<std::uint32_t>(r.PLATI_OD), 6));
  set("PLATDO", W(static_cast<std::uint32_t>(r.PLATI_DO), 6));
  set("P", PlainNumber(r.IMPL_PASMO_DPH));
  set("S", W(r.SPLATNOST, 2));
  set("D", PlainNumber(r.DRUH));
  set("T", PlainNumber(r.TYP));
  set("SPL", YesNoText(r.SPLATKOVY_KALENDAR));
  set("ID", W(r.DD_UhradZaloh, 4));
  set("IM", Domestic(r.ImplicitniMena));
  set("IKS", r.IMPLICITNI_KS);
  Kinds(set, "DPH", r.DPH);
  OffBalance(set, r.POD);
}

void LiquidationItemAcronyms(const void* record, const tAcronymSetter& set) {
  // `record` must point to a TReceivedInvoiceItemRecord. The liquidation item prints a subset of
  // the invoice item's acronyms.
  const auto& r = *static_cast<const TReceivedInvoiceItemRecord*>(record);
  set("LP", W(static_cast<std::uint32_t>(r.CISLO_LP), 6));
  set("NAZEV", r.NAZEV);
  set("POPIS", r.POPIS);
  set("ME", Domestic(r.MENA));
  set("D", W(r.DPH, 3));
  set("S", TrimStr(VatKindCode(r.PASMO)));
  Account(set, "SU", "AE", "STRE", r.ZUCTUJ);
  set("POZN", r.POZN);
  set("ZAK", r.ZAKAZKA);
}

}  // namespace

// ---- texts

Str BookTotalRoundingText(std::int32_t code) {
  switch (code) {
    case 0:
      return "na koruny";
    case 1:
      return "na desetníky"_w;
    case 2:
      return "na haléře"_w;
    case 50:
      return "na padesátníky"_w;
    default:
      return "???";
  }
}

Str BookDirectionText(std::uint8_t direction) {
  switch (direction) {
    case 0:
      return "nahoru";
    case 1:
      return "matematicky";
    case 2:
      return "dolu";
    default:
      return "???";
  }
}

Str BookVatRoundingText(std::uint8_t code) {
  switch (code) {
    case 1:
      return "na desetníky nahoru"_w;
    case 2:
      return "na haléře"_w;
    default:
      return "???";
  }
}

Str DeskVatRoundingText(std::uint16_t code) {
  switch (code) {
    case 1:
      return "na desetníky"_w;
    case 2:
      return "na haléře"_w;
    default:
      return "???";
  }
}

Str DeskDocRoundingText(std::uint8_t code, std::uint8_t direction) {
  Str text;
  switch (code) {
    case 0:
      text = "na celé koruny"_w;
      break;
    case 1:
      text = "na desetníky"_w;
      break;
    case 2:
      text = "na haléře"_w;
      break;
    case 50:
      text = "na padesátníky"_w;
      break;
    default:
      text = "???";
      break;
  }
  switch (direction) {
    case 0:
      return text + " nahoru";
    case 1:
      return text + " matematicky";
    case 2:
      return text + " dolů"_w;
    default:
      return text + " ???";
  }
}

// Bands 0 and 5 or more print only their short name. For bands 1 to 4, the trimmed VAT kind code
// goes in front, so band 2 prints VatKindCode(2), a blank, then BookBandName(2).
Str DeskBandText(std::uint8_t band) {
  if (band == 0 || band >= 5) return BookBandName(band);
  return TrimStr(VatKindCode(band)) + " " + BookBandName(band);
}

// ---- the members

const tCodeListPrintDef kCashDeskPrint{.FormType = 41,
                                       .FileCode = "POKL",
                                       .RecordSize = sizeof(TCashDeskRecord),
                                       .FileType = &typeid(tFilePOKL),
                                       .OpenOwnFile = OpenOwn<tFilePOKL>,
                                       .EmptyMessage = "Číselník pokladen je prázdný."_w,
                                       .SetAcronyms = CashDeskAcronyms};
// Of the seven definitions, only the cash cases, the payment purposes and the liquidation items
// set EscBreaksWait.
const tCodeListPrintDef kCashCasePrint{.FormType = 42,
                                       .FileCode = "POPr",
                                       .RecordSize = sizeof(TCashCaseRecord),
                                       .FileType = &typeid(tFilePOPr),
                                       .OpenOwnFile = OpenOwn<tFilePOPr>,
                                       .EscBreaksWait = true,
                                       .EmptyMessage = "Číselník pokladních případů je prázdný."_w,
                                       .SetAcronyms = CashCaseAcronyms};
const tCodeListPrintDef kPaymentPurposePrint{.FormType = 59,
                                             .FileCode = "PCUP",
                                             .RecordSize = sizeof(TPaymentPurposeRecord),
                                             .FileType = &typeid(tFilePCUP),
                                             .OpenOwnFile = OpenOwn<tFilePCUP>,
                                             .EscBreaksWait = true,
                                             .EmptyMessage = "Číselník účelů plateb je prázdný."_w,
                                             .SetAcronyms = PaymentPurposeAcronyms};
const tCodeListPrintDef kIssuedBookPrint{.FormType = 43,
                                         .FileCode = "FKFV",
                                         .RecordSize = sizeof(TIssuedInvoiceBookRecord),
                                         .FileType = &typeid(tFileFKFV),
                                         .OpenOwnFile = OpenOwn<tFileFKFV>,
                                         .EmptyMessage = "Číselník KFV je prázdný."_w,
                                         .SetAcronyms = IssuedBookAcronyms};
const tCodeListPrintDef kInvoiceItemPrint{.FormType = 44,
                                          .FileCode = "FCFP",
                                          .RecordSize = sizeof(TInvoiceItemRecord),
                                          .FileType = &typeid(tFileFCFP),
                                          .OpenOwnFile = OpenOwn<tFileFCFP>,
                                          .EmptyMessage = "Číselník fakturačních položek je prázdný."_w,
                                          .SetAcronyms = InvoiceItemAcronyms};
const tCodeListPrintDef kReceivedBookPrint{.FormType = 45,
                                           .FileCode = "LKFD",
                                           .RecordSize = sizeof(TReceivedInvoiceBookRecord),
                                           .FileType = &typeid(tFileLKFD),
                                           .OpenOwnFile = OpenOwn<tFileLKFD>,
                                           .EmptyMessage = "Číselník KFD je prázdný."_w,
                                           .SetAcronyms = ReceivedBookAcronyms};
const tCodeListPrintDef kLiquidationItemPrint{.FormType = 46,
                                              .FileCode = "LCFP",
                                              .RecordSize = sizeof(TReceivedInvoiceItemRecord),
                                              .FileType = &typeid(tFileLCFP),
                                              .OpenOwnFile = OpenOwn<tFileLCFP>,
                                              .EscBreaksWait = true,
                                              .EmptyMessage = "Číselník fakturačních položek je prázdný."_w,
                                              .SetAcronyms = LiquidationItemAcronyms};

namespace {
// These tables are what the print functions below search. A definition missing from its group's
// table is never reached by them.
const tCodeListPrintDef* const kCashDeskMembers[] = {&kCashDeskPrint, &kCashCasePrint, &kPaymentPurposePrint};
const tCodeListPrintDef* const kIssuedMembers[] = {&kIssuedBookPrint, &kInvoiceItemPrint};
const tCodeListPrintDef* const kReceivedMembers[] = {&kReceivedBookPrint, &kLiquidationItemPrint};
}  // namespace

// Each span views a static array, so it stays valid for the whole run.
std::span<const tCodeListPrintDef* const> CashDeskPrintMembers() { return kCashDeskMembers; }
std::span<const tCodeListPrintDef* const> IssuedInvoicePrintMembers() { return kIssuedMembers; }
std::span<const tCodeListPrintDef* const> ReceivedInvoicePrintMembers() { return kReceivedMembers; }

void PrintCashDeskCodeList(const tCodeListPrintContext& context, std::string_view caption,
                           const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                           std::vector<Str>* scriptLines, const tFormListEntry& entry) {
  // The whole cash-desk table goes to PrintCodeListByFormType, together with the context, the form
  // lines, the acronym collection and the script lines.
  PrintCodeListByFormType(kCashDeskMembers, context, caption, formLines, acronyms, scriptLines, entry);
}

void PrintIssuedInvoiceCodeList(const tCodeListPrintContext& context, std::string_view caption,
                                const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                                std::vector<Str>* scriptLines, const tFormListEntry& entry) {
  PrintCodeListByFormType(kIssuedMembers, context, caption, formLines, acronyms, scriptLines, entry);
}

void PrintReceivedInvoiceCodeList(const tCodeListPrintContext& context, std::string_view caption,
                                  const std::vector<Str>& formLines, tAcronymCollection* acronyms,
                                  std::vector<Str>* scriptLines, const tFormListEntry& entry) {
  PrintCodeListByFormType(kReceivedMembers, context, caption, formLines, acronyms, scriptLines, entry);
}

bool PrintCashDeskListWithForm(tSoubor* file, std::uint16_t sortIndex) {
  // Form type 41 is the FormType of the group's first member, kCashDeskPrint. The last argument
  // here is 0.
  return PrintCodeListWithForm(kCashDeskMembers, file, sortIndex, " Formulář pro opis číselníku pokladen "_w,
                               41, 0);
}

bool PrintIssuedBookListWithForm(tSoubor* file, std::uint16_t sortIndex) {
  // Form type 43 matches kIssuedBookPrint. Unlike the other two groups, this call passes 2 as its
  // last argument.
  return PrintCodeListWithForm(kIssuedMembers, file, sortIndex, " Formulář pro opis číselníku KFV "_w, 43, 2);
}

bool PrintReceivedBookListWithForm(tSoubor* file, std::uint16_t sortIndex) {
  // Form type 45 matches kReceivedBookPrint, and the last argument is 0, as for the cash desks.
  return PrintCodeListWithForm(kReceivedMembers, file, sortIndex, " Formulář pro opis číselníku KFD "_w, 45,
                               0);
}

}  // namespace qir
