// Refuses test files that cannot share one test program: the files of a test
// folder are linked into one executable, so what one of them defines at
// namespace scope outside an unnamed namespace (a class, a fixture, a
// function, a variable) must not be defined by another. The linker keeps one
// of two inline definitions silently, and a test would run with the other
// file's fixture. Test suites with a fixture must not be shared either
// (GoogleTest refuses two fixture classes under one suite name), nor full
// test names. A file registers its global environments through
// QIR_FILE_ENVIRONMENT (tests/support/TestProgram.h), which sets them up
// only for the file's own tests.
//
//   TestScopeCheck <stamp> <source root> <test file>...
//       writes the stamp when all is well
//   TestScopeCheck --list <source root> <test file>...
//       lists every namespace-scope definition, for a review by hand
//   TestScopeCheck --unity-plan <plan> <source root> <batch size> <file>...
//       packs .cpp files (paths below the root) into unity batches
//   TestScopeCheck --unity-check <stamp> <source root> <plan> <trigger> <depfile>
//       checks a plan against the files as they are now; when it no longer
//       fits, says why and touches <trigger>, which makes CMake plan anew
//
// The headers under tests/ that the files include are read with them.
//
// The scanner knows enough C++ for test files: comments, literals, the
// preprocessor, namespaces, templates, class, function and variable
// definitions, and the GoogleTest macros.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct tToken {
  std::string text;
  int line = 0;
  bool string = false;  // a string or character literal
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// `directives`, when given, receives each preprocessor directive (continued
// lines joined, comments left out).
std::vector<tToken> Tokenize(const std::string& s, std::vector<std::string>* directives = nullptr) {
  std::vector<tToken> out;
  std::size_t i = 0;
  int line = 1;
  bool lineStart = true;
  auto advance = [&](std::size_t to) {
    for (; i < to && i < s.size(); ++i)
      if (s[i] == '\n') ++line;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      lineStart = true;
      advance(i + 1);
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      advance(end == std::string::npos ? s.size() : end + 2);
      continue;
    }
    if (c == '#' && lineStart) {
      // A directive runs to the end of the line, continued by a backslash.
      std::string text;
      while (i < s.size() && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
          advance(i + 2);
          text += ' ';
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
          const std::size_t end = s.find("*/", i + 2);
          advance(end == std::string::npos ? s.size() : end + 2);
          text += ' ';
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
          while (i < s.size() && s[i] != '\n') ++i;
        } else {
          text += s[i++];
        }
      }
      if (directives) directives->push_back(text);
      continue;
    }
    lineStart = false;
    const int at = line;
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < s.size() && IsIdent(s[j])) ++j;
      const std::string word = s.substr(i, j - i);
      const bool prefix = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
      if (prefix && j < s.size() && s[j] == '"') {
        // Raw string: R"delim( ... )delim"
        const std::size_t open = s.find('(', j);
        const std::string delim = ")" + s.substr(j + 1, open - j - 1) + "\"";
        const std::size_t end = s.find(delim, open);
        advance(end == std::string::npos ? s.size() : end + delim.size());
        out.push_back({"\"\"", at, true});
        continue;
      }
      if ((word == "u8" || word == "u" || word == "U" || word == "L") && j < s.size() &&
          (s[j] == '"' || s[j] == '\'')) {
        i = j;
        continue;  // the literal follows
      }
      out.push_back({word, at, false});
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i + 1;
      while (j < s.size() && (IsIdent(s[j]) || s[j] == '.' || s[j] == '\'' ||
                              ((s[j] == '+' || s[j] == '-') && std::strchr("eEpP", s[j - 1])))) ++j;
      out.push_back({s.substr(i, j - i), at, false});
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      advance(j + 1);
      out.push_back({"\"\"", at, true});
      continue;
    }
    static const char* const kLong[] = {"::", "->", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=",
                                        "%=", "&=", "|=", "^=", "&&", "||", "++", "--", "<<="};
    std::string op(1, c);
    for (const char* l : kLong) {
      if (s.compare(i, std::strlen(l), l) == 0 && std::strlen(l) > op.size()) op = l;
    }
    out.push_back({op, at, false});
    i += op.size();
  }
  return out;
}

// What one file defines at namespace scope.
struct tDefinition {
  std::string kind;  // class, function, variable, suite, test, environment
  std::string name;  // qualified by the named namespaces
  bool exposed = false;  // outside every unnamed namespace
  bool fixture = false;  // a suite of TEST_F, TEST_P or a typed test
  int line = 0;
  std::string text;  // the declaration, for --list
};

class tScanner {
 public:
  explicit tScanner(std::vector<tToken> tokens) : t_(std::move(tokens)) {}

  std::vector<tDefinition> Scan() {
    Scope({}, true);
    return defs_;
  }

 private:
  std::vector<tToken> t_;
  std::size_t p_ = 0;
  std::vector<tDefinition> defs_;

  bool Is(std::size_t at, const char* text) const { return at < t_.size() && !t_[at].string && t_[at].text == text; }

  // Skips a balanced group that opens at p_ and returns the index behind it.
  void SkipBalanced() {
    const std::string open = t_[p_].text;
    const std::string close = open == "{" ? "}" : open == "(" ? ")" : "]";
    int depth = 0;
    for (; p_ < t_.size(); ++p_) {
      if (t_[p_].string) continue;
      if (t_[p_].text == "{" || t_[p_].text == "(" || t_[p_].text == "[") ++depth;
      if (t_[p_].text == "}" || t_[p_].text == ")" || t_[p_].text == "]") {
        if (--depth == 0) {
          ++p_;
          return;
        }
      }
    }
  }

  static std::string Join(const std::vector<std::string>& ns, const std::string& name) {
    std::string out;
    for (const auto& n : ns) out += n + "::";
    return out + name;
  }

  static std::string Text(const std::vector<tToken>& stmt) {
    std::string out;
    for (const auto& t : stmt) {
      if (!out.empty() && (IsIdent(out.back()) && !t.text.empty() && IsIdent(t.text[0]))) out += ' ';
      out += t.text;
    }
    return out;
  }

  void Add(std::string kind, const std::vector<std::string>& ns, const std::string& name, bool exposed,
           const std::vector<tToken>& stmt, bool fixture = false) {
    defs_.push_back({std::move(kind), Join(ns, name), exposed, fixture, stmt.empty() ? 0 : stmt.front().line,
                     Text(stmt)});
  }

  // Index behind template headers, attributes and macro calls written without a
  // semicolon (an upper-case name and its arguments).
  static std::size_t HeadStart(const std::vector<tToken>& stmt) {
    std::size_t i = 0;
    while (i < stmt.size()) {
      if (stmt[i].text == "template" && i + 1 < stmt.size() && stmt[i + 1].text == "<") {
        int depth = 0;
        for (++i; i < stmt.size(); ++i) {
          if (stmt[i].text == "<") ++depth;
          if (stmt[i].text == ">" && --depth == 0) break;
        }
        ++i;
        continue;
      }
      if (stmt[i].text == "[" && i + 1 < stmt.size() && stmt[i + 1].text == "[") {
        while (i < stmt.size() && !(stmt[i].text == "]" && i + 1 < stmt.size() && stmt[i + 1].text == "]")) ++i;
        i += 2;
        continue;
      }
      if (IsMacroName(stmt[i].text) && i + 1 < stmt.size() && stmt[i + 1].text == "(") {
        const std::size_t after = SkipGroup(stmt, i + 1);
        if (after < stmt.size()) {
          i = after;
          continue;
        }
      }
      break;
    }
    return i;
  }

  static bool IsMacroName(const std::string& w) {
    if (w.size() < 2 || !IsIdentStart(w[0])) return false;
    for (char c : w)
      if (std::islower(static_cast<unsigned char>(c))) return false;
    return true;
  }

  static std::size_t SkipGroup(const std::vector<tToken>& stmt, std::size_t i) {
    int depth = 0;
    for (; i < stmt.size(); ++i) {
      if (stmt[i].string) continue;
      if (stmt[i].text == "(" || stmt[i].text == "[" || stmt[i].text == "{") ++depth;
      if ((stmt[i].text == ")" || stmt[i].text == "]" || stmt[i].text == "}") && --depth == 0) return i + 1;
    }
    return i;
  }

  // First index at top level (outside brackets) holding `text`, from `from`.
  static std::size_t FindTop(const std::vector<tToken>& stmt, std::size_t from, const char* text) {
    int depth = 0;
    for (std::size_t i = from; i < stmt.size(); ++i) {
      if (stmt[i].string) continue;
      const std::string& w = stmt[i].text;
      if (depth == 0 && w == text && !(w == "=" && i > 0 && stmt[i - 1].text == "operator")) return i;
      if (w == "(" || w == "[" || w == "{") ++depth;
      if (w == ")" || w == "]" || w == "}") --depth;
    }
    return stmt.size();
  }

  // The first top-level '(' that is not inside template arguments: a
  // function's parameter list (std::function<void(int)> F(...)).
  static std::size_t FindParen(const std::vector<tToken>& stmt, std::size_t from) {
    int depth = 0;
    int angles = 0;
    for (std::size_t i = from; i < stmt.size(); ++i) {
      if (stmt[i].string) continue;
      const std::string& w = stmt[i].text;
      if (w == "operator" && depth == 0) {
        const bool call = i + 2 < stmt.size() && stmt[i + 1].text == "(" && stmt[i + 2].text == ")";
        return call ? i + 3 : FindTop(stmt, i + 1, "(");
      }
      if (w == "<" && i > 0 && !stmt[i - 1].string && IsIdentStart(stmt[i - 1].text[0])) ++angles;
      if (w == ">" && angles > 0) --angles;
      if (depth == 0 && angles == 0 && w == "(") return i;
      if (w == "(" || w == "[" || w == "{") ++depth;
      if (w == ")" || w == "]" || w == "}") --depth;
    }
    return stmt.size();
  }

  static bool Has(const std::vector<tToken>& stmt, std::size_t from, std::size_t to, const char* word) {
    for (std::size_t i = from; i < to && i < stmt.size(); ++i)
      if (!stmt[i].string && stmt[i].text == word) return true;
    return false;
  }

  static bool IsClassKey(const std::string& w) { return w == "class" || w == "struct" || w == "union" || w == "enum"; }

  // The class head of `stmt`, when it is one: the index of the class key.
  static std::size_t ClassKey(const std::vector<tToken>& stmt, std::size_t head) {
    const std::size_t paren = FindTop(stmt, head, "(");
    const std::size_t assign = FindTop(stmt, head, "=");
    for (std::size_t i = head; i < stmt.size() && i < paren && i < assign; ++i)
      if (IsClassKey(stmt[i].text)) return i;
    return stmt.size();
  }

  // The name a class head declares; empty for a specialization or an anonymous class.
  static std::string ClassName(const std::vector<tToken>& stmt, std::size_t key) {
    std::size_t i = key + 1;
    if (i < stmt.size() && (stmt[i].text == "class" || stmt[i].text == "struct")) ++i;  // enum class
    while (i < stmt.size()) {
      if (stmt[i].text == "[" ) {
        while (i < stmt.size() && stmt[i].text != "]") ++i;
        i += 2;
      } else if (stmt[i].text == "alignas") {
        i = SkipGroup(stmt, i + 1);
      } else {
        break;
      }
    }
    std::string name;
    while (i < stmt.size() && !stmt[i].string && (IsIdentStart(stmt[i].text[0]) || stmt[i].text == "::")) {
      if (stmt[i].text == "final") break;
      name += stmt[i].text;
      ++i;
    }
    if (i < stmt.size() && stmt[i].text == "<") return {};
    return name;
  }

  // A function's name: the identifier in front of its first top-level '('.
  static std::string FunctionName(const std::vector<tToken>& stmt, std::size_t head, bool* qualified) {
    const std::size_t paren = FindParen(stmt, head);
    if (paren == 0 || paren >= stmt.size()) return {};
    std::size_t i = paren - 1;
    std::string name = stmt[i].text;
    // operator==, operator(), operator<< ...
    for (std::size_t k = head; k < paren; ++k) {
      if (stmt[k].text == "operator") {
        name.clear();
        for (std::size_t m = k; m < paren; ++m) name += stmt[m].text;
        i = k;
        break;
      }
    }
    *qualified = i > 0 && stmt[i - 1].text == "::";
    return name;
  }

  static bool IsTestMacro(const std::string& w) {
    return w == "TEST" || w == "TEST_F" || w == "TEST_P" || w == "TYPED_TEST" || w == "TYPED_TEST_P" ||
           w == "GTEST_TEST";
  }

  void Body(const std::vector<tToken>& stmt, const std::vector<std::string>& ns, bool exposed) {
    const std::size_t head = HeadStart(stmt);
    if (head < stmt.size() && IsTestMacro(stmt[head].text)) {
      const std::string suite = head + 2 < stmt.size() ? stmt[head + 2].text : "";
      const std::string name = head + 4 < stmt.size() ? stmt[head + 4].text : "";
      Add("suite", {}, suite, true, stmt, stmt[head].text != "TEST" && stmt[head].text != "GTEST_TEST");
      Add("test", {}, suite + "." + name, true, stmt);
      return;
    }
    bool qualified = false;
    const std::string name = FunctionName(stmt, head, &qualified);
    if (name.empty() || qualified || name == "main") return;
    if (Has(stmt, head, FindParen(stmt, head), "static")) exposed = false;
    Add("function", ns, name, exposed, stmt);
  }

  // Names a using-declaration, an alias or a typedef brings into the scope,
  // and using-directives (they matter when files share a translation unit).
  void FileScopeName(const std::vector<tToken>& stmt, std::size_t head, const std::vector<std::string>& ns) {
    const std::string& first = stmt[head].text;
    if (first == "using" && head + 1 < stmt.size() && stmt[head + 1].text == "namespace") {
      Add("using-directive", ns, "namespace", false, stmt);
      return;
    }
    std::string name;
    if (first == "using" || first == "namespace") {
      // using X = ...; using a::X; namespace X = ...;
      const std::size_t assign = FindTop(stmt, head, "=");
      if (assign < stmt.size()) {
        if (assign > head + 1 && IsIdentStart(stmt[assign - 1].text[0])) name = stmt[assign - 1].text;
      } else if (first == "using" && IsIdentStart(stmt.back().text[0])) {
        Add("using-declaration", ns, stmt.back().text, false, stmt);
        return;
      }
    } else if (first == "typedef") {
      // typedef T X; typedef R (*X)(A);
      for (std::size_t i = head + 1; i < stmt.size(); ++i) {
        if (stmt[i].text == "(" && i + 2 < stmt.size() && stmt[i + 1].text == "*" &&
            IsIdentStart(stmt[i + 2].text[0])) {
          name = stmt[i + 2].text;
          break;
        }
        if (!stmt[i].string && IsIdentStart(stmt[i].text[0])) name = stmt[i].text;
        if (stmt[i].text == "[") break;
      }
    }
    if (!name.empty()) Add("alias", ns, name, false, stmt);
  }

  // The enumerators of an unscoped enum whose body opens at p_.
  void Enumerators(const std::vector<tToken>& stmt, std::size_t key, const std::vector<std::string>& ns) {
    if (key + 1 < stmt.size() && (stmt[key + 1].text == "class" || stmt[key + 1].text == "struct")) return;
    int depth = 0;
    for (std::size_t i = p_; i < t_.size(); ++i) {
      if (t_[i].string) continue;
      const std::string& w = t_[i].text;
      if (w == "{" || w == "(" || w == "[") ++depth;
      if ((w == "}" || w == ")" || w == "]") && --depth == 0) return;
      if (depth == 1 && IsIdentStart(w[0]) && i > 0 && (t_[i - 1].text == "{" || t_[i - 1].text == ","))
        Add("enumerator", ns, w, false, stmt);
    }
  }

  // A declaration that ends in a semicolon at namespace scope.
  void Declaration(const std::vector<tToken>& stmt, const std::vector<std::string>& ns, bool exposed) {
    if (stmt.empty()) return;
    for (const auto& t : stmt)
      if (t.text == "AddGlobalTestEnvironment") Add("environment", {}, "AddGlobalTestEnvironment", true, stmt);
    const std::size_t head = HeadStart(stmt);
    if (head >= stmt.size()) return;
    const std::string& first = stmt[head].text;
    FileScopeName(stmt, head, ns);
    if (first == "using" || first == "typedef" || first == "namespace" || first == "static_assert" ||
        first == "friend" || first == "extern" || IsMacroName(first))
      return;
    const std::size_t key = ClassKey(stmt, head);
    const std::size_t assign = FindTop(stmt, head, "=");
    const std::size_t brace = FindTop(stmt, head, "{");
    const std::size_t paren = FindParen(stmt, head);
    if (key < stmt.size() && assign == stmt.size() && brace == stmt.size()) return;  // declared only
    if (paren < assign && paren < brace) return;  // a function declared
    // A variable: the last name before its initializer.
    std::size_t end = std::min(assign, brace);
    std::string name;
    for (std::size_t i = head; i < end; ++i) {
      if (stmt[i].text == "[") break;
      if (!stmt[i].string && IsIdentStart(stmt[i].text[0])) name = stmt[i].text;
    }
    if (name.empty()) return;
    const bool internal = Has(stmt, head, end, "static") ||
                          ((Has(stmt, head, end, "const") || Has(stmt, head, end, "constexpr")) &&
                           !Has(stmt, head, end, "inline") && !TopLevelPointerToConst(stmt, head, end));
    Add("variable", ns, name, exposed && !internal, stmt);
  }

  // `const T* p` is a variable pointer to const: its linkage stays external.
  static bool TopLevelPointerToConst(const std::vector<tToken>& stmt, std::size_t head, std::size_t end) {
    std::size_t lastConst = end;
    std::size_t lastStar = end;
    for (std::size_t i = head; i < end; ++i) {
      if (stmt[i].text == "const" || stmt[i].text == "constexpr") lastConst = i;
      if (stmt[i].text == "*" || stmt[i].text == "&") lastStar = i;
    }
    return lastStar != end && (lastConst == end || lastConst < lastStar);
  }

  void Scope(std::vector<std::string> ns, bool exposed) {
    std::vector<tToken> stmt;
    int parens = 0;
    while (p_ < t_.size()) {
      const tToken& tok = t_[p_];
      if (!tok.string && tok.text == "}") {
        ++p_;
        return;
      }
      if (!tok.string && tok.text == ";") {
        Declaration(stmt, ns, exposed);
        stmt.clear();
        parens = 0;
        ++p_;
        continue;
      }
      if (tok.string || tok.text != "{") {
        if (!tok.string && (tok.text == "(" || tok.text == "[")) ++parens;
        if (!tok.string && (tok.text == ")" || tok.text == "]")) --parens;
        stmt.push_back(tok);
        ++p_;
        continue;
      }
      if (parens > 0) {
        // A brace inside parentheses: a default argument or a lambda.
        const std::size_t from = p_;
        SkipBalanced();
        stmt.insert(stmt.end(), t_.begin() + static_cast<std::ptrdiff_t>(from), t_.begin() + static_cast<std::ptrdiff_t>(p_));
        continue;
      }
      // A brace at namespace scope.
      std::size_t head = HeadStart(stmt);
      if (head < stmt.size() && stmt[head].text == "inline") ++head;
      if (head < stmt.size() && stmt[head].text == "namespace") {
        std::vector<std::string> inner = ns;
        bool named = false;
        for (std::size_t i = head + 1; i < stmt.size(); ++i) {
          if (stmt[i].text == "::" || stmt[i].text == "inline") continue;
          inner.push_back(stmt[i].text);
          named = true;
        }
        ++p_;
        stmt.clear();
        Scope(inner, exposed && named);
        continue;
      }
      if (head + 1 < stmt.size() && stmt[head].text == "extern" && stmt[head + 1].string) {
        ++p_;
        stmt.clear();
        Scope(ns, exposed);
        continue;
      }
      const std::size_t key = ClassKey(stmt, head);
      if (FindTop(stmt, head, "=") < stmt.size()) {
        // An initializer: the statement goes on to its semicolon.
        const std::size_t from = p_;
        SkipBalanced();
        stmt.insert(stmt.end(), t_.begin() + static_cast<std::ptrdiff_t>(from), t_.begin() + static_cast<std::ptrdiff_t>(p_));
        continue;
      }
      if (key < stmt.size()) {
        const std::string name = ClassName(stmt, key);
        if (!name.empty() && name.find("::") == std::string::npos) Add("class", ns, name, exposed, stmt);
        if (stmt[key].text == "enum") Enumerators(stmt, key, ns);
        SkipBalanced();
        // Declarators may follow the body: struct { ... } gRows[] = ...;
        std::vector<tToken> rest;
        while (p_ < t_.size() && !(t_[p_].text == ";" && !t_[p_].string)) {
          if (t_[p_].text == "{" || t_[p_].text == "(") {
            const std::size_t from = p_;
            SkipBalanced();
            rest.insert(rest.end(), t_.begin() + static_cast<std::ptrdiff_t>(from), t_.begin() + static_cast<std::ptrdiff_t>(p_));
          } else {
            rest.push_back(t_[p_++]);
          }
        }
        ++p_;
        if (!rest.empty()) {
          std::vector<tToken> decl(stmt.begin(), stmt.begin() + static_cast<std::ptrdiff_t>(key));
          decl.push_back({"tAnonymous", stmt[key].line, false});
          decl.insert(decl.end(), rest.begin(), rest.end());
          Declaration(decl, ns, exposed);
        }
        stmt.clear();
        continue;
      }
      if (FindParen(stmt, head) < stmt.size()) {
        SkipBalanced();
        Body(stmt, ns, exposed);
        stmt.clear();
        continue;
      }
      // A variable initialized in braces.
      const std::size_t from = p_;
      SkipBalanced();
      stmt.insert(stmt.end(), t_.begin() + static_cast<std::ptrdiff_t>(from), t_.begin() + static_cast<std::ptrdiff_t>(p_));
    }
  }
};

// The headers below tests/ that `text` includes ("tests/...").
std::vector<std::string> TestIncludes(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    const std::size_t open = line.find('"', i);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    if (name.rfind("tests/", 0) == 0) out.push_back(name);
  }
  return out;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// ---- Unity batches --------------------------------------------------------
// The files of a layer or a test program are compiled in batches, several
// .cpp files in one translation unit. A name one file declares for itself
// (at namespace scope in an unnamed namespace, `static`, an alias, an
// enumerator, a macro, or a namespace-scope definition its headers do not
// declare) is then seen by the files after it, and a call there could bind
// to it silently. Two files share a batch only when neither file's own names
// occur as an identifier in the other file or in the project headers the
// other includes. A file with a using-directive outside function bodies goes
// last in its batch, one such file per batch. Files that include a header
// defining an object each file gets a copy of do not share a batch. A file
// that defines a macro before an #include, declares a Qt meta-object,
// includes a .moc file or reaches __BASE_FILE__ compiles on its own.

namespace fs = std::filesystem;

struct tHeader {
  std::set<std::string> tokens;          // identifiers, directives included
  std::set<std::string> uses;            // names as used (see Uses)
  std::set<std::string> macros;          // defined or undefined here
  std::vector<std::string> includes;     // project headers, resolved
  std::string perFile;                   // an object each including file gets a copy of
};

struct tUnit {
  std::string rel;                       // path below the source root
  std::map<std::string, int> own;        // names of its own -> line
  std::map<std::string, std::string> scope;  // name of its own -> innermost named namespace
  std::set<std::string> uses;            // names as used by the file and its project headers
  std::map<std::string, std::string> usings;  // using-declarations: name -> scope and text
  std::set<std::string> visible;         // identifiers of the file and its project headers
  std::set<std::string> headers;         // project headers it includes, transitively
  std::string alone;                     // why it compiles on its own
  int usingLine = 0;                     // a using-directive outside function bodies
};

struct tDirectives {
  std::vector<std::string> quoted;       // #include "..."
  std::set<std::string> macros;
  std::set<std::string> tokens;
  std::string alone;
};

// How `tokens` use names: "N" unqualified, "Q::N" behind a qualifier Q
// ("::N" behind the global one); a member after `.` or `->` is left out.
void Uses(const std::vector<tToken>& tokens, std::set<std::string>& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const tToken& t = tokens[i];
    if (t.string || !IsIdentStart(t.text[0])) continue;
    const std::string before = i > 0 && !tokens[i - 1].string ? tokens[i - 1].text : "";
    if (before == "." || before == "->") continue;
    if (before == "::") {
      const bool named = i > 1 && !tokens[i - 2].string && IsIdentStart(tokens[i - 2].text[0]);
      out.insert((named ? tokens[i - 2].text : std::string()) + "::" + t.text);
      continue;
    }
    out.insert(t.text);
  }
}

// The identifiers of `tokens`, and each operator named ("operator==").
std::set<std::string> Identifiers(const std::vector<tToken>& tokens) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const tToken& t = tokens[i];
    if (t.string || !IsIdentStart(t.text[0])) continue;
    out.insert(t.text);
    if (t.text != "operator") continue;
    std::string op = t.text;
    for (std::size_t k = i + 1; k < tokens.size() && k < i + 4 && (tokens[k].text != "(" || k == i + 1); ++k)
      op += tokens[k].text;
    out.insert(op);
  }
  return out;
}

tDirectives ReadDirectives(const std::vector<std::string>& lines) {
  tDirectives d;
  bool defined = false;
  for (const auto& line : lines) {
    const std::vector<tToken> t = Tokenize(line.substr(line.find('#') + 1));
    if (t.empty()) continue;
    const std::string& key = t[0].text;
    if (key == "include") {
      if (defined && d.alone.empty()) d.alone = "defines a macro before an #include";
      const std::size_t open = line.find_first_of("\"<");
      const std::size_t close = open == std::string::npos ? open : line.find_first_of("\">", open + 1);
      if (close == std::string::npos) continue;
      const std::string name = line.substr(open + 1, close - open - 1);
      const std::string base = fs::path(name).filename().string();
      if (base.size() > 4 && (base.ends_with(".moc") || base.starts_with("moc_")))
        d.alone = "includes the meta-object code of Qt";
      if (line[open] == '"') d.quoted.push_back(name);
      continue;
    }
    if ((key == "define" || key == "undef") && t.size() > 1) {
      d.macros.insert(t[1].text);
      defined = defined || key == "define";
    }
    for (std::size_t i = 1; i < t.size(); ++i)
      if (!t[i].string && IsIdentStart(t[i].text[0])) d.tokens.insert(t[i].text);
  }
  return d;
}

class tUnityScan {
 public:
  explicit tUnityScan(const std::string& root) : root_(fs::weakly_canonical(root).string()) {}

  // Reads one .cpp file (a path below the root); false when it cannot be read.
  bool Read(const std::string& rel, tUnit& u) {
    u.rel = rel;
    const std::string path = root_ + "/" + rel;
    std::string text;
    if (!ReadFile(path, text)) return false;
    std::vector<std::string> lines;
    const std::vector<tToken> tokens = Tokenize(text, &lines);
    const tDirectives d = ReadDirectives(lines);
    u.alone = d.alone;
    u.visible = Identifiers(tokens);
    for (const char* meta : {"Q_OBJECT", "Q_GADGET", "Q_NAMESPACE", "Q_NAMESPACE_EXPORT"})
      if (u.visible.count(meta)) u.alone = std::string("declares a Qt meta-object (") + meta + ")";
    u.visible.insert(d.tokens.begin(), d.tokens.end());
    for (const auto& inc : d.quoted) Close(Resolve(path, inc), u.headers);
    // __BASE_FILE__ names the batch, not the file (also in a default
    // argument of a header the file includes).
    for (const auto& h : u.headers)
      if (headers_[h].tokens.count("__BASE_FILE__") && u.alone.empty())
        u.alone = "uses __BASE_FILE__ (through " + h.substr(root_.size() + 1) + ")";
    if (u.visible.count("__BASE_FILE__") || u.visible.count("__INCLUDE_LEVEL__")) u.alone = "uses __BASE_FILE__";
    std::set<std::string> declared;  // what its headers declare
    for (const auto& h : u.headers) {
      const tHeader& hh = headers_[h];
      declared.insert(hh.tokens.begin(), hh.tokens.end());
    }
    u.visible.insert(declared.begin(), declared.end());
    Uses(tokens, u.uses);
    u.uses.insert(d.tokens.begin(), d.tokens.end());
    for (const auto& h : u.headers) u.uses.insert(headers_[h].uses.begin(), headers_[h].uses.end());
    for (const auto& m : d.macros) u.own.emplace(m, 0);
    for (const auto& def : tScanner(tokens).Scan()) {
      if (def.kind == "suite" || def.kind == "test" || def.kind == "environment") continue;
      if (def.kind == "using-directive") {
        if (!u.usingLine) u.usingLine = def.line;
        continue;
      }
      std::string name = def.name.substr(def.name.rfind(':') == std::string::npos ? 0 : def.name.rfind(':') + 1);
      if (def.kind == "using-declaration") u.usings[name] = def.name + " " + def.text;
      if (name.starts_with("operator")) {
        // An operator for a type of the file's own is reached through that
        // type's name; one for a type others see could change their calls.
        if (!def.exposed || !declared.count(name)) operators_[rel].push_back(def.line);
        continue;
      }
      if (!def.exposed || !declared.count(name)) {
        u.own.emplace(name, def.line);
        const std::string ns = def.name.size() > name.size() ? def.name.substr(0, def.name.size() - name.size() - 2) : "";
        u.scope[name] = ns.substr(ns.rfind(':') == std::string::npos ? 0 : ns.rfind(':') + 1);
      }
    }
    if (u.alone.empty() && !operators_[rel].empty()) {
      if (!OperatorsOnOwnTypes(tokens, u)) u.alone = "defines an operator of its own";
    }
    return true;
  }

  // Why a and b cannot share a batch ("" when they can).
  std::string Clash(const tUnit& a, const tUnit& b) {
    for (const auto* x : {&a, &b}) {
      const tUnit& y = x == &a ? b : a;
      for (const auto& [name, line] : x->own) {
        // The same using-declaration in the same scope names the same thing.
        const auto xu = x->usings.find(name);
        const auto yu = y.usings.find(name);
        if (xu != x->usings.end() && yu != y.usings.end() && xu->second == yu->second) continue;
        // A macro meets every use; a name only unqualified ones and those
        // qualified by its own namespace.
        const auto sc = x->scope.find(name);
        if (sc == x->scope.end() ? y.visible.count(name)
                                 : y.uses.count(name) || y.uses.count(sc->second + "::" + name))
          return x->rel + (line ? ":" + std::to_string(line) : std::string()) + " declares `" + name +
                 "` for itself, and " + y.rel + " or a project header it includes uses that name";
      }
      // A header object each file gets a copy of would be made once.
      if (x == &a)
        for (const auto& h : a.headers)
          if (!headers_[h].perFile.empty() && b.headers.count(h))
            return a.rel + " and " + b.rel + " both include " + h.substr(root_.size() + 1) + ", which gives each file its own `" +
                   headers_[h].perFile + "`";
      // A macro of a header only x includes would reach y's code.
      for (const auto& h : x->headers) {
        if (y.headers.count(h)) continue;
        for (const auto& m : headers_[h].macros)
          if (y.visible.count(m))
            return h.substr(root_.size() + 1) + " (included by " + x->rel + ") defines the macro `" + m +
                   "`, and " + y.rel + " or a project header it includes uses that name";
      }
    }
    return {};
  }

  std::vector<std::string> ReadHeaders() const {
    std::vector<std::string> out;
    for (const auto& [h, info] : headers_) out.push_back(h);
    return out;
  }

 private:
  std::string root_;
  std::map<std::string, tHeader> headers_;
  std::map<std::string, std::vector<int>> operators_;

  // An operator whose parameters name a class the file declares for itself
  // cannot be chosen by another file's code, which cannot name that class.
  static bool OperatorsOnOwnTypes(const std::vector<tToken>& tokens, const tUnit& u) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].string || tokens[i].text != "operator") continue;
      // Skip the operator symbol, then look into the parameter list.
      std::size_t p = i + 1;
      if (p + 1 < tokens.size() && tokens[p].text == "(" && tokens[p + 1].text == ")") p += 2;
      while (p < tokens.size() && tokens[p].text != "(") ++p;
      int depth = 0;
      bool own = false;
      for (; p < tokens.size(); ++p) {
        if (tokens[p].text == "(") ++depth;
        if (tokens[p].text == ")" && --depth == 0) break;
        if (!tokens[p].string && u.own.count(tokens[p].text)) own = true;
      }
      // A member operator (in a class body) belongs to its class.
      if (!own && i > 0 && tokens[i - 1].text != "::" && tokens[i - 1].text != "." &&
          tokens[i - 1].text != "->" && !Inside(tokens, i))
        return false;
    }
    return true;
  }

  // Whether the token at k sits inside a class body (the nearest open brace
  // belongs to a class, struct or union head).
  static bool Inside(const std::vector<tToken>& tokens, std::size_t k) {
    int depth = 0;
    for (std::size_t i = k + 1; i-- > 0;) {
      if (tokens[i].string) continue;
      if (tokens[i].text == "}") ++depth;
      if (tokens[i].text == "{") {
        if (depth > 0) {
          --depth;
          continue;
        }
        for (std::size_t j = i; j-- > 0;) {
          const std::string& w = tokens[j].text;
          if (w == ";" || w == "}" || w == "{" || w == ")") return false;
          if (w == "class" || w == "struct" || w == "union") return true;
        }
        return false;
      }
    }
    return false;
  }

  std::string Resolve(const std::string& from, const std::string& name) const {
    for (const fs::path& p : {fs::path(root_) / name, fs::path(from).parent_path() / name}) {
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
    return {};
  }

  // Adds `path` and the project headers it includes to `out`.
  void Close(const std::string& path, std::set<std::string>& out) {
    if (path.empty() || !out.insert(path).second) return;
    auto it = headers_.find(path);
    if (it == headers_.end()) {
      tHeader h;
      std::string text;
      ReadFile(path, text);
      std::vector<std::string> lines;
      const std::vector<tToken> tokens = Tokenize(text, &lines);
      h.tokens = Identifiers(tokens);
      Uses(tokens, h.uses);
      for (const auto& def : tScanner(tokens).Scan())
        if (def.kind == "variable" && !def.exposed && def.text.find("constexpr") == std::string::npos)
          h.perFile = def.name;
      const tDirectives d = ReadDirectives(lines);
      h.tokens.insert(d.tokens.begin(), d.tokens.end());
      h.macros = d.macros;
      for (const auto& inc : d.quoted) h.includes.push_back(Resolve(path, inc));
      it = headers_.emplace(path, std::move(h)).first;
    }
    const std::vector<std::string> includes = it->second.includes;
    for (const auto& inc : includes) Close(inc, out);
  }
};

// One compile of the plan: its files, in order; one file compiles on its own.
using tPlan = std::vector<std::vector<std::string>>;

// Packs the files, in their order, into the first batch each fits. A batch
// takes one file with a using-directive, written last whenever it joined.
tPlan PlanBatches(tUnityScan& scan, const std::vector<tUnit>& units, std::size_t size,
                  std::map<std::string, int>& reasons) {
  std::vector<std::vector<std::size_t>> batches;
  std::vector<bool> hasUsing;
  std::vector<std::size_t> order;  // position of each batch or alone file
  tPlan plan;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const tUnit& u = units[i];
    if (!u.alone.empty()) {
      ++reasons[u.alone];
      plan.push_back({u.rel});
      continue;
    }
    bool placed = false;
    for (std::size_t b = 0; b < batches.size() && !placed; ++b) {
      if ((hasUsing[b] && u.usingLine) || batches[b].size() >= size) continue;
      bool fits = true;
      for (std::size_t m : batches[b])
        if (!scan.Clash(units[m], u).empty()) {
          fits = false;
          break;
        }
      if (!fits) continue;
      batches[b].push_back(i);
      hasUsing[b] = hasUsing[b] || u.usingLine;
      placed = true;
    }
    if (!placed) {
      batches.push_back({i});
      hasUsing.push_back(u.usingLine != 0);
      plan.push_back({});
      order.push_back(plan.size() - 1);
    }
  }
  for (std::size_t b = 0; b < batches.size(); ++b) {
    std::stable_partition(batches[b].begin(), batches[b].end(),
                          [&](std::size_t m) { return units[m].usingLine == 0; });
    for (std::size_t m : batches[b]) plan[order[b]].push_back(units[m].rel);
    if (batches[b].size() == 1) ++reasons["found no file to share a batch with"];
  }
  return plan;
}

// What the current files of `plan` forbid.
std::vector<std::string> CheckBatches(tUnityScan& scan, const std::map<std::string, tUnit>& units,
                                      const tPlan& plan) {
  std::vector<std::string> faults;
  for (const auto& batch : plan) {
    if (batch.size() < 2) continue;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const tUnit& u = units.at(batch[i]);
      if (!u.alone.empty()) faults.push_back(u.rel + " " + u.alone + ", and shares a batch");
      if (u.usingLine && i + 1 < batch.size())
        faults.push_back(u.rel + ":" + std::to_string(u.usingLine) +
                         " has a using-directive outside function bodies, and " + batch[i + 1] +
                         " follows it in its batch");
      for (std::size_t j = i + 1; j < batch.size(); ++j) {
        const std::string clash = scan.Clash(u, units.at(batch[j]));
        if (!clash.empty()) faults.push_back(clash);
      }
    }
  }
  return faults;
}

// A batch's files, one per line: "<batch> <file>"; "- <file>" compiles on its own.
void WritePlan(const std::string& path, const tPlan& plan) {
  std::ostringstream out;
  int n = 0;
  for (const auto& batch : plan) {
    if (batch.size() == 1) {
      out << "- " << batch[0] << "\n";
      continue;
    }
    for (const auto& f : batch) out << n << " " << f << "\n";
    ++n;
  }
  std::string old;
  if (ReadFile(path, old) && old == out.str()) return;  // unchanged: nothing rebuilds
  std::ofstream(path, std::ios::binary) << out.str();
}

bool ReadPlan(const std::string& path, tPlan& plan) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  std::string last;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = line.substr(0, space);
    if (key == "-" || key != last || plan.empty()) plan.push_back({});
    plan.back().push_back(line.substr(space + 1));
    last = key;
  }
  return true;
}

//   --unity-plan <plan> <source root> <batch size> <file>...
//   --unity-check <stamp> <source root> <plan> <re-plan trigger> <depfile>
int Unity(int argc, char** argv) {
  const std::string mode = argv[1];
  const std::string out = argv[2];
  const std::string root = argv[3];
  tUnityScan scan(root);
  if (mode == "--unity-plan") {
    const std::size_t size = static_cast<std::size_t>(std::max(1, std::atoi(argv[4])));
    std::vector<tUnit> units;
    for (int i = 5; i < argc; ++i) {
      units.emplace_back();
      if (!scan.Read(argv[i], units.back())) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
        return 2;
      }
    }
    std::map<std::string, int> reasons;
    const tPlan plan = PlanBatches(scan, units, size, reasons);
    WritePlan(out, plan);
    std::size_t batches = 0;
    std::size_t alone = 0;
    for (const auto& b : plan) (b.size() > 1 ? batches : alone) += 1;
    std::printf("%zu files: %zu batches, %zu alone", units.size(), batches, alone);
    for (const auto& [why, n] : reasons) std::printf("; %d %s", n, why.c_str());
    std::printf("\n");
    return 0;
  }
  if (argc < 7) return 2;
  tPlan plan;
  if (!ReadPlan(argv[4], plan)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[4]);
    return 2;
  }
  std::map<std::string, tUnit> units;
  for (const auto& batch : plan)
    for (const auto& f : batch)
      if (batch.size() > 1 && !scan.Read(f, units[f])) {
        std::fprintf(stderr, "%s: cannot be read\n", f.c_str());
        return 2;
      }
  {
    std::ofstream dep(argv[6]);
    dep << out << ":";
    for (const auto& h : scan.ReadHeaders()) dep << " \\\n  " << h;
    dep << "\n";
  }
  const std::vector<std::string> faults = CheckBatches(scan, units, plan);
  if (!faults.empty()) {
    std::fprintf(stderr, "The files of a unity batch can no longer share one translation unit:\n");
    for (const auto& f : faults) std::fprintf(stderr, "  %s\n", f.c_str());
    std::fprintf(stderr,
                 "The batches are planned anew when the build runs again (CMake re-runs); "
                 "QIR_UNITY_BATCH=1 compiles file by file.\n");
    std::ofstream(argv[5], std::ios::app) << "";
    std::error_code ec;
    fs::last_write_time(argv[5], fs::file_time_type::clock::now(), ec);
    return 1;
  }
  std::ofstream(out) << "";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]).starts_with("--unity-")) {
    if (argc < 5) return 2;
    return Unity(argc, argv);
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <stamp>|--list <source root> <test file>...\n", argv[0]);
    return 2;
  }
  const std::string stamp = argv[1];
  const std::string root = argv[2];
  const bool list = stamp == "--list";
  // The test files, then the headers they include, each once.
  std::vector<std::string> files(argv + 3, argv + argc);
  std::set<std::string> seen(files.begin(), files.end());
  std::map<std::string, std::vector<std::pair<std::string, tDefinition>>> byName;
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string file = files[i];
    std::string text;
    if (!ReadFile(file, text)) {
      std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
      return 2;
    }
    for (const auto& header : TestIncludes(text))
      if (seen.insert(root + "/" + header).second) files.push_back(root + "/" + header);
    for (const auto& d : tScanner(Tokenize(text)).Scan()) {
      if (list) {
        std::printf("%s:%d: %s %s%s: %s\n", file.c_str(), d.line, d.exposed ? "exposed" : "internal",
                    d.kind.c_str(), d.fixture ? " (fixture)" : "", d.text.c_str());
        continue;
      }
      if (d.kind == "environment") {
        faults.push_back(file + ":" + std::to_string(d.line) +
                         ": registers a global environment for the whole test program; "
                         "use QIR_FILE_ENVIRONMENT (tests/support/TestProgram.h)");
        continue;
      }
      if (!d.exposed) continue;
      byName[d.kind == "suite" || d.kind == "test" ? d.kind + " " + d.name : d.name].emplace_back(file, d);
    }
  }
  if (list) return 0;
  for (const auto& [key, uses] : byName) {
    std::set<std::string> files;
    bool fixture = false;
    for (const auto& [file, d] : uses) {
      files.insert(file);
      fixture = fixture || d.fixture;
    }
    if (files.size() < 2) continue;
    // Plain TESTs of several files may share a suite; a fixture may not.
    if (key.rfind("suite ", 0) == 0 && !fixture) continue;
    std::string where;
    std::set<std::string> named;
    for (const auto& [file, d] : uses)
      if (named.insert(file).second) where += "\n  " + file + ":" + std::to_string(d.line);
    faults.push_back(key.rfind("suite ", 0) == 0 ? "test suite " + key.substr(6) + " with a fixture in several files:" + where
                     : key.rfind("test ", 0) == 0 ? "test " + key.substr(5) + " in several files:" + where
                                                 : key + " is defined outside an unnamed namespace in several files:" +
                                                       where);
  }
  if (!faults.empty()) {
    std::fprintf(stderr, "The test files of one test program collide:\n");
    for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    std::fprintf(stderr, "Put file-local definitions into an unnamed namespace and give fixtures their own names.\n");
    return 1;
  }
  std::ofstream(stamp) << "";
  return 0;
}
