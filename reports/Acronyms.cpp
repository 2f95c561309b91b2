/*
 * Stores acronyms by name and produces the text an acronym takes in a field of a given width,
 * evaluating "@" function values on the way. LookupAcronym finds the entry, passes a function
 * value to EvaluateFunction, applies the format and fits the result to the width. EvaluateFunction
 * resolves its arguments through LookupAcronym again, so functions can read other acronyms,
 * including other functions; the thread-local gNesting depth limits this. Numeric results become
 * 20-wide amounts with 6 decimals, which a later function reads back through TextToReal.
 */
#include "reports/Acronyms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "base/Numbers.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "reports/AcronymFormats.h"

namespace qir {
namespace {

constexpr std::size_t kMaxArguments = 10;
constexpr std::size_t kArgumentLength = 40;
constexpr std::size_t kFunctionNameLength = 20;
constexpr std::uint16_t kOperandWidth = 40;
constexpr std::uint16_t kCopyWidth = 200;
// Functions whose arguments name functions again: deeper than this, the
// acronym counts as missing, so a value that names itself ends.
constexpr int kMaxNesting = 32;

// Counts the function evaluations in progress on this thread; LookupAcronym raises it around
// EvaluateFunction and, at kMaxNesting, treats every acronym as missing.
thread_local int gNesting = 0;

std::string_view Kept(std::string_view text) { return text.empty() ? std::string_view(" ") : text; }

Str Result(double x) { return FormatAmount(20, 6, x); }

// The plain number reader: an optional "-", digits and a decimal point.
bool PlainNumber(std::string_view s, double& value) {
  // Example: "-12.5" gives -12.5, while "12,5", "1e3" and a lone "-" or "." are refused, so the
  // callers take them as acronym names.
  std::string_view digits = s;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  const std::size_t point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  auto allDigits = [](std::string_view t) { return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  if (whole.size() + fraction.size() == 0 || !allDigits(whole) || !allDigits(fraction)) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  value = s.front() == '-' ? -v : v;
  return true;
}

// The value of an acronym as a field of `width` characters, trimmed on the
// right; false when there is no such acronym.
bool AcronymText(tAcronymCollection& acronyms, std::string_view name, std::uint16_t width, Str& text) {
  // Checking first keeps a missing acronym from turning into "#" text, so the callers can fall
  // back instead.
  if (!acronyms.Find(name)) return false;
  std::uint16_t w = width;
  LookupAcronym(acronyms, name, w, text, nullptr, nullptr);
  text = TrimRightStr(text);
  return true;
}

// x and y of the arithmetic functions: a plain number is that number;
// anything else is an acronym whose value is read as a printed number.
double NumericArgument(tAcronymCollection& acronyms, std::string_view arg) {
  double v = 0;
  if (PlainNumber(arg, v)) return v;
  Str text;
  // A missing acronym counts as 0. A plain "1.5" argument is 1.5, while an acronym holding "1,5"
  // also reads as 1.5, because the printed-number reader takes "," as the decimal separator.
  return AcronymText(acronyms, arg, kOperandWidth, text) ? TextToReal(TrimStr(text)) : 0;
}

// An operand of IFPLN: a number, or a text without its enclosing quotes.
struct tOperand {
  bool number = false;
  double value = 0;
  Str text;
};

tOperand ResolveOperand(tAcronymCollection& acronyms, std::string_view arg) {
  tOperand o;
  o.text = arg;
  if (PlainNumber(arg, o.value)) {
    o.number = true;
    return o;
  }
  Str text;
  if (!AcronymText(acronyms, arg, kOperandWidth, text)) text = arg;
  if (IsValidNumberText(text)) {
    o.number = true;
    o.value = TextToReal(text);
    o.text = text;
    return o;
  }
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.view().substr(1, text.size() - 2);
  o.text = text;
  return o;
}

bool Compare(char op, const tOperand& left, const tOperand& right) {
  if (!left.number || !right.number) {
    // Once either side is text, only "=" and "!" compare, by exact bytes; every other operator
    // gives false.
    if (op == '=') return left.text == right.text.view();
    if (op == '!') return left.text != right.text.view();
    return false;
  }
  switch (op) {
    case '<': return left.value < right.value;
    case '>': return left.value > right.value;
    // "{" and "}" stand for less-or-equal and greater-or-equal; equality goes through SameReal
    // with 2, not exact comparison.
    case '{': return left.value <= right.value;
    case '}': return left.value >= right.value;
    case '=': return SameReal(2, left.value, right.value);
    case '!': return !SameReal(2, left.value, right.value);
    default: return false;
  }
}

Str OperandResult(const tOperand& o) { return o.number ? Result(o.value) : o.text; }

// Pascal's Copy: count characters from the 1-based start.
Str Substring(std::string_view s, std::int32_t start, std::int32_t count) {
  // Example: Substring("ABCDE", 2, 3) is "BCD"; a start of 0 or below counts as 1, and a count
  // past the end stops at the end.
  if (start < 1) start = 1;
  if (count <= 0 || static_cast<std::size_t>(start) > s.size()) return Str();
  return Str(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

constexpr std::array<std::string_view, 9> kFunctions = {"NAS", "DEL", "DEL1", "SUM", "SUMWA",
                                                        "MIN", "CDT", "COP", "IFPLN"};

}  // namespace

const tAcronymEntry* tAcronymCollection::Find(std::string_view name) const {
  const auto it = entries_.find(Kept(name));
  return it == entries_.end() ? nullptr : &it->second;
}

void tAcronymCollection::Store(std::string_view name, std::string_view value) {
  // Copies are taken before the map changes, so a name or value that views text inside an entry
  // stays readable while that entry is replaced.
  const Str n(name), v(value);
  const std::string_view key = Kept(n);
  tAcronymEntry entry;
  entry.Name = key;
  entry.Value = Kept(v);
  entries_.insert_or_assign(std::string(key), entry);
}

void StoreAcronym(tAcronymCollection& acronyms, std::string_view name, std::string_view value) {
  acronyms.Store(name, value);
}

void LookupAcronym(tAcronymCollection& acronyms, std::string_view name, std::uint16_t& width, Str& out,
                   tFormatCollection* formats, tAcronymReader* reader) {
  // Past the nesting limit the acronym counts as missing, so a value that calls itself ends in "#"
  // text instead of recursing further.
  const tAcronymEntry* entry = gNesting < kMaxNesting ? acronyms.Find(name) : nullptr;
  if (!entry) {
    out = RepeatChar('#', width);
    return;
  }
  Str v = TrimRightStr(entry->Value);
  if (!v.empty() && v.front() == '@') {
    ++gNesting;
    Str result;
    EvaluateFunction(acronyms, v, result);
    --gNesting;
    v = result;
    if (reader) reader->UpdateSums(name, v);
  }
  if (formats) {
    Str formatted;
    FormatAcronymValue(*formats, name, v, formatted, width);
    v = formatted;
    if (TakeClearPending(*formats)) acronyms.Store(name, " ");
  }
  if (v.size() <= width) {
    out = PadRight(v, width);
  } else if (IsValidNumberText(v)) {
    const Str last(v.view().substr(v.size() - width));
    out = TextToReal(last) == TextToReal(v) ? last : RepeatChar('*', width);
  } else {
    out = v.view().substr(0, width);
  }
}

void EvaluateFunction(tAcronymCollection& acronyms, std::string_view value, Str& out) {
  out = value;
  const std::size_t open = value.find('(');
  if (open == std::string_view::npos || value.empty()) return;
  // The name between "@" and the first "(" is compared in upper case and cut to 20 characters; a
  // name outside kFunctions leaves the value unchanged.
  const Str name = Str(UpperStr(value.substr(1, open - 1)).view().substr(0, kFunctionNameLength));
  if (std::find(kFunctions.begin(), kFunctions.end(), name.view()) == kFunctions.end()) return;

  std::vector<Str> args;
  std::string current;
  // The loop runs one past the end, so the last argument is closed even without ")". The first ")"
  // ends the list, arguments after the tenth are dropped, and each is cut to 40 characters.
  for (std::size_t i = open + 1; i <= value.size(); ++i) {
    const bool end = i == value.size() || value[i] == ')';
    if (end || value[i] == ';') {
      if (args.size() < kMaxArguments) args.emplace_back(std::string_view(current).substr(0, kArgumentLength));
      current.clear();
      if (end) break;
    } else {
      current += value[i];
    }
  }
  args.resize(std::max<std::size_t>(args.size(), 5));
  const std::string_view fn = name.view();

  if (fn == "COP") {
    Str source;
    std::uint16_t w = kCopyWidth;
    LookupAcronym(acronyms, args[0], w, source, nullptr, nullptr);
    out = Substring(source, StrToLongInt(args[1]), StrToLongInt(args[2]));
    return;
  }
  if (fn == "IFPLN") {
    if (args[0].empty()) {
      out = Result(0);
      return;
    }
    const tOperand left = ResolveOperand(acronyms, args[1]);
    const tOperand right = ResolveOperand(acronyms, args[3]);
    const char op = args[2].empty() ? '\0' : args[2].front();
    out = OperandResult(ResolveOperand(acronyms, Compare(op, left, right) ? args[4] : args[0]));
    return;
  }

  const double x = NumericArgument(acronyms, args[0]);
  if (fn == "CDT") {
    out = AmountInWords("", x);
    return;
  }
  const double y = NumericArgument(acronyms, args[1]);
  double r = 0;
  if (fn == "NAS") {
    r = x * y;
  } else if (fn == "DEL") {
    r = y == 0 ? 0 : x / y;
  } else if (fn == "DEL1") {
    r = y == 0 ? 1 : x / y;
  } else if (fn == "SUM" || fn == "SUMWA") {
    r = x + y;
    // The target receives the sum before the rounding below.
    if (fn == "SUMWA" && !args[4].empty()) acronyms.Store(args[4], Result(r));
  } else if (fn == "MIN") {
    r = x - y;
  }
  // Rounding applies only when a code is given; for example "@NAS(A;B;2;D)" rounds the product by
  // code 2 downwards.
  if (!args[2].empty()) {
    const char kind = args[3].empty() ? '\0' : args[3].front();
    RoundByMode(r, StrToLongInt(args[2]), kind == 'D' ? kRoundKindDown : kind == 'N' ? kRoundKindUp : kRoundKindMath);
  }
  out = Result(r);
}

}  // namespace qir
