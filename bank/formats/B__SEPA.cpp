#include "bank/formats/B__SEPA.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <random>

#include "bank/formats/BankParams.h"
#include "bank/formats/Writer_internal.h"
#include "base/CodePage.h"
#include "base/Dates.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "codelists/a_FiBank.h"
#include "partners/a_FiMaAd.h"
#include "ui/BankAccount.h"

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

// Every windows-1250 byte as UTF-8 element content: control characters
// dropped, the XML specials as entities; the name table takes the accents
// off first.
struct tXmlTable {
  std::array<std::string, 256> As;
  std::array<bool, 256> Same{};  // the byte stands for itself
};
struct tXmlTables {
  tXmlTable Text;
  tXmlTable Name;
};

const tXmlTables& Xml() {
  static const tXmlTables tables = [] {
    tXmlTables t;
    std::array<char, 256> plain{};
    for (int b = 0; b < 256; ++b) plain[static_cast<std::size_t>(b)] = static_cast<char>(b);
    ConvertCodePage(plain, 4);
    for (int b = 32; b < 256; ++b) {
      const auto i = static_cast<std::size_t>(b);
      t.Text.As[i] = EncodeUtf8Html(std::string(1, static_cast<char>(b))).str();
      t.Name.As[i] = EncodeUtf8Html(std::string(1, plain[i])).str();
    }
    for (tXmlTable* table : {&t.Text, &t.Name})
      for (std::size_t i = 0; i < 256; ++i)
        table->Same[i] = table->As[i].size() == 1 && table->As[i][0] == static_cast<char>(i);
    return t;
  }();
  return tables;
}

// The runs of bytes that stand for themselves go in at once.
void AppendAs(std::string& out, std::string_view text, const tXmlTable& table) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const char* run = p;
    while (p != end && table.Same[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p != end) out += table.As[static_cast<unsigned char>(*p++)];
  }
}
void AppendText(std::string& out, std::string_view text) { AppendAs(out, text, Xml().Text); }
void AppendName(std::string& out, std::string_view text) { AppendAs(out, text, Xml().Name); }

// A stored text without its control characters and outer blanks: what the
// file would carry of it.
std::string Clean(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) clean += c;
  return TrimStr(clean).str();
}
// Clean for a text of at most 255 characters (every field of a record): a
// view of the text itself when it holds no control character, else of
// `room`.
std::string_view CleanView(std::string_view text, std::string& room) {
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 32; };
  if (std::none_of(text.begin(), text.end(), control)) return TrimView(text);
  room.clear();
  for (char c : text)
    if (!control(c)) room += c;
  return TrimView(room);
}
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The remainder by 97 of the digits of a text whose letters count as 10 to 35.
int Mod97(std::string_view s, int r = 0) {
  for (char c : s) r = Digit(c) ? (r * 10 + (c - '0')) % 97 : (r * 100 + (c - 'A' + 10)) % 97;
  return r;
}
// IBAN: two letters, two digits, 1 to 30 letters or digits, and the check
// digits right (the first four characters moved to the end, mod 97 is 1).
bool IsIban(std::string_view s) {
  if (s.size() < 5 || s.size() > 34 || !Upper(s[0]) || !Upper(s[1]) || !Digit(s[2]) || !Digit(s[3]))
    return false;
  for (char c : s.substr(4))
    if (!Upper(c) && !Digit(c)) return false;
  return Mod97(s.substr(0, 4), Mod97(s.substr(4))) == 1;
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

// Without control characters and blanks, upper case; in `room`.
std::string_view IbanIn(std::string_view stored, std::string& room) {
  room.clear();
  for (char c : stored)
    if (static_cast<unsigned char>(c) > 32) room += UpperAscii(c);
  return room;
}
std::string Iban(std::string_view stored) {
  std::string room;
  return std::string(IbanIn(stored, room));
}
// Upper case; shorter than 11 padded with "X" when padded is asked for; in
// `room`.
std::string_view BicIn(std::string_view stored, bool padded, std::string& room) {
  std::string clean;
  const std::string_view text = CleanView(stored, clean);
  room.clear();
  for (char c : text) room += UpperAscii(c);
  if (padded && !room.empty() && room.size() < 11) room.append(11 - room.size(), 'X');
  return room;
}
std::string Bic(std::string_view stored, bool padded) {
  std::string room;
  return std::string(BicIn(stored, padded, room));
}
// The IBAN of a domestic account: CZ, the check digits, the bank code and
// the 16 digits of prefix and number.
std::string CzechIban(std::string_view bank4, std::string_view digits16) {
  const std::string bban = std::string(bank4) + std::string(digits16);
  const int check = 98 - Mod97(bban + "123500");  // "CZ00" moved behind the account
  return "CZ" + std::string(1, static_cast<char>('0' + check / 10)) + static_cast<char>('0' + check % 10) + bban;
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

// Whole hellers as HellersText writes them.
void AppendHellers(std::string& out, std::int64_t hellers) {
  std::uint64_t h = static_cast<std::uint64_t>(hellers);
  if (hellers < 0) {
    out += '-';
    h = 0 - h;
  }
  char digits[24];
  char* p = digits + sizeof digits;
  *--p = static_cast<char>('0' + h % 10);
  *--p = static_cast<char>('0' + h / 10 % 10);
  *--p = '.';
  h /= 100;
  do *--p = static_cast<char>('0' + h % 10);
  while ((h /= 10) != 0);
  out.append(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

// Drawn once per program run.
std::mt19937& Random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

// The payment blocks' ids: eight random digits each, distinct within a file
// without remembering the ones given (a step prime to 10^8 from a random
// start walks through all of them before one comes again).
class tBlockIds {
 public:
  tBlockIds() {
    next_ = Random()() % kRange;
    do step_ = Random()() % kRange;
    while (step_ % 2 == 0 || step_ % 5 == 0);
  }
  void Append(std::string& out) {
    char id[8];
    std::uint64_t n = next_;
    for (int i = 7; i >= 0; --i, n /= 10) id[i] = static_cast<char>('0' + n % 10);
    out.append(id, sizeof id);
    next_ = (next_ + step_) % kRange;
  }

 private:
  static constexpr std::uint64_t kRange = 100000000;
  std::uint64_t next_ = 0;
  std::uint64_t step_ = 1;
};

class tSepaWriter {
 public:
  tSepaWriter(tPain pain, tOrderFrame& frame, TPaymentOrderLinesFile& lines, std::string_view bankCode)
      : pain_(pain), frame_(frame), lines_(lines), cutInstrId_(bankCode.substr(0, 4) == "0300") {}

  // The group header: the number of lines and their total as the orders'
  // records give them, the first line's debtor as the initiating party.
  bool Head(const tOrderOutputValues& values) {
    std::int64_t count = 0;
    TPaymentOrderValueRec rec{};
    for (int i = 0; i < frame_.OrderCount(); ++i) {
      const std::string_view key = frame_.OrderKey(i);
      std::int32_t recNo = 0;
      if (!lines_.FindKey(1, recNo, key) || !lines_.GetRec(recNo, &rec))
        return frame_.Fail("CHYBA - Nelze najít příkaz."_w, "Volejte distributora programu."_w);
      std::int64_t hellers = 0;
      if (!ReadHellers(Part(rec, kTotal), hellers))
        return frame_.Fail(Cat({"Nesprávná částka ["_w, Part(rec, kTotal), "]."}), "Funkce končí."_w);
      total_ += hellers;
      const std::string_view same = key.substr(0, 7);
      Str next;
      bool first = true;
      while (lines_.NextKey(1, recNo, next) && next.view().substr(0, 7) == same) {
        if (first && i == 0) {
          lines_.GetRec(recNo, &rec);
          const tDebtor* debtor = Debtor(rec);
          if (!debtor) return false;
          initiator_ = debtor->Name;
        }
        first = false;
        ++count;
      }
    }
    count_ = count;
    if (count == 0) return frame_.Fail("Soubor SEPA by neobsahoval jedinou platbu."_w, "Funkce končí."_w);

    // The message identification: the file's name without directory and extension.
    std::string_view name = values.FileName.view();
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    const std::string msgId = Clean(name.substr(0, 35));
    if (msgId.empty())
      return frame_.Fail(Cat({"Jméno výstupního souboru ["_w, PlainText(values.FileName), "] nemá před příponou jediný znak."_w}),
                         "Funkce končí."_w);

    const bool v2 = pain_ == tPain::V02;
    std::string& o = block_;
    o.clear();
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    if (v2) {
      o += "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02\"\r\nxmlns:xsi=\"";
      o += kXsi;
      o += "\"\r\nxsi:schemaLocation=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.02 pain.001.001.02.xsd\">\r\n";
      o += "  <pain.001.001.02>\r\n";
    } else {
      o += "<Document xmlns:xsi=\"";
      o += kXsi;
      o += "\" xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\">\r\n";
      o += "  <CstmrCdtTrfInitn>\r\n";
    }
    o += "    <GrpHdr>\r\n      <MsgId>";
    AppendName(o, msgId);
    o += "</MsgId>\r\n      <CreDtTm>";
    o += UtcStamp();
    o += "</CreDtTm>\r\n      <NbOfTxs>";
    o += std::to_string(count);
    o += "</NbOfTxs>\r\n      <CtrlSum>";
    o += HellersText(total_);
    o += "</CtrlSum>\r\n";
    if (v2) o += "      <Grpg>MIXD</Grpg>\r\n";
    o += "      <InitgPty>\r\n        <Nm>";
    o += initiator_;
    o += "</Nm>\r\n      </InitgPty>\r\n    </GrpHdr>\r\n";
    return frame_.WriteText(0, o);
  }

  // One payment block per line of the order, written as it is made.
  bool Order(const tOrder& order) {
    for (const TPaymentOrderValueRec& item : order.Lines)
      if (!Line(item) || !frame_.WriteText(0, block_)) return false;
    return true;
  }

  bool Close() {
    // The head promised what the blocks must add up to.
    if (written_ != count_ || sum_ != total_)
      return frame_.Fail("Počet nebo součet plateb souboru SEPA nesouhlasí s příkazy."_w, "Funkce končí."_w);
    return frame_.WriteText(0, pain_ == tPain::V02 ? "  </pain.001.001.02>\r\n</Document>\r\n"
                                                   : "  </CstmrCdtTrfInitn>\r\n</Document>\r\n") &&
           frame_.Finish();
  }

 private:
  // The debtor of a payment block as it is written: its name, and the
  // account and bank elements.
  struct tDebtor {
    std::string Name;
    std::string Block;
  };

  bool Stop(const TPaymentOrderValueRec& item, std::string_view why) {
    return frame_.FailLine(item, why);
  }

  // The debtor is the own account the line is paid from: the own address
  // of the line names the firm, and its IBAN and BIC must be those of that
  // account and its bank. An own address without IBAN takes the account's
  // own IBAN, one without BIC the bank's from the list of banks.
  const tDebtor* Debtor(const TPaymentOrderValueRec& item) {
    const TPaymentOrderRec& b = item.B;
    // Lines paid from the account and address of the line before them.
    if (last_.Debtor && b.KOD_BANKY_ODB == last_.Bank && b.BS_ODB.view() == last_.Account &&
        b.MATCH_CODE_ODB.view() == last_.Code)
      return last_.Debtor;
    const tDebtor* debtor = FindDebtor(item);
    if (debtor) {
      last_.Bank = b.KOD_BANKY_ODB;
      last_.Account = b.BS_ODB.view();
      last_.Code = b.MATCH_CODE_ODB.view();
    }
    return last_.Debtor = debtor;
  }

  const tDebtor* FindDebtor(const TPaymentOrderValueRec& item) {
    const TPaymentOrderRec& b = item.B;
    ShortStr<16> digits;
    NormalizeAccountNumber(b.BS_ODB, digits);
    const std::string bank = WordToStrZ(b.KOD_BANKY_ODB, 4).str();
    const std::string code = Clean(b.MATCH_CODE_ODB);
    const std::string key = Cat({digits, "/", bank, "/", code});
    const auto known = debtors_.find(key);
    if (known != debtors_.end()) return &known->second;

    const std::string account = Cat({Clean(b.BS_ODB), "/", bank});
    const auto fail = [&](std::string_view why) -> const tDebtor* {
      frame_.Fail(Cat({"Vlastní adresa ["_w, code, "] "_w, why, "."}), "Funkce končí."_w);
      return nullptr;
    };
    if (b.KOD_BANKY_ODB > 9999 || digits.view().substr(6) == "0000000000") {
      Stop(item, Cat({"nesprávné číslo vlastního účtu ["_w, account, "]"}));
      return nullptr;
    }
    TOwnAddressRecord own{};
    if (!GetOwnAddress(b.MATCH_CODE_ODB, own)) return fail("nebyla nalezena"_w);
    const std::string name = Clean(own.NAZ_FIRM[0]);
    if (name.empty()) return fail("nemá vyplněný název"_w);

    const std::string accountIban = CzechIban(bank, digits);
    std::string iban = Iban(own.IBAN);
    if (iban.empty()) iban = accountIban;
    if (!IsIban(iban)) return fail(Cat({"nemá správný IBAN ["_w, Clean(own.IBAN), "]"}));
    if (iban != accountIban)
      return fail(Cat({"má IBAN ["_w, Clean(own.IBAN), "] jiného účtu, než je vlastní účet příkazu "_w, account}));

    TBankRecord listed{};
    const std::string bankBic = GetBank(b.KOD_BANKY_ODB, listed) ? Bic(listed.SWIFT, false) : std::string();
    std::string bic = Bic(own.SWIFT, false);
    if (bic.empty()) bic = bankBic;
    if (bic.empty()) return fail("nemá vyplněný kód SWIFT (BIC)"_w);
    if (!IsBic(bic)) return fail(Cat({"nemá správný kód SWIFT (BIC) ["_w, Clean(own.SWIFT), "]"}));
    if (IsBic(bankBic) && bic.substr(0, 8) != bankBic.substr(0, 8))
      return fail(Cat({"má kód SWIFT (BIC) ["_w, bic, "] jiné banky, než je banka "_w, bank,
                       " vlastního účtu příkazu "_w, account}));
    if (pain_ == tPain::V03 && bic.size() < 11) bic.append(11 - bic.size(), 'X');

    tDebtor d;
    AppendName(d.Name, name);
    d.Block = Cat({"        <Dbtr>\r\n          <Nm>", d.Name,
                   "</Nm>\r\n        </Dbtr>\r\n        <DbtrAcct>\r\n          <Id>\r\n            <IBAN>", iban,
                   "</IBAN>\r\n          </Id>\r\n        </DbtrAcct>\r\n        <DbtrAgt>\r\n          "
                   "<FinInstnId>\r\n            <BIC>",
                   bic, "</BIC>\r\n          </FinInstnId>\r\n        </DbtrAgt>\r\n"});
    return &debtors_.emplace(key, std::move(d)).first->second;
  }

  bool Line(const TPaymentOrderValueRec& item) {
    const TPaymentOrderRec& b = item.B;
    const std::string_view currency = TrimView(b.MENA);
    if (currency.size() != 3 || UpperAscii(currency[0]) != 'E' || UpperAscii(currency[1]) != 'U' ||
        UpperAscii(currency[2]) != 'R')
      return Stop(item, Cat({"převod SEPA lze zadat jen v EUR, platba je v měně "_w,
                             currency.empty() ? std::string("CZK") : Clean(b.MENA)}));
    std::int64_t amount = 0;
    if (!ReadHellers(Part(item, kAmount), amount) || amount < 1)
      return Stop(item, Cat({"nesprávná částka "_w, Clean(Part(item, kAmount))}));
    // Each block carries its line's own due date; the lines of an order
    // mostly share one, checked and converted once.
    const std::string_view due = b.DATUM_SPLATNOSTI.view();
    if (room_.DueIso.empty() || due != room_.Due) {
      if (!IsDueDate(due)) return frame_.FailDueDate(item);
      room_.Due = due;
      room_.DueIso = DateToIso(due).view();
    }
    const std::string_view payee = CleanView(b.NAZ_FIRM1_DOD, room_.Payee);
    if (payee.empty()) return Stop(item, "chybí název příjemce"_w);
    const std::string_view iban = IbanIn(b.IBAN, room_.Iban);
    if (!IsIban(iban)) return Stop(item, Cat({"nesprávný IBAN příjemce ["_w, Clean(b.IBAN), "]"}));
    const std::string_view bic = BicIn(b.SWIFT, true, room_.Bic);
    if (!IsBic(bic)) return Stop(item, Cat({"nesprávný kód SWIFT (BIC) příjemce ["_w, Clean(b.SWIFT), "]"}));
    std::string& country = room_.Country;
    country.clear();
    for (char c : CleanView(b.ISO_KOD_DOD, room_.Text)) country += UpperAscii(c);
    if (!country.empty() && (country.size() != 2 || !Upper(country[0]) || !Upper(country[1])))
      return Stop(item, Cat({"nesprávný kód státu příjemce ["_w, Clean(b.ISO_KOD_DOD), "]"}));
    const tDebtor* debtor = Debtor(item);
    if (!debtor) return false;
    ++written_;
    sum_ += amount;

    const bool v2 = pain_ == tPain::V02;
    std::string& o = block_;
    o.clear();
    o += "    <PmtInf>\r\n        <PmtInfId>";
    ids_.Append(o);
    o += "</PmtInfId>\r\n        <PmtMtd>TRF</PmtMtd>\r\n";
    if (v2) o += "        <PmtTpInf>\r\n          <SvcLvl>\r\n            <Cd>SEPA</Cd>\r\n          </SvcLvl>\r\n        </PmtTpInf>\r\n";
    o += "        <ReqdExctnDt>";
    o += room_.DueIso;
    o += "</ReqdExctnDt>\r\n";
    o += debtor->Block;
    o += "        <CdtTrfTxInf>\r\n          <PmtId>\r\n";
    if (!v2) {
      o += "            <InstrId>";
      AppendName(o, cutInstrId_ ? payee.substr(0, 16) : payee);
      o += "</InstrId>\r\n";
    }
    o += "            <EndToEndId>";
    const std::string_view reference = CleanView(b.CISLO_FA, room_.Text);
    if (reference.empty())
      o += "NOTPROVIDED";
    else
      AppendText(o, reference);
    o += "</EndToEndId>\r\n          </PmtId>\r\n";
    if (!v2) o += "          <PmtTpInf>\r\n            <SvcLvl>\r\n              <Cd>SEPA</Cd>\r\n            </SvcLvl>\r\n          </PmtTpInf>\r\n";
    o += "          <Amt>\r\n            <InstdAmt Ccy=\"EUR\">";
    AppendHellers(o, amount);
    o += "</InstdAmt>\r\n          </Amt>\r\n          <CdtrAgt>\r\n            <FinInstnId>\r\n              <BIC>";
    o += bic;
    o += "</BIC>\r\n            </FinInstnId>\r\n          </CdtrAgt>\r\n          <Cdtr>\r\n            <Nm>";
    AppendName(o, payee);
    o += "</Nm>\r\n";
    if (!v2) {
      constexpr std::string_view kAddressOpen = "            <PstlAdr>\r\n";
      const std::size_t at = o.size();
      o += kAddressOpen;
      const auto element = [this, &o](std::string_view tag, std::string_view stored) {
        const std::string_view clean = CleanView(stored, room_.Text);
        if (clean.empty()) return;
        Append(o, {"              <", tag, ">"});
        AppendText(o, clean);
        Append(o, {"</", tag, ">\r\n"});
      };
      element("StrtNm", b.ADR_FIRM_DOD);
      element("PstCd", b.PSC_FIRM_DOD);
      element("TwnNm", b.MESTO_FIRM_DOD);
      if (!country.empty()) Append(o, {"              <Ctry>", country, "</Ctry>\r\n"});
      if (o.size() == at + kAddressOpen.size())
        o.resize(at);  // no address element: no address
      else
        o += "            </PstlAdr>\r\n";
    }
    o += "          </Cdtr>\r\n          <CdtrAcct>\r\n            <Id>\r\n              <IBAN>";
    o += iban;
    o += "</IBAN>\r\n            </Id>\r\n          </CdtrAcct>\r\n          <RmtInf>\r\n            <Ustrd>VS/";
    AppendText(o, TrimView(b.CISLO_FA));
    if (!b.SPEC_SYM_DOD.empty()) {
      o += "/SS/";
      AppendText(o, TrimView(b.SPEC_SYM_DOD));
    }
    if (!b.KONST_S.empty()) {
      o += "/KS/";
      AppendText(o, TrimView(b.KONST_S));
    }
    o += "</Ustrd>\r\n          </RmtInf>\r\n        </CdtTrfTxInf>\r\n    </PmtInf>\r\n";
    return true;
  }

  const tPain pain_;
  tOrderFrame& frame_;
  TPaymentOrderLinesFile& lines_;
  const bool cutInstrId_;
  std::map<std::string, tDebtor, std::less<>> debtors_;
  tBlockIds ids_;
  std::string initiator_;
  std::string block_;  // the text of the block being written, its room kept
  // The debtor of the last line and what it was found by.
  struct {
    const tDebtor* Debtor = nullptr;
    std::uint16_t Bank = 0;
    std::string Account, Code;
  } last_;
  // The prepared texts of the line being written, their room kept; the
  // last due date seen, and its ISO form.
  struct {
    std::string Payee, Iban, Bic, Country, Text;
    std::string Due, DueIso;
  } room_;
  std::int64_t count_ = 0, written_ = 0;
  std::int64_t total_ = 0, sum_ = 0;  // hellers: of the orders' records, of the blocks
};

bool WriteSepa(tPain pain, const tCollection& selected, TPaymentOrderLinesFile& lines,
               const TBankParamBlock& params, str10& created, std::string_view bankCode) {
  tOrderFrame frame(selected, lines, created);
  frame.FileKind = "SEPA";
  if (!frame.ReadLocation(params, kUnitSepa) || !frame.Open(kUnitSepa)) return false;
  tSepaWriter writer(pain, frame, lines, bankCode);
  if (!writer.Head(frame.Values())) return false;
  tOrder order;
  for (int i = 0; i < frame.OrderCount(); ++i)
    if (!frame.ReadOrder(i, order) || !writer.Order(order)) return false;
  return writer.Close();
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
