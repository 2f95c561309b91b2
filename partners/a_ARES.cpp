/*
 * Looks up a company in the public company register by IČO and fills a TAresCompanyRecord.
 * LookUpAresByIco checks the switch and the IČO, then shows a wait window while AskRegister writes
 * a request file and fetches the answer into it. It then erases the file and reads the answer's
 * first line with ReadAresAnswer. ReadAresAnswer pulls each field out by substring search through
 * TextValue and NumberValue, and WrapCompanyName spreads the name over four lines of 30
 * characters. LookUpAresForUnreliablePayer runs the same request with no window and no message.
 */
#include "partners/a_ARES.h"

#include <algorithm>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "partners/Network.h"
#include "partners/RegisterFiles.h"
#include "partners/SearchWait.h"
#include "records/Paths.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"

namespace qir {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// found tells a missing key from a key with an empty value; ReadAresAnswer relies on it to put the
// town in place of a missing street and to add a house letter.
struct tValue {
  bool found = false;
  Str text;
};

// Takes the text after "key":" up to the next quotation mark, at most Str::capacity() bytes;
// decoded chooses DecodeUtf8Html over the raw bytes. A key with no closing quotation mark gives
// found with empty text.
tValue TextValue(std::string_view answer, std::string_view key, bool decoded) {
  const std::string pattern = "\"" + std::string(key) + "\":\"";
  const std::size_t at = answer.find(pattern);
  if (at == std::string_view::npos) return {};
  tValue v;
  v.found = true;
  const std::size_t start = at + pattern.size();
  const std::size_t end = answer.find('"', start);
  if (end == std::string_view::npos) return v;
  const std::string_view raw = answer.substr(start, std::min<std::size_t>(end - start, Str::capacity()));
  v.text = decoded ? DecodeUtf8Html(raw) : Str(raw);
  return v;
}

// Takes the digits right after "key": and stops at the first non-digit or at capacity. So
// "psc":11000, gives "11000", while a quoted or null value gives found with empty text.
tValue NumberValue(std::string_view answer, std::string_view key) {
  const std::string pattern = "\"" + std::string(key) + "\":";
  const std::size_t at = answer.find(pattern);
  if (at == std::string_view::npos) return {};
  tValue v;
  v.found = true;
  std::size_t p = at + pattern.size();
  while (p < answer.size() && IsDigit(answer[p]) && v.text.size() < Str::capacity()) v.text.push_back(answer[p++]);
  return v;
}

// The request and the answer's first line; the file is left for the caller
// to erase.
struct tRegisterAnswer {
  bool Reached = false;
  bool NotFound = false;  // the register's own answer that it knows no such subject
  std::string Text;
  Str Reason;
  Str File;
};

// The URL is the register's base URL joined with the subject path, with the IČO appended directly.
tRegisterAnswer AskRegister(std::string_view ico) {
  tRegisterAnswer result;
  const std::string url = JoinUrl(ReadNetSettings().CompanyRegisterUrl, kAresSubjectPath) + std::string(ico);
  const Str file = CreateRequestFile("ICO-" + Str(ico), ".json", url);
  // Without a request file, Reached stays false and File stays empty, so the caller reports Reason
  // and has nothing to erase.
  if (file.empty()) {
    result.Reason = "Soubor pro dotaz nelze v pracovním adresáři založit."_w;
    return result;
  }
  result.Reached = FetchUrlIntoFile(file);
  const tNetResult& net = LastNetResult();
  // NotFound is set only for a 404 whose error body contains NENALEZENO. Any other failure leaves
  // it false, which lets the caller tell an unknown subject from an unreachable register.
  result.NotFound = !result.Reached && net.HttpStatus == 404 && net.ErrorBody.find("NENALEZENO") != std::string::npos;
  result.Reason = net.Reason;
  // The first line is read even after a failure, so Text may hold something other than a company
  // document, or nothing.
  result.Text = registers::ReadFirstLine(file);
  result.File = file;
  return result;
}

}  // namespace

// Worked example for "12345679": 1·8+2·7+3·6+4·5+5·4+6·3+7·2 = 112, and 112 % 11 = 2, so the
// eighth digit must be 11 − 2 = 9, which it is. Remainder 0 requires 1 and remainder 1 requires 0,
// because 11 and 10 are not single digits.
bool CheckIcoModulo11(std::string_view ico) {
  const std::string_view t = TrimView(ico);
  for (const std::string_view special : {"111", "222", "333", "444", "00000111", "00000222", "00000333", "00000444"})
    if (t == special) return true;
  if (t.size() != 8 || !std::all_of(t.begin(), t.end(), IsDigit)) return false;
  static constexpr int kWeights[7] = {8, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  for (int i = 0; i < 7; ++i) sum += (t[static_cast<std::size_t>(i)] - '0') * kWeights[i];
  const int r = sum % 11;
  if (r == 0) return t[7] == '1';
  if (r == 1) return t[7] == '0';
  return t[7] - '0' == 11 - r;
}

void WrapCompanyName(std::string_view name, str30 (&lines)[4]) {
  for (str30& line : lines) line.clear();
  constexpr std::size_t kWidth = 30;
  std::string rest(name);
  std::size_t current = 0;
  while (true) {
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    const std::size_t blank = rest.find(' ');
    std::string word = rest.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    if (word.empty()) return;  // also two blanks in a row

    if (!lines[current].empty()) {
      if (lines[current].size() < kWidth) lines[current].push_back(' ');
      if (lines[current].size() + word.size() <= kWidth) {
        lines[current].append(word);
        continue;
      }
      // There is no fifth line, so wrapping ends here and any later words are dropped.
      if (current == 3) {
        lines[current].append(word);  // cut to the line's 30
        return;
      }
      ++current;
    }
    // An empty line takes the first 30 characters; the rest of a longer
    // word goes on to the next line.
    while (true) {
      lines[current] = word.substr(0, kWidth);
      if (word.size() <= kWidth) break;
      word.erase(0, kWidth);
      // Past the fourth line, the rest of the word and every later word are dropped.
      if (++current > 3) return;
    }
  }
}

bool ReadAresAnswer(std::string_view answer, TAresCompanyRecord& rec) {
  // The answer must contain the exact text {"ico":" somewhere; anything else fails here and leaves
  // rec as it was.
  if (answer.find("{\"ico\":\"") == std::string_view::npos) return false;
  const tValue name = TextValue(answer, "obchodniJmeno", true);
  WrapCompanyName(name.text, rec.Nazev);
  rec.StatKod = TextValue(answer, "kodStatu", true).text;
  rec.StatNazev = TextValue(answer, "nazevStatu", true).text;
  const Str town = TextValue(answer, "nazevObce", true).text;
  rec.Mesto = town;
  const tValue street = TextValue(answer, "nazevUlice", true);
  // If nazevUlice is missing (found false), the town goes into Ulice; if it is present but empty,
  // Ulice stays empty before the house numbers are added.
  rec.Ulice = street.found ? street.text : town;
  // House numbers build on Ulice: street "Dlouhá", cisloDomovni 12, cisloOrientacni 5 and letter
  // "a" give "Dlouhá 12/5a".
  if (const tValue v = NumberValue(answer, "cisloDomovni"); v.found && !v.text.empty())
    rec.Ulice = rec.Ulice + " " + v.text;
  if (const tValue v = NumberValue(answer, "cisloOrientacni"); v.found && !v.text.empty())
    rec.Ulice = rec.Ulice + "/" + v.text;
  if (const tValue v = TextValue(answer, "cisloOrientacniPismeno", true); v.found) rec.Ulice = rec.Ulice + v.text;
  const tValue psc = NumberValue(answer, "psc");
  // Only a five-digit code is split after its third digit; a code of any other length is kept as
  // read.
  rec.PSC = psc.text.size() == 5 ? psc.text.view().substr(0, 3) + Str(" ") + psc.text.view().substr(3) : psc.text;
  rec.DIC = TextValue(answer, "dic", false).text;
  return true;
}

bool LookUpAresByIco(std::string_view ico, TAresCompanyRecord& rec) {
  // rec is reset first, so every return leaves either only the IČO or freshly read data.
  rec = TAresCompanyRecord{};
  rec.ICO = ico.substr(0, std::min<std::size_t>(ico.size(), 10));
  if (ConfigSwitches.AresCompanyDataOff) {
    ShowInfoMessage(MessageLines({"předplnění evidenčních údajů organizace z Obchodního rejstříku ARES"_w,
                                  "podle IČO"_w, "", "je ve Vaší konfiguraci zakázáno"_w}));
    return false;
  }
  const Str trimmed = TrimStr(rec.ICO);
  if (trimmed.empty()) {
    ShowErrorMessage(MessageLines({"K vyhledání údajů v OBCHODNÍM REJSTŘÍKU \"ARES\" je nutné znát IČO."_w, "",
                                   "Zadejte, prosím."_w}));
    return false;
  }
  if (!CheckIcoModulo11(trimmed)) {
    ShowErrorMessage(MessageLines(
        {"Zadané IČO : "_w + trimmed + " nesedí na modulo 11."_w, "", "Zkontrolujte správnost zadání."_w}));
    return false;
  }

  tRegisterAnswer answer;
  {
    tSearchWait wait(true,
                     MessageLines({"Čekejte, prosím, hledám údaje v"_w,
                                   "REJSTŘÍKU EKONOMICKÝCH SUBJEKTŮ \"ARES\"."_w, "", "IČO "_w + trimmed}),
                     TBmp_QIR::Glyph(BmpStore().BitBtn[103]));
    answer = AskRegister(trimmed);
  }
  // The answer file is erased before the outcome is judged; at user level 3 the user is asked
  // first.
  if (!answer.File.empty()) registers::EraseAnswerFile(answer.File);
  // An unknown subject passes on to ReadAresAnswer. Whenever the text is no company document, the
  // not-found message is shown, and true is returned either way.
  if (!answer.Reached && !answer.NotFound) {
    ShowErrorMessage(MessageLines({"Rejstřík ekonomických subjektů \"ARES\" se nepodařilo zastihnout."_w, "",
                                   "Důvod: "_w + answer.Reason}));
    return false;
  }
  if (!ReadAresAnswer(answer.Text, rec)) ShowErrorMessage("Pro ICO "_w + trimmed + " nebyl nalezen žádný záznam."_w);
  return true;
}

bool LookUpAresForUnreliablePayer(std::string_view ico, TAresCompanyRecord& rec) {
  rec = TAresCompanyRecord{};
  rec.ICO = ico.substr(0, std::min<std::size_t>(ico.size(), 10));
  const Str trimmed = TrimStr(rec.ICO);
  if (trimmed.empty() || !CheckIcoModulo11(trimmed)) return false;
  // No wait window and no question here: the file is erased directly. An unreachable register or
  // an unreadable answer still returns true, with rec holding only the IČO.
  const tRegisterAnswer answer = AskRegister(trimmed);
  EraseFile(answer.File);
  ReadAresAnswer(answer.Text, rec);
  return true;
}

QPixmap GetAresGlyph() { return TBmp_QIR::Glyph(BmpStore().ARESbmp); }

}  // namespace qir
