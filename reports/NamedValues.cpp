/*
 * Parses sum, condition and in-form lines into three multimaps and evaluates named conditions. A
 * sum line gives one entry for each source that ends with a comma, numbered per source in
 * definition order. A condition is stored by name and evaluated from parenthesized comparisons
 * joined left to right by AND or OR, without precedence. Its operands are resolved through the
 * acronym collection set on the condition collection. An in-form line is split into a name, a
 * value and the bracketed text.
 */
#include "reports/NamedValues.h"

#include <iterator>

#include "base/Rounding.h"
#include "base/Text.h"
#include "reports/AcronymFormats.h"
#include "reports/Acronyms.h"

namespace qir {
namespace {

constexpr std::size_t kOperandLength = 80;
constexpr std::uint16_t kOperandWidth = 80;
constexpr std::size_t kInFormLength = 50;
constexpr std::string_view kOperators = "=!<>{}";

// An empty text becomes one blank so it can still be stored and looked up; EvaluateCondition maps
// an empty name the same way.
Str Kept(std::string_view text) { return text.empty() ? Str(" ") : Str(text); }

Str Cut(std::string_view text, std::size_t length) { return Str(TrimView(text).substr(0, length)); }

// An operand: a text constant in double quotes, else the value of the
// acronym it names (an empty value too), else its own text.
Str Operand(const tConditionCollection& conditions, std::string_view text) {
  // Only the first 80 characters count. A leading quote removes every quote in the operand.
  text = text.substr(0, kOperandLength);
  if (!text.empty() && text.front() == '"') return RemoveChar(text, '"');
  // An acronym's value is looked up at width 80 and trimmed, so an empty value stays empty.
  if (conditions.Acronyms && conditions.Acronyms->Find(text)) {
    std::uint16_t width = kOperandWidth;
    Str value;
    LookupAcronym(*conditions.Acronyms, text, width, value, nullptr, nullptr);
    return TrimStr(value);
  }
  return Str(text);
}

// "AND" or nothing, "OR", or another word: the first 5 characters before
// the "(", trimmed and upper-cased.
enum class tConnective { And, Or, Other };
// For example, " or" gives OR. "XOR" gives Other, which leaves the result unchanged, so that
// comparison has no effect.
tConnective ConnectiveOf(std::string_view text) {
  const Str word = UpperStr(TrimView(text.substr(0, 5)));
  if (word.empty() || word == "AND") return tConnective::And;
  if (word == "OR") return tConnective::Or;
  return tConnective::Other;
}

}  // namespace

tSumCollection::tRange tSumCollection::Of(std::string_view source) const { return entries_.equal_range(source); }

void tSumCollection::Add(tSumEntry entry) {
  const auto [first, last] = entries_.equal_range(entry.Source.view());
  // The new entry takes the last ordinal of its source plus one, so a third entry for "A" gets 3.
  entry.Ordinal = first == last ? 1 : std::prev(last)->second.Ordinal + 1;
  // After the entries of the same source: the definition order.
  entries_.emplace_hint(last, entry.Source.str(), entry);
}

const tConditionEntry* tConditionCollection::Find(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

void tConditionCollection::Add(tConditionEntry entry) {
  // In front of the entries of the same name: the last defined counts.
  entries_.emplace_hint(entries_.lower_bound(entry.Name.view()), entry.Name.str(), entry);
}

const tInFormularEntry* tInFormularCollection::Find(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

void tInFormularCollection::Add(tInFormularEntry entry) {
  // Inserted in front of the entries with the same name, as conditions are.
  entries_.emplace_hint(entries_.lower_bound(entry.Name.view()), entry.Name.str(), entry);
}

// The target is upper-cased but not trimmed, and the sources keep their blanks. "S=A,-B,C" gives A
// (+1) and B (-1); "C" has no comma after it and is dropped.
void AddSum(tSumCollection& sums, std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  const Str target = Kept(UpperStr(line.substr(0, eq)));
  std::string rest(line.substr(eq + 1));
  rest += ' ';
  for (std::size_t comma; (comma = rest.find(',')) != std::string::npos;) {
    std::string item = rest.substr(0, comma);
    rest.erase(0, comma + 1);
    tSumEntry entry;
    // Only one leading "-" is removed; it sets the sign.
    if (!item.empty() && item.front() == '-') {
      entry.Sign = -1;
      item.erase(0, 1);
    }
    entry.Source = Kept(item);
    entry.Target = target;
    sums.Add(entry);
  }
}

void AddCondition(tConditionCollection& conditions, std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  tConditionEntry entry;
  // The name is kept as written, and only the expression is trimmed.
  entry.Name = Kept(line.substr(0, eq));
  entry.Expression = Kept(TrimView(line.substr(eq + 1)));
  conditions.Add(entry);
}

bool EvaluateCondition(const tConditionCollection& conditions, std::string_view name) {
  const tConditionEntry* entry = conditions.Find(name.empty() ? std::string_view(" ") : name);
  // A name with no condition counts as true.
  if (!entry) return true;
  bool result = true;
  std::string_view expr = entry->Expression;
  // For "(A>0)OR(B=\"X\")", the first pass has no word before "(" and takes AND, so result = true
  // && r1. The second pass reads "OR" and gives r1 || r2.
  do {
    tConnective connective = tConnective::And;
    std::string_view comparison;
    const std::size_t open = expr.find('(');
    const std::size_t close = expr.find(')');
    // Text without a complete "(...)" pair is evaluated whole as the last comparison, joined by
    // AND.
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
      connective = ConnectiveOf(expr.substr(0, open));
      comparison = expr.substr(open + 1, close - open - 1);
      expr = expr.substr(close + 1);
    } else {
      comparison = expr;
      expr = {};
    }
    const bool r = EvaluateComparison(conditions, comparison);
    if (connective == tConnective::And) result = result && r;
    if (connective == tConnective::Or) result = result || r;
  } while (!expr.empty());
  return result;
}

bool EvaluateComparison(const tConditionCollection& conditions, std::string_view text) {
  if (TrimView(text).empty()) return true;
  // The first operator character splits the text, so in "A<=B" the right operand is "=B".
  const std::size_t at = text.find_first_of(kOperators);
  if (at == std::string_view::npos) return false;
  if (at + 1 == text.size()) return true;
  const char op = text[at];
  const Str left = Operand(conditions, text.substr(0, at));
  const Str right = Operand(conditions, text.substr(at + 1));
  // Two numeric operands compare as reals; "{" means <= and "}" means >=.
  if (IsNumericText(left) && IsNumericText(right)) {
    const double a = TextToReal(left), b = TextToReal(right);
    switch (op) {
      case '=': return a == b;
      case '!': return a != b;
      case '<': return a < b;
      case '>': return a > b;
      case '{': return a <= b;
      default: return a >= b;
    }
  }
  // Text operands compare exactly with "=" and "!". "<" and ">" are false, and "{" and "}" are
  // true.
  switch (op) {
    case '=': return left == right.view();
    case '!': return left != right.view();
    case '<':
    case '>': return false;
    default: return true;
  }
}

void AddInFormularItem(tInFormularCollection& items, std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  // "[" is searched only after "=", and "]" only after "[".
  const std::size_t open = line.find('[', eq + 1);
  if (open == std::string_view::npos) return;
  const std::size_t close = line.find(']', open + 1);
  if (close == std::string_view::npos) return;
  tInFormularEntry entry;
  // "N = 5 [kc]" gives the name "N", the value "5" and the bracket "kc". Each part is trimmed and
  // cut to 50 characters.
  entry.Name = Kept(Cut(line.substr(0, eq), kInFormLength));
  entry.Value = Kept(Cut(line.substr(eq + 1, open - eq - 1), kInFormLength));
  entry.Bracket = Kept(Cut(line.substr(open + 1, close - open - 1), kInFormLength));
  items.Add(entry);
}

}  // namespace qir
