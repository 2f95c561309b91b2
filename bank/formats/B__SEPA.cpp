#include "bank/formats/B__SEPA.h"

#include <cmath>
#include <ctime>
#include <map>
#include <random>
#include <unordered_set>

#include "bank/formats/BankParams.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/Writer_internal.h"
#include "base/CodePage.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "partners/a_FiMaAd.h"

namespace qir {
namespace {

using namespace orders;

enum class tPain : std::uint8_t { V02, V03 };

void SepaName(tOrderOutputValues& values) { values.FileName = BuildSepaFileName(values); }

constexpr tOrderDialogLayout kDialogSepa{
    .Cols = 68,
    .Rows = 4,
    .LabelCol = 4,
    .NameLabel = "Jméno výstupního souboru "_w,
    .NameLabelRow = 1,
    .NameFieldRow = 2,
    .NameVisible = 61,
    .ButtonRow = 3,
    .NameLabelFocusesField = true,
    .NoDate = true,
    .Stamped = true,
    .BuildNames = &SepaName,
};
constexpr tOrderUnit kUnitSepa{tOrderNameOrder::PrefixMonthDay, kParamOutputPrefix, kParamOutputExt, true,
                               &kDialogSepa, 4, 4};

constexpr std::string_view kXsi = "http://www.w3.org/2001/XMLSchema-instance";

// ---- the XML text writer

// The stored text without control characters, as UTF-8 element content.
Str Xml(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) clean += c;
  return EncodeUtf8Html(clean);
}
// A name: its accents taken off first.
Str XmlName(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) clean += c;
  return Xml(ConvertCodePageStr(clean, 4));
}

std::string Amount(double value) { return TrimStr(RealToStr(12, 2, value)).str(); }

bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// IBAN: two letters, two digits, 1 to 30 letters or digits.
bool IsIban(std::string_view s) {
  if (s.size() < 5 || s.size() > 34 || !Upper(s[0]) || !Upper(s[1]) || !Digit(s[2]) || !Digit(s[3]))
    return false;
  for (char c : s.substr(4))
    if (!Upper(c) && !Digit(c)) return false;
  return true;
}
// BIC: six letters, a letter or 2-9, a letter but O or a digit, and three
// letters or digits or none.
bool IsBic(std::string_view s) {
  if (s.size() != 8 && s.size() != 11) return false;
  for (int i = 0; i < 6; ++i)
    if (!Upper(s[i])) return false;
  if (!Upper(s[6]) && !(s[6] >= '2' && s[6] <= '9')) return false;
  if ((!Upper(s[7]) && !Digit(s[7])) || s[7] == 'O') return false;
  for (std::size_t i = 8; i < s.size(); ++i)
    if (!Upper(s[i]) && !Digit(s[i])) return false;
  return true;
}

Str Iban(std::string_view stored) { return UpperStr(RemoveChar(TrimStr(stored), ' ')); }
// Upper case; shorter than 11 padded with "X" when padded is asked for.
Str Bic(std::string_view stored, bool padded) {
  Str bic = UpperStr(TrimStr(stored));
  if (padded && !bic.empty() && bic.size() < 11) bic += std::string(11 - bic.size(), 'X');
  return bic;
}

// The due date dd.mm.yyyy as yyyy-mm-dd, or empty when it is none.
std::string IsoDate(std::string_view stored) {
  if (TrimStr(stored).empty()) return {};
  const std::string d(DateToIso(stored).view());
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return {};
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!Digit(d[i])) return {};
  const int month = std::stoi(d.substr(5, 2)), day = std::stoi(d.substr(8, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31 || d.substr(0, 4) == "0000") return {};
  return d;
}

// The clock's local time as UTC, yyyy-mm-ddThh:mm:ssZ.
std::string UtcStamp() {
  const tLocalDateTime t = ClockNow();
  std::tm local{};
  local.tm_year = t.Year - 1900;
  local.tm_mon = t.Month - 1;
  local.tm_mday = t.Day;
  local.tm_hour = t.Hour;
  local.tm_min = t.Minute;
  local.tm_sec = t.Second;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Drawn once per program run.
std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

class tSepaWriter {
 public:
  tSepaWriter(tPain pain, tOrderFrame& frame, std::string_view bankCode)
      : pain_(pain), frame_(frame), cutInstrId_(bankCode.substr(0, 4) == "0300") {}

  bool Order(const tOrder& order) {
    for (const TPaymentOrderValueRec& item : order.Lines)
      if (!Line(item)) return false;
    return true;
  }

  bool Close(const tOrderOutputValues& values) {
    if (count_ == 0) return frame_.Fail("Soubor SEPA by neobsahoval jedinou platbu."_w, "Funkce končí."_w);
    // The message identification: the file's name without directory and extension.
    std::string_view name = values.FileName.view();
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);

    const bool v2 = pain_ == tPain::V02;
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    if (v2)
      head += Cat({"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02\"\r\n", "xmlns:xsi=\"", kXsi,
                   "\"\r\n",
                   "xsi:schemaLocation=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02 pain.001.001.02.xsd\">\r\n"});
    else
      head += Cat({"<Document xmlns:xsi=\"", kXsi, "\" xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\">\r\n"});
    head += v2 ? "  <pain.001.001.02>\r\n" : "  <CstmrCdtTrfInitn>\r\n";
    head += "    <GrpHdr>\r\n";
    head += Cat({"      <MsgId>", XmlName(name.substr(0, 35)), "</MsgId>\r\n"});
    head += Cat({"      <CreDtTm>", UtcStamp(), "</CreDtTm>\r\n"});
    head += Cat({"      <NbOfTxs>", std::to_string(count_), "</NbOfTxs>\r\n"});
    head += Cat({"      <CtrlSum>", Amount(total_), "</CtrlSum>\r\n"});
    if (v2) head += "      <Grpg>MIXD</Grpg>\r\n";
    head += "      <InitgPty>\r\n";
    head += Cat({"        <Nm>", initiator_, "</Nm>\r\n"});
    head += "      </InitgPty>\r\n";
    head += "    </GrpHdr>\r\n";
    body_ += v2 ? "  </pain.001.001.02>\r\n" : "  </CstmrCdtTrfInitn>\r\n";
    body_ += "</Document>";
    return frame_.WriteText(0, head) && frame_.WriteText(0, body_) && frame_.WriteText(0, "\r\n") &&
           frame_.Finish();
  }

 private:
  struct tDebtor {
    Str Name, Iban, Bic;
  };

  bool Stop(const TPaymentOrderValueRec& item, std::string_view why) {
    return frame_.Fail(Cat({"Příkaz č."_w, std::to_string(item.CisloPrikazu), ", řádek č."_w,
                            std::to_string(item.RadekPrikazu), " nelze zapsat do souboru SEPA: "_w, why, "."}),
                       "Funkce končí."_w);
  }

  // The own address of the line, read once per code.
  const tDebtor* Debtor(const TPaymentOrderValueRec& item) {
    const std::string code(TrimStr(item.B.MATCH_CODE_ODB).view());
    const auto known = debtors_.find(code);
    if (known != debtors_.end()) return &known->second;
    TOwnAddressRecord own{};
    const std::string shown = TrimStr(PlainText(item.B.MATCH_CODE_ODB)).str();
    const auto fail = [&](std::string_view why) -> const tDebtor* {
      frame_.Fail(Cat({"Vlastní adresa ["_w, shown, "] "_w, why, "."}), "Funkce končí."_w);
      return nullptr;
    };
    if (!GetOwnAddress(item.B.MATCH_CODE_ODB, own)) return fail("nebyla nalezena"_w);
    tDebtor d{XmlName(own.NAZ_FIRM[0]), Iban(own.IBAN), Bic(own.SWIFT, pain_ == tPain::V03)};
    if (TrimStr(own.NAZ_FIRM[0]).empty()) return fail("nemá vyplněný název"_w);
    if (!IsIban(d.Iban)) return fail(Cat({"nemá správný IBAN ["_w, PlainText(own.IBAN), "]"}));
    if (!IsBic(d.Bic)) return fail(Cat({"nemá správný kód SWIFT (BIC) ["_w, PlainText(own.SWIFT), "]"}));
    d.Iban = Xml(d.Iban);
    d.Bic = Xml(d.Bic);
    return &debtors_.emplace(code, std::move(d)).first->second;
  }

  std::string PmtInfId() {
    for (;;) {
      char id[16];
      std::snprintf(id, sizeof id, "%08u", static_cast<unsigned>(Random()() % 100000000u));
      if (ids_.insert(id).second) return id;
    }
  }

  bool Line(const TPaymentOrderValueRec& item) {
    const TPaymentOrderRec& b = item.B;
    if (UpperStr(TrimStr(b.MENA)) != "EUR")
      return Stop(item, Cat({"převod SEPA lze zadat jen v EUR, platba je v měně "_w,
                             TrimStr(b.MENA).empty() ? std::string_view("CZK") : std::string_view(TrimStr(PlainText(b.MENA)))}));
    const double amount = b.UHRADA_CIZI_MENA;
    if (!(amount >= 0) || amount >= 1e12) return Stop(item, Cat({"nesprávná částka "_w, Amount(amount)}));
    const std::string due = IsoDate(b.DATUM_SPLATNOSTI);
    if (due.empty()) return Stop(item, "chybí datum splatnosti"_w);
    if (TrimStr(b.NAZ_FIRM1_DOD).empty()) return Stop(item, "chybí název příjemce"_w);
    const Str iban = Iban(b.IBAN);
    if (!IsIban(iban)) return Stop(item, Cat({"nesprávný IBAN příjemce ["_w, PlainText(b.IBAN), "]"}));
    const Str bic = Bic(b.SWIFT, true);
    if (!IsBic(bic)) return Stop(item, Cat({"nesprávný kód SWIFT (BIC) příjemce ["_w, PlainText(b.SWIFT), "]"}));
    const Str country = UpperStr(TrimStr(b.ISO_KOD_DOD));
    if (!country.empty() && (country.size() != 2 || !Upper(country[0]) || !Upper(country[1])))
      return Stop(item, Cat({"nesprávný kód státu příjemce ["_w, PlainText(b.ISO_KOD_DOD), "]"}));
    const tDebtor* debtor = Debtor(item);
    if (!debtor) return false;
    if (count_ == 0) initiator_ = debtor->Name;

    const bool v2 = pain_ == tPain::V02;
    std::string& o = body_;
    o += "    <PmtInf>\r\n";
    o += Cat({"        <PmtInfId>", PmtInfId(), "</PmtInfId>\r\n"});
    o += "        <PmtMtd>TRF</PmtMtd>\r\n";
    if (v2) o += "        <PmtTpInf>\r\n          <SvcLvl>\r\n            <Cd>SEPA</Cd>\r\n          </SvcLvl>\r\n        </PmtTpInf>\r\n";
    o += Cat({"        <ReqdExctnDt>", due, "</ReqdExctnDt>\r\n"});
    o += Cat({"        <Dbtr>\r\n          <Nm>", debtor->Name, "</Nm>\r\n        </Dbtr>\r\n"});
    o += Cat({"        <DbtrAcct>\r\n          <Id>\r\n            <IBAN>", debtor->Iban,
              "</IBAN>\r\n          </Id>\r\n        </DbtrAcct>\r\n"});
    o += Cat({"        <DbtrAgt>\r\n          <FinInstnId>\r\n            <BIC>", debtor->Bic,
              "</BIC>\r\n          </FinInstnId>\r\n        </DbtrAgt>\r\n"});
    o += "        <CdtTrfTxInf>\r\n          <PmtId>\r\n";
    const std::string_view payee = b.NAZ_FIRM1_DOD.view();
    if (!v2)
      o += Cat({"            <InstrId>", XmlName(cutInstrId_ ? payee.substr(0, 16) : payee), "</InstrId>\r\n"});
    const bool noRef = TrimStr(b.CISLO_FA).empty();
    o += Cat({"            <EndToEndId>", noRef ? Str("NOTPROVIDED") : Xml(b.CISLO_FA), "</EndToEndId>\r\n"});
    o += "          </PmtId>\r\n";
    if (!v2) o += "          <PmtTpInf>\r\n            <SvcLvl>\r\n              <Cd>SEPA</Cd>\r\n            </SvcLvl>\r\n          </PmtTpInf>\r\n";
    o += Cat({"          <Amt>\r\n            <InstdAmt Ccy=\"EUR\">", Amount(amount),
              "</InstdAmt>\r\n          </Amt>\r\n"});
    o += Cat({"          <CdtrAgt>\r\n            <FinInstnId>\r\n              <BIC>", Xml(bic),
              "</BIC>\r\n            </FinInstnId>\r\n          </CdtrAgt>\r\n"});
    o += Cat({"          <Cdtr>\r\n            <Nm>", XmlName(payee), "</Nm>\r\n"});
    if (!v2) {
      std::string address;
      if (!b.ADR_FIRM_DOD.empty() && !TrimStr(PlainText(b.ADR_FIRM_DOD)).empty())
        address += Cat({"              <StrtNm>", Xml(b.ADR_FIRM_DOD), "</StrtNm>\r\n"});
      if (!b.PSC_FIRM_DOD.empty() && !TrimStr(PlainText(b.PSC_FIRM_DOD)).empty())
        address += Cat({"              <PstCd>", Xml(b.PSC_FIRM_DOD), "</PstCd>\r\n"});
      if (!b.MESTO_FIRM_DOD.empty() && !TrimStr(PlainText(b.MESTO_FIRM_DOD)).empty())
        address += Cat({"              <TwnNm>", Xml(b.MESTO_FIRM_DOD), "</TwnNm>\r\n"});
      if (!country.empty()) address += Cat({"              <Ctry>", country, "</Ctry>\r\n"});
      if (!address.empty()) o += Cat({"            <PstlAdr>\r\n", address, "            </PstlAdr>\r\n"});
    }
    o += "          </Cdtr>\r\n";
    o += Cat({"          <CdtrAcct>\r\n            <Id>\r\n              <IBAN>", Xml(iban),
              "</IBAN>\r\n            </Id>\r\n          </CdtrAcct>\r\n"});
    std::string remittance = Cat({"VS/", TrimStr(b.CISLO_FA)});
    if (!b.SPEC_SYM_DOD.empty()) remittance += Cat({"/SS/", TrimStr(b.SPEC_SYM_DOD)});
    if (!b.KONST_S.empty()) remittance += Cat({"/KS/", TrimStr(b.KONST_S)});
    o += Cat({"          <RmtInf>\r\n            <Ustrd>", Xml(remittance), "</Ustrd>\r\n          </RmtInf>\r\n"});
    o += "        </CdtTrfTxInf>\r\n    </PmtInf>\r\n";
    ++count_;
    total_ += amount;
    RoundReal(total_, 2);
    return true;
  }

  const tPain pain_;
  tOrderFrame& frame_;
  const bool cutInstrId_;
  std::map<std::string, tDebtor> debtors_;
  std::unordered_set<std::string> ids_;
  Str initiator_;
  std::string body_;
  long long count_ = 0;
  double total_ = 0;
};

bool WriteSepa(tPain pain, const tCollection& selected, TPaymentOrderLinesFile& lines,
               const TBankParamBlock& params, str10& created, std::string_view bankCode) {
  tOrderFrame frame(selected, lines, created);
  if (!frame.ReadLocation(params, kUnitSepa) || !frame.Open(kUnitSepa)) return false;
  tSepaWriter writer(pain, frame, bankCode);
  for (int i = 0; i < frame.OrderCount(); ++i) {
    tOrder order;
    if (!frame.ReadOrder(i, order) || !writer.Order(order)) return false;
  }
  return writer.Close(frame.Values());
}

}  // namespace

Str BuildSepaFileName(const tOrderOutputValues& dialog) {
  return Str(ShortStr<79>(Cat({dialog.Path, dialog.Prefix, "_", dialog.Stamp, ".", dialog.Extension})));
}

bool AskSepaOutputFile(tOrderOutputValues& values) { return RunOrderOutputDialog(kDialogSepa, values); }

bool WritePaymentOrdersSepaPain00102(const tCollection& selected, TPaymentOrderHeadersFile&,
                                     TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                     str10& created, std::string_view bankCode) {
  return WriteSepa(tPain::V02, selected, lines, params, created, bankCode);
}

bool WritePaymentOrdersSepaPain00103(const tCollection& selected, TPaymentOrderHeadersFile&,
                                     TPaymentOrderLinesFile& lines, const TBankParamBlock& params,
                                     str10& created, std::string_view bankCode) {
  return WriteSepa(tPain::V03, selected, lines, params, created, bankCode);
}

}  // namespace qir
