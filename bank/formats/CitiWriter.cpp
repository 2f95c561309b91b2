// The two order writers of bank 2600 on the writer frame.
#include <cstdio>

#include "bank/formats/BankParams.h"
#include "bank/formats/Citi.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/Writer_internal.h"
#include "base/CodePage.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

using namespace orders;

// Name 0 is the payment file and name 1 the collection file, the same order in which the files are
// created.
void Citi2Names(tOrderOutputValues& values) {
  values.Names[0] = BuildCiti2FileName(values, false);
  values.Names[1] = BuildCiti2FileName(values, true);
}
void CitiName(tOrderOutputValues& values) { values.FileName = BuildCitiFileName(values); }

constexpr tOrderDialogLayout kDialogCiti2{
    .Cols = 68,
    .Rows = 10,
    .LabelCol = 4,
    .DateLabel = kDateLabelNarrow,
    .NameLabel = "Jména výstupních souborů "_w,
    .NameLabelRow = 6,
    .NameFieldRow = 7,
    .NameVisible = 61,
    .ButtonRow = 9,
    .NameLabelFocusesField = true,
    .FileNumberLabel = "&Pořadové číslo souboru v rámci datumu vytvoření   "_w,
    .TwoNames = true,
    .BuildNames = &Citi2Names,
};
constexpr tOrderDialogLayout kDialogCiti{
    .Cols = 68,
    .Rows = 10,
    .LabelCol = 4,
    .DateLabel = kDateLabelNarrow,
    .NameLabel = "Jméno výstupního souboru :"_w,
    .NameLabelRow = 7,
    .NameFieldRow = 8,
    .NameVisible = 61,
    .ButtonRow = 9,
    .NameLabelFocusesField = true,
    .BuildNames = &CitiName,
};

// The last two numbers are the bounds of the name-part parameter, the same as its catalogue row: 8
// to 8 for the card part, 1 to 2 for the assigned part.
constexpr tOrderUnit kUnitCiti2{tOrderNameOrder::PrefixMonthDay, kParamCardPart, kParamDataFileExt, true,
                                &kDialogCiti2, 8, 8};
constexpr tOrderUnit kUnitCiti{tOrderNameOrder::PrefixMonthDay, kParamDataFilePart2, kParamDataFileExt, true,
                               &kDialogCiti, 1, 2};

// The date digits of the creation date, blanks as "0".
Str DateDigits(std::string_view created) { return ReplaceChar(PadRight(created, 10), ' ', '0'); }

// A count with at least three digits.
std::string Count3(long long n) {
  // At least three digits with zeros in front: 7 gives "007", while 1234 keeps all four digits.
  char text[24];
  std::snprintf(text, sizeof text, "%03lld", n);
  return text;
}

Str Trimmed(std::string_view text) { return TrimStr(PlainText(text)); }

// The payer of the comma-separated files: the firm's name without accents,
// upper case, only the characters the bank accepts.
Str Citi2Payer() {
  // Upper-casing comes before the filter, so lower-case letters survive as capitals; any character
  // outside the set, a comma among them, is dropped.
  const Str name = UpperStr(ConvertCodePageStr(TrimStr(ModuleDataRecord.NazevFirmy), 4));
  return KeepCharsInSet(name, " ()+-./0123456789:?ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// The records written to one file and their sum; Records also numbers each next record.
struct tCsvFileState {
  long long Records = 0;
  std::int64_t Total = 0;  // hellers of the amounts the records carry
};

}  // namespace

Str BuildCiti2FileName(const tOrderOutputValues& dialog, bool collections) {
  // The creation date padded to 10 with blanks as zeros; its day (0-1), month (3-4) and year (6-9)
  // are put in year, month, day order.
  const Str d = DateDigits(dialog.Created);
  const std::string_view v = d.view();
  return Str(ShortStr<255>(Cat({dialog.Path, collections ? "RFD" : "LCY", "-", dialog.NamePart, "-",
                                v.substr(6, 4), v.substr(3, 2), v.substr(0, 2), "-",
                                Count3(dialog.FileNumber), ".", dialog.Extension})));
}

Str BuildCitiFileName(const tOrderOutputValues& dialog) {
  return Str(ShortStr<79>(Cat({dialog.Path, dialog.NamePart, Yymmdd(dialog.Created), ".", dialog.Extension})));
}

bool AskCiti2OutputFiles(tOrderOutputValues& values) { return RunOrderOutputDialog(kDialogCiti2, values); }
bool AskCitiOutputFile(tOrderOutputValues& values) { return RunOrderOutputDialog(kDialogCiti, values); }

bool WriteCiti2PaymentOrders(const tCollection& selected, TPaymentOrderLinesFile& lines,
                             const TBankParamBlock& params, str10& created) {
  tOrderFrame frame(selected, lines, created);
  // The location parameters and the dialog must both succeed before any file is created.
  if (!frame.ReadLocation(params, kUnitCiti2) || !frame.AskValues(kUnitCiti2)) return false;
  const tOrderOutputValues& v = frame.Values();
  // File 0 the payments, file 1 the collections.
  if (!frame.CreateFiles({{v.Names[0], "Výstupní soubor příkazů k úhradě "_w},
                          {v.Names[1], "Výstupní soubor inkasních příkazů "_w}}))
    return false;
  const Str payer = Citi2Payer();
  tCsvFileState files[2];
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    const TPaymentOrderValueRec& head = order.Header;
    // Kind "01" goes to the payment file 0; every other kind goes to the collection file 1.
    const std::size_t k = Part(head, kKind) == "01" ? 0 : 1;
    Str own;
    if (!AccountPart(frame, Part(head, kAccount), true, own)) return false;
    const std::string_view h = head.Hodnota.view();
    // Two two-character slices of the header's value and its four-character year slice, year last;
    // the tag writer takes the same slices with slashes and a two-character year.
    const std::string due = Cat({Part(h, {38, 2}), Part(h, {35, 2}), Part(h, {30, 4})});
    for (const TPaymentOrderValueRec& item : order.Lines) {
      Str prefix, number;
      if (!AccountPart(frame, Part(item, kAccount), false, prefix) ||
          !AccountPart(frame, Part(item, kAccount), true, number))
        return false;
      const Str vs = DigitsOf(TrimLeftChar(TrimStr(Part(item, kVarSym)), '0'));
      std::int64_t amount = 0;
      // The amount in hellers feeds only the closing total; the record itself carries the trimmed
      // amount text.
      if (!ReadHellers(Part(item, kAmount), amount))
        return frame.Fail(Cat({"Nesprávná částka ["_w, Part(item, kAmount), "]."}), "Funkce končí."_w);
      // The sequence number is one above the records written so far, so the first record of each
      // file is "001"; the constant symbol is zero-filled to 4 before its digits are kept.
      const std::string record = PlainText(Cat({
          k == 0 ? "1," : "2,", "\"", Count3(files[k].Records + 1), "\",\"", own, "\",\"\",\"", due, "\",",
          TrimStr(Part(item, kAmount)), ",\"", prefix, "\",\"", number, "\",\"", Part(item, kBankCode), "\",\"",
          DigitsOf(ZeroFill(TrimStr(Part(item, kConstSym)), 4)), "\",\"", vs, "\",\"",
          DigitsOf(Part(item, kSpecSym)), "\",\"", payer, "\""}));
      if (!frame.WriteLineTo(k, record)) return false;
      // The count and total grow only after a successful write, so the closing record matches what
      // the file holds.
      ++files[k].Records;
      files[k].Total += amount;
    }
  }
  for (std::size_t k = 0; k < 2; ++k) {
    if (files[k].Records == 0) {
      frame.Discard(k);
      continue;
    }
    // A file that received nothing is erased; otherwise its closing count is records plus one:
    // three records give "9,"004"," and the total.
    if (!frame.WriteLineTo(k, Cat({"9,\"", Count3(files[k].Records + 1), "\",", HellersText(files[k].Total)})))
      return false;
  }
  return frame.Finish();
}

bool WriteCitiTagPaymentOrders(const tCollection& selected, TPaymentOrderLinesFile& lines,
                               const TBankParamBlock& params, str10& created) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitCiti) || !frame.Open(kUnitCiti)) return false;
  tOrder order;  // its lines' room kept from order to order
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    const TPaymentOrderValueRec& head = order.Header;
    Str own;
    if (!AccountPart(frame, Part(head, kAccount), true, own)) return false;
    const std::string_view h = head.Hodnota.view();
    const std::string due = Cat({Part(h, {38, 2}), "/", Part(h, {35, 2}), "/", Part(h, {32, 2})});
    const bool payment = Part(head, kKind) == "01";
    for (const TPaymentOrderValueRec& item : order.Lines) {
      Str prefix, number;
      if (!AccountPart(frame, Part(item, kAccount), false, prefix) ||
          !AccountPart(frame, Part(item, kAccount), true, number))
        return false;
      const Str vs = TrimLeftChar(Trimmed(Part(item, kVarSym)), '0');
      const Str ss = DigitsOf(Part(item, kSpecSym));
      const Str name = PlainText(UpperNoAccents(item.B.NAZ_FIRM1_DOD).view().substr(0, 20));
      const auto tag = [&](std::string_view t, std::string_view value) {
        // Each tag is a pair of lines, the tag and its value; the chain of || stops at the first
        // failed write and gives false.
        return frame.WriteLine(t) && frame.WriteLine(PlainText(value));
      };
      // Tags 6, 7, 12, 13 and 14 are written only when their value is not empty, while the
      // variable symbol always goes into tag 3; tag 16 is "11" for a payment and "32" otherwise,
      // and "-1" closes the order line's block.
      if (!tag("0", "CZK") || !tag("1", Trimmed(Part(item, kAmount))) || !tag("2", due) || !tag("3", vs) ||
          !tag("4", own) || (!ss.empty() && !tag("6", ss)) || (!vs.empty() && !tag("7", vs)) ||
          !tag("10", Part(item, kBankCode)) || !tag("11", number) || (!prefix.empty() && !tag("12", prefix)) ||
          (!ss.empty() && !tag("13", ss)) || (!vs.empty() && !tag("14", vs)) || !tag("15", name) ||
          !tag("16", payment ? "11" : "32") || !tag("17", ZeroFill(Trimmed(Part(item, kConstSym)), 4)) ||
          !frame.WriteLine("-1"))
        return false;
    }
  }
  return frame.Finish();
}

}  // namespace qir
