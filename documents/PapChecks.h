// The PAP checks of an accounting line: before a document is saved, each
// line is compared with the PAP settings of its account in the chart of
// accounts, the PAP row of the account's statistical analytics and the
// transaction-code list. There are two rule sets, chosen by the working
// period: one up to December 2014 and one from January 2015.
//
// The check never changes the line. Each finding goes to a decision window:
// "~O~pravit" refuses the line (back to the document), "~I~gnorovat" drops
// the finding, "~N~ekontrolovat" lets the line pass and sets the caller's
// skip flag, which switches the check off for the rest of the save.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Str.h"

namespace qir {

struct TAcctDocLineRec;

// The line as the check sees it.
struct TPapCheckLine {
  std::uint16_t SU = 0;
  std::uint16_t AE = 0;
  std::int32_t STREDISKO = 0;
  str10 ZAKAZKA;
  double MA_DATI = 0;
  double DAL = 0;
  double ZAKLAD_MD = 0;
  double ZAKLAD_DAL = 0;
  str15 VS1;
  str30 POZNAMKA;
  std::uint16_t TYP_DPH = 0;
  str3 MENA;
  double KURZ = 0;
  double MNOZSTVI = 0;
  std::uint16_t Opening = 0;  // kPapOpeningDocument for a document of month 00
  str10 PARTNER;
  str10 PARTNER2;
  str3 KOD;
  str20 PDP_VYK;
  ShortStr<60> Note;
};

inline constexpr std::uint16_t kPapOpeningDocument = 0xFFFF;

// Fills the check line from a document line; the note stays when it is not
// empty, every other field not taken from the line is cleared. The caller
// sets Opening afterwards.
void BuildPapCheckLine(const TAcctDocLineRec& line, TPapCheckLine& check);

// The check of the working period's rule set: true when the line may be
// saved. "~N~ekontrolovat" sets skip.
bool CheckPapLine(std::int32_t lineNumber, const TPapCheckLine& check, bool& skip);
bool CheckPapLineUntil2014(std::int32_t lineNumber, const TPapCheckLine& check, bool& skip);
bool CheckPapLineFrom2015(std::int32_t lineNumber, const TPapCheckLine& check, bool& skip);

// A Czech company identification number: 8 digits whose last is the
// modulo-11 check digit of the first 7; "111" to "444" and "00000111" to
// "00000444" are valid as they stand.
bool IsValidIco(std::string_view s);

// The decision window of a finding: 1 "~O~pravit", 2 "~I~gnorovat",
// 3 "~N~ekontrolovat", 0 Esc. Installs another (nullptr: the blocking
// decision window) and returns the previous one.
using tPapDecision = std::function<int(std::string_view text)>;
tPapDecision SetPapDecision(tPapDecision decide);

}  // namespace qir
