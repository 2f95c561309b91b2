// Refuses test files that cannot share one test program: the files of a test
// folder are linked into one executable, so what one of them defines at
// namespace scope outside an unnamed namespace (a class, a fixture, a
// function, a variable) must not be defined by another. The linker keeps one
// of two inline definitions silently, and a test would run with the other
// file's fixture. Test suites with a fixture must not be shared either
// (GoogleTest refuses two fixture classes under one suite name), nor full
// test names. A file registers its global environments through
// test::AddFileEnvironment, which sets them up only for the file's own tests.
//
//   TestScopeCheck <stamp> <source root> <test file>...
//       writes the stamp when all is well
//   TestScopeCheck --list <source root> <test file>...
//       lists every namespace-scope definition, for a review by hand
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

std::vector<tToken> Tokenize(const std::string& s) {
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
      while (i < s.size() && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') advance(i + 2);
        else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
          const std::size_t end = s.find("*/", i + 2);
          advance(end == std::string::npos ? s.size() : end + 2);
        } else ++i;
      }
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

  // A declaration that ends in a semicolon at namespace scope.
  void Declaration(const std::vector<tToken>& stmt, const std::vector<std::string>& ns, bool exposed) {
    if (stmt.empty()) return;
    for (const auto& t : stmt)
      if (t.text == "AddGlobalTestEnvironment") Add("environment", {}, "AddGlobalTestEnvironment", true, stmt);
    const std::size_t head = HeadStart(stmt);
    if (head >= stmt.size()) return;
    const std::string& first = stmt[head].text;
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

}  // namespace

int main(int argc, char** argv) {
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
                         "use test::AddFileEnvironment (tests/support/TestProgram.h)");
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
