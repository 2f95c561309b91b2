/*
 * Registers the code lists that can be printed through forms. Each tCodeListPrintDef gives a form
 * type, file code, record size and file type. It also says how the file is opened: a shared
 * open/close pair or a file object of its own. Its acronym function publishes one record's fields
 * under the names a form uses. PrintCodeListForm and PrintExtAddressesWithForm run a
 * TCodeListFormFile over kMembers, calling Done after a successful Init. InstallCodeListForms
 * makes PrintCodeListForm the code-list form choice.
 */
#include "partners/CodeListForms.h"

#include <memory>
#include <string>

#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/Vat.h"
#include "codelists/CodeListPrint.h"
#include "codelists/a_FiDrDo.h"
#include "codelists/a_FiKurz.h"
#include "codelists/a_FiMena.h"
#include "codelists/a_FiRozv.h"
#include "codelists/a_FiStre.h"
#include "codelists/a_FiZaka.h"
#include "codelists/a_Fi_DPH.h"
#include "partners/a_FiMaAd.h"
#include "records/AddressRecs.h"
#include "records/CodeListRecords.h"
#include "records/Paths.h"
#include "reports/a_ExAAkr.h"

namespace qir {
namespace {

// The value is cast to 16 bits before formatting, so anything larger wraps.
Str W(std::uint32_t value, int width) { return WordToStrZ(static_cast<std::uint16_t>(value), width); }
Str CurrencyOrNational(std::string_view code) {
  // A code that is not foreign, an empty one included, prints as the national currency code.
  return IsForeignCurrency(code) ? Str(code) : Str(NationalCurrencyCode);
}

// ---- opening

template <bool (*Open)(), auto File>
tSoubor* Shared() {
  // Opens the shared file and returns its object, or nullptr when opening fails.
  return Open() ? File() : nullptr;
}

// A file object of its own: open mode 2, wait mode 2 (Esc breaks the wait).
template <const tCodeListDef& Def>
std::unique_ptr<tSoubor> OwnFile(bool escBreaks) {
  // Without escBreaks the wait mode is 0 rather than 2.
  return OpenCodeListFile(Def, 2, escBreaks ? 2 : 0);
}

// Only a chart-of-accounts file object is accepted as the file to print.
bool ChartAccepts(tSoubor* file) { return dynamic_cast<TChartOfAccountsFile*>(file) != nullptr; }
bool OwnAddressAccepts(tSoubor* file) {
  // Either an address work file with the own-address prefix or the own-address file itself is
  // accepted.
  return IsAddressWorkFile(file, kOwnAddressWorkPrefix) || dynamic_cast<TOwnAddressFile*>(file) != nullptr;
}

// ---- the members' acronyms

void ChartAcronyms(const void* record, const tAcronymSetter& set) {
  // The record must be the member's record type; RecordSize in the definition is the size of that
  // type.
  const auto& r = *static_cast<const tVetaRozvrh*>(record);
  set("SE", W(r.SE, 3));
  set("AE", W(r.AE, 3));
  set("NAZEV", r.NAZ_UCT);
  set("CIZINAZEV", r.CIZI_NAZEV_UCTU);
  set("POVAHA", GetAccountNatureText(r.AKT_PAS));
  set("M", CurrencyOrNational(r.MENA));
  set("SALDO", ByteToStrZ(r.SALDO ? 1 : 0, 1));
}

void CostCentreAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& r = *static_cast<const TCostCentreRecord*>(record);
  set("STRE", LongToStrZ(r.STRED, 5));
  set("NAZEV", r.NAZ_STRED);
  set("POPIS", r.POPIS);
}

void OrderAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& r = *static_cast<const TOrderRecord*>(record);
  set("ZAKAZKA", r.ZAKAZKA);
  set("NAZEV", r.NAZEV_ZAKAZKY);
  set("POPIS", r.POPIS);
}

void DocumentKindAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& r = *static_cast<const TDocumentKindRecord*>(record);
  set("DD", W(r.CIS_DR_DOKL, 4));
  set("NAZEV", r.POPIS_DR_DOKL);
  set("VSTUP", GetModuleName(r.DRUH_VSTUPU));
  set("NAPOCET", r.NAPOCET == 0 ? "v rámci roku"_w : "v rámci měsíce"_w);
}

void VatKindAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& r = *static_cast<const TVatKindRecord*>(record);
  set("D", W(r.DRUH_ZDPL, 3));
  set("NAZEV", r.NAZEV_ZDPL);
  set("S", VatKindCode(r.PASMO_DPH));
  set("PASMO", r.PASMO_DPH < kVatBandCount ? VatBandNames[r.PASMO_DPH] : std::string_view());
  set("SE", W(r.SE_DPH, 3));
  set("AE", W(r.AE_DPH, 3));
  set("ZAKLAD", r.ZAKLAD_DPH ? "základ DPH =účetnictví"_w : "základ DPH<>účetnictví"_w);
  set("F", FormatVatKindNumber(r.RADEK_FORM));
  set("RADEK_FORM", LongToStr(r.RADEK_FORM, 1));
}

void RateAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& r = *static_cast<const TExchangeRateRecord*>(record);
  set("ME", r.Mena);
  set("ZEME", r.Zeme);
  set("ZEDNE", AlignStr(r.ZeDne, 10, ' ', 1));
  set("MNOZ", FormatAmount(6, 0, r.Mnozstvi));
  set("DEVIZY", FormatAmount(10, 6, r.DEVIZY));
  set("VALUTY", FormatAmount(10, 6, r.VALUTY));
}

void OwnAddressAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& r = *static_cast<const TOwnAddressRecord*>(record);
  set("CISLO", r.MATCH_CODE);
  set("POVAHA", r.FIN_URAD ? "FINURAD" : "ADRESA");
  set("ICO", r.ICO);
  set("DIC", r.DIC_FIRM);
  // The three name lines become NAZFIRM1 to NAZFIRM3.
  for (int i = 0; i < 3; ++i) set("NAZFIRM" + LongToStr(i + 1, 1), r.NAZ_FIRM[i]);
  set("ADRESA", r.ADR_FIRM);
  set("MESTO", r.MESTO_FIRM);
  set("PSC", r.PSC_FIRM);
  set("STAT", r.STAT_FIRM);
  set("SEU", r.STAT_ZKRATKA);
  set("K", r.KRAJ);
  set("BS", r.BS);
  set("IBAN", r.IBAN);
  set("SWIFT", r.SWIFT);
  set("NAZBANKY", r.NAZ_UST);
  set("NAZPOBOC", r.NAZ_POBOC);
  set("SPECSYM", r.SPEC_SYM);
  set("KB", W(r.ZVL_DISP, 4));
  // The six notes become POZN1 to POZN6.
  for (int i = 0; i < 6; ++i) set("POZN" + LongToStr(i + 1, 1), r.POZN[i]);
  set("ICO_BANKA", r.ICO_BANKA);
  set("SU", W(r.SE_UCTU_BANKA, 3));
  set("AE", W(r.AE_UCTU_BANKA, 3));
  set("SUKC", W(r.SE_UCTU_BANKA_KC, 3));
  set("AEKC", W(r.AE_UCTU_BANKA_KC, 3));
  set("DD", W(r.DRUH_DOK_UCTU_BANKA, 4));
  set("VM", CurrencyOrNational(r.MENA));
  set("POCZUST", FormatAmount(16, 2, r.POCATECNI_STAV_UCTU));
  set("OBCH_REJ1", r.OBCH_REJ1);
  set("OBCH_REJ2", r.OBCH_REJ2);
  // Each of the five mail entries gives a KOMUn/EMAILn pair, n from 1 to 5.
  for (int i = 0; i < 5; ++i) {
    set("KOMU" + LongToStr(i + 1, 1), r.E_MAIL[i].KOMU);
    set("EMAIL" + LongToStr(i + 1, 1), r.E_MAIL[i].ADRESA);
  }
  set("WWW", r.WWW);
}

}  // namespace

// ---- the members

const tCodeListPrintDef kChartPrint{.FormType = 31,
                                    .FileCode = "Roz",
                                    .RecordSize = sizeof(tVetaRozvrh),
                                    .FileType = &typeid(TChartOfAccountsFile),
                                    .EmptyMessage = "Účetní rozvrh je prázdný."_w,
                                    .SetAcronyms = ChartAcronyms,
                                    .OpenShared = Shared<OpenChartOfAccounts, ChartOfAccountsFile>,
                                    .CloseShared = CloseChartOfAccounts,
                                    .AcceptsFile = ChartAccepts};
// Cost centres, VAT kinds and orders use the generic code-list file type and open through a shared
// file.
const tCodeListPrintDef kCostCentrePrint{.FormType = 32,
                                         .FileCode = "Stre",
                                         .RecordSize = sizeof(TCostCentreRecord),
                                         .FileType = &typeid(tCodeListFile),
                                         .EmptyMessage = "Číselník středisek je prázdný."_w,
                                         .SetAcronyms = CostCentreAcronyms,
                                         .OpenShared = Shared<OpenCostCentreFile, CostCentreFile>,
                                         .CloseShared = CloseCostCentreFile};
const tCodeListPrintDef kDocumentKindPrint{.FormType = 33,
                                           .FileCode = "DrDo",
                                           .RecordSize = sizeof(TDocumentKindRecord),
                                           .FileType = &typeid(TDocumentKindFile),
                                           .EmptyMessage = "Číselník druhů dokladu je prázdný."_w,
                                           .SetAcronyms = DocumentKindAcronyms,
                                           .OpenShared = Shared<OpenDocumentKindFile, DocumentKindFile>,
                                           .CloseShared = CloseDocumentKindFile};
const tCodeListPrintDef kVatKindPrint{.FormType = 34,
                                      .FileCode = "DPH_",
                                      .RecordSize = sizeof(TVatKindRecord),
                                      .FileType = &typeid(tCodeListFile),
                                      .EmptyMessage = "Číselník druhů zdanitelného plnění je prázdný."_w,
                                      .SetAcronyms = VatKindAcronyms,
                                      .OpenShared = Shared<OpenVatKindFile, VatKindFile>,
                                      .CloseShared = CloseVatKindFile};
const tCodeListPrintDef kOrderPrint{.FormType = 35,
                                    .FileCode = "Zaka",
                                    .RecordSize = sizeof(TOrderRecord),
                                    .FileType = &typeid(tCodeListFile),
                                    .EmptyMessage = "Číselník zakázek je prázdný."_w,
                                    .SetAcronyms = OrderAcronyms,
                                    .OpenShared = Shared<OpenOrderFile, OrderFile>,
                                    .CloseShared = CloseOrderFile};
// The own-address list opens a file of its own, and Esc may break its wait.
const tCodeListPrintDef kOwnAddressPrint{.FormType = 37,
                                         .FileCode = "VLAD",
                                         .RecordSize = sizeof(TOwnAddressRecord),
                                         .FileType = &typeid(TOwnAddressFile),
                                         .OpenOwnFile = OwnFile<kOwnAddressList>,
                                         .EscBreaksWait = true,
                                         .EmptyMessage = "Číselník vlastních adres (fin.úřadů) je prázdný."_w,
                                         .SetAcronyms = OwnAddressAcronyms,
                                         .AcceptsFile = OwnAddressAccepts,
                                         .FirstIndexOnly = true,
                                         .KeepSwitchExact = true};
// The rate list opens a file of its own and has no AcceptsFile check.
const tCodeListPrintDef kRatePrint{.FormType = 38,
                                   .FileCode = "KURZ",
                                   .RecordSize = sizeof(TExchangeRateRecord),
                                   .FileType = &typeid(tCodeListFile),
                                   .OpenOwnFile = OwnFile<kExchangeRateList>,
                                   .EscBreaksWait = true,
                                   .EmptyMessage = "Číselník kurzový lístek je prázdný."_w,
                                   .SetAcronyms = RateAcronyms};

namespace {
// These nine members are what the form file can offer, in this order.
const tCodeListPrintDef* const kMembers[] = {&kChartPrint,      &kCostCentrePrint, &kDocumentKindPrint,
                                             &kVatKindPrint,    &kOrderPrint,      &kExtAddressPrint,
                                             &kOwnAddressPrint, &kRatePrint,       &kExtAddressColumnsPrint};
}  // namespace

std::span<const tCodeListPrintDef* const> CodeListPrintMembers() { return kMembers; }

// Returns 0 for a form type none of the members has, before any file is touched. It also returns 0
// when Init fails, and 1 only when a form was printed.
int PrintCodeListForm(const tFormRequest& request) {
  bool known = false;
  for (const tCodeListPrintDef* m : kMembers) known = known || m->FormType == request.FormType;
  if (!known) return 0;
  TCodeListFormFile forms(kMembers);
  if (!forms.Init(request.File, nullptr, nullptr, nullptr)) return 0;
  forms.SortIndex = request.SortOrder;
  const bool printed =
      forms.ChooseForm(request.Title, static_cast<std::uint8_t>(request.FormType), "", request.Kind);
  forms.Done();
  return printed ? 1 : 0;
}

// Form type 36 is chosen first. A chosen form without a Windows form name is printed here with the
// caller's filters and progress bar, and true is returned. Otherwise the Windows form name, empty
// when nothing was chosen, goes back in templateName and false is returned.
bool PrintExtAddressesWithForm(tSoubor* file, std::uint16_t sortIndex, const tCodeListFilters& filters,
                               TProgressBarPanel* progressBar, Str& templateName) {
  templateName.clear();
  TCodeListFormFile forms(kMembers);
  if (!forms.Init(file, nullptr, nullptr, nullptr)) return false;
  Str name;
  forms.GetFormTitle(" Vyberte formulář pro opis externí adresy"_w, 36, name, 0);
  const bool form = !name.empty() && forms.WindowsFormName.empty();
  if (form) {
    forms.ProgressBar = progressBar;
    forms.SortIndex = sortIndex;
    forms.ValidityFilter = filters.ValidityFilter;
    forms.NotesOnlyFilter = filters.NotesOnlyFilter;
    forms.NatureFilter = filters.NatureFilter;
    forms.TypeFilter = filters.TypeFilter;
    forms.OpenNamedForm(name, 36, 0, " Vyberte formulář pro opis externí adresy "_w, "");
  } else {
    templateName = forms.WindowsFormName;
  }
  forms.Done();
  return form;
}

// From here on the code-list form choice goes through PrintCodeListForm.
void InstallCodeListForms() { SetCodeListFormChoice(PrintCodeListForm); }

}  // namespace qir
