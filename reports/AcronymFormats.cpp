/*
 * Turns ".FORMAT" definition lines into a name-keyed collection, applies a definition to an
 * acronym's text, and reads printed numbers. AddFormat splits a line at the first "=", and
 * ParseFormat changes only the parts whose markers appear, so a later line for a known name
 * adjusts the earlier definition. FormatAcronymValue converts the value by its type, then aligns
 * it to the field width, and may set ClearPending, which TakeClearPending hands out once.
 * TextToReal and IsValidNumberText share one pipeline: PrintedNumberForm rewrites the text into a
 * point-decimal form, and ReadDecimal requires all of it to parse.
 */
#include "reports/AcronymFormats.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/Numbers.h"
#include "base/Text.h"

namespace qir {
namespace {

// Only the first 50 characters are read as a number, and zeros are added to the decimals only
// while the text stays below this length.
constexpr std::size_t kNumberTextLimit = 50;

// The name as the collections keep it.
std::string_view KeptName(std::string_view name) { return name.empty() ? std::string_view(" ") : name; }

// The digits at the start of the text as a number (0 without any).
std::uint16_t LeadingDigits(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // The value is capped at 65535 after each digit, so a long run of digits gives 65535 instead
    // of wrapping in the 16-bit result.
    value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 65535);
  }
  return static_cast<std::uint16_t>(value);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint16_t TypeOfLetter(char c) {
  switch (Upper(c)) {
    case 'N': return kFormatAmount;
    case 'A': return kFormatText;
    case 'C': return kFormatComma;
    case 'M': return kFormatQuantity;
    case 'T': return kFormatPoint;
    case 'U': return kFormatNoPoint;
    case 'V': return kFormatCapitals;
    default: return kFormatAsIs;
  }
}

std::uint16_t AlignOfLetter(char c) {
  switch (Upper(c)) {
    case 'N': return kAlignNone;
    case 'C': return kAlignCentre;
    case 'L': return kAlignRight;
    case 'R': return kAlignLeft;
    case 'Z': return kAlignRightClear;
    case '0': return kAlignZeros;
    case 'T': return kAlignTrimEnd;
    case 'A': return kAlignTrim;
    default: return kAlignLeft;
  }
}

// Steps 1 to 5 of the number reading: the text in the form of a decimal
// number with a point; false for an empty text.
bool PrintedNumberForm(std::string_view text, std::string& t) {
  // Worked case "1.234,5": it is trimmed, the dots are removed to give "1234,5", the comma becomes
  // a point in "1234.5", and it is padded to two decimals as "1234.50"; "12" becomes "12.00".
  t.assign(TrimView(text.substr(0, kNumberTextLimit)));
  if (t.empty()) return false;
  std::erase(t, '.');
  const std::size_t comma = t.find(',');
  if (comma != std::string::npos)
    t[comma] = '.';
  else
    t += '.';
  const std::size_t point = t.find('.');
  while (t.size() - point - 1 < 2 && t.size() < kNumberTextLimit) t += '0';
  // At most six digits after the point are kept; further decimals are dropped, not rounded.
  t.resize(std::min(t.size(), point + 7));
  std::erase(t, ' ');
  return true;
}

// Step 6: the whole text as a decimal number (a sign, digits, a point,
// digits, an exponent).
bool ReadDecimal(const std::string& t, double& value) {
  std::string_view s = t;
  bool negative = false;
  // std::from_chars takes no leading "+", so the sign is removed here and applied to the result.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  // Only digits, the point, exponent letters and signs pass, which keeps words such as "inf" or
  // "nan" from reading as numbers.
  if (std::any_of(s.begin(), s.end(), [](char c) {
        return !((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-');
      }))
    return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace

const tFormatDef* tFormatCollection::Find(std::string_view name) const {
  const auto it = defs_.find(KeptName(name));
  return it == defs_.end() ? nullptr : &it->second;
}

tFormatDef& tFormatCollection::Get(std::string_view name) {
  const std::string_view kept = KeptName(name);
  auto it = defs_.find(kept);
  if (it == defs_.end()) {
    tFormatDef def;
    def.Name = kept;
    it = defs_.emplace(std::string(kept), def).first;
  }
  return it->second;
}

void AddFormat(tFormatCollection& formats, std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  ParseFormat(formats.Get(line.substr(0, eq)), line.substr(eq + 1));
}

void ParseFormat(tFormatDef& def, std::string_view rest) {
  // The markers are searched in an upper-case copy of the same length, so positions found there
  // index the original text.
  std::string upper(rest);
  for (char& c : upper) c = Upper(c);
  auto after = [&](std::string_view marker) -> std::string_view {
    const std::size_t p = upper.find(marker);
    return p == std::string::npos ? std::string_view() : rest.substr(p + marker.size());
  };
  auto has = [&](std::string_view marker) { return upper.find(marker) != std::string::npos; };

  if (has("~T~")) {
    const std::string_view t = after("~T~");
    // Only the first occurrence of each marker counts; a marker with nothing after it resets the
    // type to as-is here, and the alignment to R below.
    def.Type = t.empty() ? kFormatAsIs : TypeOfLetter(t.front());
  }
  if (has("~D~")) {
    const std::string_view d = after("~D~");
    const std::size_t colon = d.find(':');
    // Example "~D~8:2,": the width is 8 and the decimals are 2. Without a colon, the width runs to
    // the first comma and the decimals keep their earlier value.
    const std::size_t end = colon != std::string_view::npos ? colon : d.find(',');
    def.Width = LeadingDigits(d.substr(0, end));
    if (colon != std::string_view::npos) {
      const std::string_view decimals = d.substr(colon + 1);
      def.Decimals = LeadingDigits(decimals.substr(0, decimals.find(',')));
    }
  }
  if (has("~Z~")) {
    const std::string_view z = after("~Z~");
    def.Align = z.empty() ? kAlignLeft : AlignOfLetter(z.front());
  }
}

void FormatAcronymValue(tFormatCollection& formats, std::string_view name, std::string_view value, Str& out,
                        std::uint16_t& width) {
  out = value;
  const tFormatDef* def = formats.Find(name);
  if (!def) return;
  const int w = def->Width;
  const int d = def->Decimals;
  // The field width counts the decimals and the point: width 8 with 2 decimals gives 11, and with
  // no decimals just 8.
  const int aw = d > 0 ? w + d + 1 : w;
  width = static_cast<std::uint16_t>(std::min(aw, 65535));

  const int numberWidth = w + 1 + d;
  switch (def->Type) {
    case kFormatAmount:
      out = FormatAmount(numberWidth, d, TextToReal(value));
      break;
    case kFormatText:
      out = value.substr(0, static_cast<std::size_t>(w));
      break;
    case kFormatComma:
      out = ReplaceChar(RealToStr(numberWidth, d, TextToReal(value)), '.', ',');
      break;
    case kFormatQuantity: {
      const tFormatDef* unit = formats.Find("TVAR_MJ");
      // Quantities take their decimals from the width of the TVAR_MJ definition, at most 3, and 3
      // when there is no such definition.
      const int q = unit ? std::min<int>(unit->Width, 3) : 3;
      out = FormatAmountAligned(numberWidth, q, TextToReal(value));
      break;
    }
    case kFormatPoint:
      out = RealToStr(numberWidth, d, TextToReal(value));
      break;
    case kFormatNoPoint:
      out = RemoveChar(RealToStr(numberWidth, d, TextToReal(value)), '.');
      break;
    case kFormatCapitals:
      out = UpperStrCz(value.substr(0, static_cast<std::size_t>(w)));
      break;
    default:
      break;
  }

  if (def->Align == kAlignNone) return;
  // Each alignment starts from the trimmed text, so padding left by the conversion above does not
  // add to the width.
  const Str trimmed = TrimStr(out);
  switch (def->Align) {
    case kAlignCentre:
      out = AlignStr(trimmed, aw, ' ', 2);
      break;
    case kAlignRight:
      out = PadLeft(trimmed, aw);
      break;
    case kAlignRightClear:
      out = PadLeft(trimmed, aw);
      // The acronym lookup takes this flag and blanks the acronym's value after this use.
      formats.ClearPending = true;
      break;
    case kAlignZeros:
      out = ReplaceChar(PadLeft(trimmed, aw), ' ', '0');
      break;
    case kAlignTrimEnd:
      out = TrimRightStr(trimmed);
      // For T and A the field width becomes the text's own length, so no padding follows.
      width = static_cast<std::uint16_t>(out.size());
      break;
    case kAlignTrim:
      out = trimmed;
      width = static_cast<std::uint16_t>(out.size());
      break;
    default:
      out = PadRight(trimmed, aw);
      break;
  }
}

bool TakeClearPending(tFormatCollection& formats) { return std::exchange(formats.ClearPending, false); }

double TextToReal(std::string_view text) {
  std::string t;
  double value = 0;
  if (!PrintedNumberForm(text, t) || !ReadDecimal(t, value)) return 0;
  return value;
}

bool IsValidNumberText(std::string_view text) {
  std::string t;
  double value = 0;
  return PrintedNumberForm(text, t) && ReadDecimal(t, value);
}

}  // namespace qir
