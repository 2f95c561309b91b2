// Small pure functions on windows-1250 texts: runs of a character, filling
// and aligning to a width, trimming, upper case, the collation key of every
// index, the filter mask, and appending to plain text files.
//
// Texts are at most 255 bytes; a longer result is cut at 255. Widths and
// counts are clipped to 0..255. Only the space (32) counts as a blank: a tab
// is an ordinary character.
#pragma once

#include <string>
#include <string_view>

#include "base/Cp1250.h"
#include "base/Str.h"

namespace qir {

// Filters (MatchMask) ignore case and diacritics; set by the shell from
// QIR_FILTRY_IGNORUJ_DIAKRITIKU.
inline bool IgnoreAccentsInFilters = false;

// Texts of the rounding lines, set by the shell from the configuration.
struct tRoundingTexts {
  str50 IssuedInvoices;    // TEXT_ZAOKROUHLENI_F
  str30 ReceivedInvoices;  // TEXT_ZAOKROUHLENI_L
  str30 CashDesk;          // TEXT_ZAOKROUHLENI_P
  str30 SecondTextS;       // TEXT_ZAOKROUHLENI_S, columns 16 to 45
};
inline tRoundingTexts RoundingTexts;

// Sales receipts carry VAT per item (QIR_FV_PRODEJKA_POLOZKOVE_DPH).
inline bool ItemVatOnSalesReceipts = false;

// The word that marks an advance-payment line of pre-posting.
inline constexpr std::string_view AdvancePaymentKeyword = "ZÁLOHA"_w;

// Runs and filling.
// The texts one after another (anything that converts to a string_view).
template <class... Parts>
std::string JoinText(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

Str RepeatChar(char c, int count);
Str Spaces(int count);
// The first width characters, right-aligned in exactly width characters.
Str PadLeft(std::string_view s, int width);
// As PadLeft, but a text longer than width loses its outer spaces first.
Str PadLeftTrim(std::string_view s, int width);
// The first width characters, left-aligned in exactly width characters.
Str PadRight(std::string_view s, int width);
Str PadRightBuf(std::string_view s, int width);

// Aligns s in width visible characters with fill; "~" (the hot-key mark) is
// not visible and stays in the result. Mode 0 left, 1 right, 2 centred (the
// odd fill after the text); any other mode adds nothing. A text wider than
// width keeps its first width visible characters.
Str AlignStr(std::string_view s, int width, char fill, int mode);
Str AlignStrConst(std::string_view s, int width, char fill, int mode);

// Deleting and replacing.
Str RemoveChar(std::string_view s, char c);
Str RemoveSpaces(std::string_view s);
Str ReplaceChar(std::string_view s, char old_char, char new_char);
std::string ReplaceCharAnsi(std::string_view s, char old_char, char new_char);

// Trimming.
Str TrimLeftStr(std::string_view s);
Str TrimLeftChar(std::string_view s, char c);
Str TrimRightStr(std::string_view s);
Str TrimStr(std::string_view s);
// The text without its outer spaces, not cut to a Str (paths and long texts).
std::string_view TrimView(std::string_view s);

// Letter case and accents.
// a-z to A-Z only.
Str UpperStr(std::string_view s);
// Czech upper case: a-z and 21 accented small letters to their capitals.
Str UpperStrCz(std::string_view s);
// Both cases to capitals without accents, except Č Ř Š Ž, which keep their
// own (capital) codes.
Str MapAccentsForSort(std::string_view s);
// As MapAccentsForSort, but Č Ř Š Ž become C R S Z too.
Str UpperNoAccents(std::string_view s);

// The sort key of exactly width characters: trailing spaces removed, padded
// or cut to width, upper-cased and folded. Keys compare byte by byte, so the
// letters sort A..Z and then Š Ž Č Ř.
Str CollationKey(std::string_view s, int width);

// True when text matches the filter mask: "?" is any one character, every
// other mask character must equal the text's one at that position; a mask
// matches every text that begins with it. A mask of only "?" (or empty)
// matches anything. Reads IgnoreAccentsInFilters.
bool MatchMask(std::string_view mask, std::string_view text);

// Plain text files, named in windows-1250. Errors are ignored: on failure
// nothing is written and the call returns normally.
// Creates the file, or empties it when it exists.
void CreateTextFile(std::string_view file_name);
// Appends text as it is, creating the file when missing.
void AppendTextToFile(std::string_view file_name, std::string_view text);
// Appends the line followed by CR LF; the line end is never cut.
void AppendLogLine(std::string_view file_name, std::string_view line);

}  // namespace qir
