/*
 * Writes selected payment orders as lines with ";" between the columns, in a domestic or a foreign
 * layout. WriteErb runs the shared order frame: it reads the location through kUnitErb, then the
 * organisation name, then writes for each order its column-name line and one record line per order
 * line. Domestic and Foreign each build a record from the order header and one line, joined by
 * tColumns.
 */
#include "bank/formats/B__ERB.h"

#include <string>

#include "bank/formats/BankParams.h"
#include "bank/formats/ForeignPayments_internal.h"
#include "base/Numbers.h"
#include "base/Text.h"

namespace qir {
namespace {

using namespace orders;

constexpr tOrderUnit kUnitErb{
    tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true, &kOrderDialogVolks, 1, 4};

constexpr std::string_view kDomesticNames =
    "DueDate;PaymentAmount;PaymentPriority;ClientPaymentDescription;CreditAccountPrefixNumber;"
    "CreditAccountNumber;CreditAccountBankCodeNumber;RecipientAccountName;ConstantSymbol;VariableSymbol;"
    "SpecificSymbol;MessageForRecipient";
constexpr std::string_view kForeignNames =
    "Description;DebitAccountNumber;CreditAccountNumber;CreditCountry;RecipientSWIFTCode;"
    "RecipientAccountName;"
    "RecipientNameAndAddress;RecipientBankNameAndAddress;PaymentAmount;PaymentCurrency;PaymentDueDate;"
    "MessageForRecipient;MessageForPayerBank;Fees";

// The columns of one line, each value kept inside its column.
class tColumns {
 public:
  // Joins with ';' and turns ';' inside a value into '_' and bytes below 32 into blanks, so a
  // value can neither add a column nor break the line: "a;b" becomes "a_b".
  tColumns& operator<<(std::string_view value) {
    if (!first_) line_ += ';';
    first_ = false;
    for (char c : value) line_ += c == ';' ? '_' : static_cast<unsigned char>(c) < 32 ? ' ' : c;
    return *this;
  }
  const std::string& Line() const { return line_; }

 private:
  std::string line_;
  bool first_ = true;
};

// dd.mm.yyyy of the order's due date (yyyy/mm/dd in its Hodnota).
std::string DueDate(const TPaymentOrderValueRec& head) {
  // Reorders ten characters from position 30, so yyyy/mm/dd becomes dd.mm.yyyy; a shorter text
  // comes back unchanged.
  const std::string_view d = Part(head, {30, 10});
  if (d.size() < 10) return std::string(d);
  return Cat({d.substr(8, 2), ".", d.substr(5, 2), ".", d.substr(0, 4)});
}

// Two decimals, leading zeros removed: 1500.00, .50.
std::string Amount(double value, int width) {
  return std::string(TrimLeftChar(RealToStrZ(width, 2, value), '0').view());
}

// Padded to width, without accents.
std::string Fixed(std::string_view text, std::size_t width) {
  std::string field;
  Put(field, NoAccents(text), width);
  return field;
}

std::string Domestic(std::string_view org, const TPaymentOrderValueRec& head,
                     const TPaymentOrderValueRec& rec) {
  const TPaymentOrderRec& b = rec.B;
  const std::string payee = Account16(Part(rec, kAccount));
  const Str konst = TrimStr(b.KONST_S);
  const Str spec = TrimStr(b.SPEC_SYM_DOD);
  tColumns c;
  // Priority is always "0", and the organisation name fills both the description and the message.
  // The account's first six characters are the prefix and the rest the number, and an empty
  // constant or specific symbol becomes "0".
  c << DueDate(head) << Amount(b.UHRADA, 13) << "0" << org << std::string_view(payee).substr(0, 6)
    << std::string_view(payee).substr(6) << Part(rec, kBankCode) << b.NAZ_FIRM1_DOD
    << (konst.empty() ? std::string_view("0") : konst.view()) << TrimStr(Part(rec, kVarSym))
    << (spec.empty() ? std::string_view("0") : spec.view()) << org;
  return c.Line();
}

std::string Foreign(std::string_view org, const TPaymentOrderValueRec& head,
                    const TPaymentOrderValueRec& rec) {
  const TPaymentOrderRec& b = rec.B;
  const Str iban = RemoveSpaces(b.IBAN);
  // The IBAN without spaces, cut to 34, or the domestic account when there is no IBAN.
  const std::string credit =
      iban.empty() ? Account16(Part(rec, kAccount)) : std::string(iban.view().substr(0, 34));
  const std::string name =
      Cat({Fixed(b.NAZ_FIRM1_DOD, 35), Fixed(b.NAZ_FIRM2_DOD, 35), Fixed(b.ADR_FIRM_DOD, 35),
           Fixed(b.PSC_FIRM_DOD, 10), Fixed(b.MESTO_FIRM_DOD, 25)});
  std::string bank;
  for (const auto& line : b.ADRESA_BANKY) bank += Fixed(line, 35);
  std::string message;
  Put(message, Cat({"INVOICE NUMBER ", TrimStr(Part(rec, kVarSym))}), 35);
  // MessageForRecipient is 140 wide: the invoice line padded to 35, plus 105 blanks.
  message.append(105, ' ');
  tColumns c;
  // The empty value is RecipientAccountName and the 140 blanks are MessageForPayerBank; the name
  // column is 35+35+35+10+25 = 140 wide, the bank column 35 per address line.
  c << org << TrimLeftChar(Account16(Part(head, kAccount)), '0') << TrimStr(credit) << Fixed(b.ISO_KOD_DOD, 2)
    << TrimStr(b.SWIFT.view().substr(0, 11)) << "" << name << bank << Amount(b.UHRADA_CIZI_MENA, 19)
    << PadRight(b.MENA, 3) << DueDate(head) << message << std::string(140, ' ')
    << ChargeCodeShaOurBen(b.UHRADA_VYLOH);
  return c.Line();
}

using tRecordLine = std::string (*)(std::string_view org, const TPaymentOrderValueRec& head,
                                    const TPaymentOrderValueRec& rec);

bool WriteErb(const tCollection& selected, TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
              str10& created, std::string_view names, tRecordLine record) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitErb)) return false;
  Str org;
  // When the organisation name cannot be read it stays empty, whereas a failed location read or
  // open stops the write.
  if (!GetBankParam(params, kParamOrgName, 1, 30, false, org, 30)) org.clear();
  if (!frame.Open(kUnitErb)) return false;
  tOrder order;
  for (int i = 0; i < frame.OrderCount(); ++i) {
    if (!frame.ReadOrder(i, order)) return false;
    // Each order gets its own column-name line, so a file of several orders repeats it.
    if (!frame.WriteLineAs(names, "Chyba při zápisu hlavičky do souboru"_w)) return false;
    for (const TPaymentOrderValueRec& line : order.Lines)
      if (!frame.WriteLine(record(org, order.Header, line))) return false;
  }
  // Reached only when every order was read and written; any earlier failure returns false without
  // calling Finish.
  return frame.Finish();
}

}  // namespace

bool WritePaymentOrdersCsvErb1(const tCollection& selected, TPaymentOrderHeadersFile&,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteErb(selected, lines, params, created, kDomesticNames, Domestic);
}

bool WritePaymentOrdersCsvErb2(const tCollection& selected, TPaymentOrderHeadersFile&,
                               TPaymentOrderLinesFile& lines, const TBankParamBlock& params, str10& created) {
  return WriteErb(selected, lines, params, created, kForeignNames, Foreign);
}

}  // namespace qir
