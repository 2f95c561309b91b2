/*
 * Reads, edits, saves and runs stored SQL queries. A query file has a "<Moduly>" section naming
 * the modules and a "<SQL>" section of statement lines. NactiDotaz and ReadQueryModules read these
 * sections, and ZapisDotaz writes both through a temporary file. SpustDotaz counts the statements
 * ending in ';', collects the bracketed parameters and asks for their values. It then transforms
 * each line (comment removed, FORMAT(...) taken out, placeholders replaced) and runs each finished
 * statement in one tSqlSession, showing SELECT results. TForm_EditSQL is the editor dialog whose
 * text and module boxes feed these functions.
 */
#include "reports/A_SQL_ed.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "reports/A_SQL_sh.h"
#include "reports/UserSql.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "ui/Dialog.h"
#include "ui/ModalRun.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

tQueryWaitObserver& WaitObserver() {
  // Set through SetQueryWaitObserver, this observer is called with the caption and text each time
  // the wait window is shown.
  static tQueryWaitObserver observer;
  return observer;
}

// Only ASCII letters change; windows-1250 letters above ASCII pass through unchanged.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAsciiOf(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = UpperAscii(c);
  return u;
}

// Finds `what` (upper case) in `text` without regard to ASCII case.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0) {
  // `what` must already be upper case. An empty `what` or a text shorter than it finds nothing.
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < what.size() && UpperAscii(text[i + k]) == what[k]) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

std::string WithoutComment(std::string_view line) {
  // The line is cut at its first "//", wherever that stands.
  const std::size_t at = line.find("//");
  return std::string(at == std::string_view::npos ? line : line.substr(0, at));
}

std::string TrimmedOf(std::string_view s) { return std::string(TrimView(s)); }

// The lines of a text file without their line ends (CR LF, LF or CR).
bool ReadLines(std::string_view file, std::vector<std::string>& lines) {
  // The file is read in binary mode so the line ends are split here. "a\r\nb\rc\n" gives "a", "b"
  // and "c": a CR LF pair ends a single line, and a last line without a line end is still kept.
  std::ifstream in(NativePath(file), std::ios::binary);
  if (!in) return false;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

void ShowError2(std::string_view text, std::string_view second) {
  Ui().ShowMessage(MessageKind::Error, text, second);
}

// Reads the format entry of FORMAT(...) out of the line (removing it).
void TakeFormat(std::string& line, tQueryTables& tables) {
  // Only the first FORMAT( in the line is taken, and it is found regardless of case.
  const std::size_t at = FindNoCase(line, "FORMAT(");
  if (at == std::string::npos) return;
  if (static_cast<int>(tables.Formats.size()) >= kMaxQueryFormats) {
    ShowErrorMessage("Přeteření tabulky formátů. Poslední formáty nebudou akceptovány"_w);
    // At the limit the list is cut to one below it, so the new entry becomes its last.
    tables.Formats.resize(kMaxQueryFormats - 1);
  }
  tQueryFormat format;
  std::string width, decimals;
  int part = 0;
  // 7 is the length of "FORMAT(".
  std::size_t i = at + 7;
  bool closed = false;
  // The comma-separated parts are the column, the kind, the width and the decimals. Spaces are
  // skipped, and commas past the fourth part fold into the decimals. The width and decimals keep
  // only digits, at most 5 each. "FORMAT(CENA, N, 12, 2)" gives the column "CENA", the kind "N",
  // width 12 and 2 decimals.
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ')') {
      closed = true;
      ++i;
      break;
    }
    if (c == ' ') continue;
    if (c == ',') {
      if (part < 3) ++part;
      continue;
    }
    switch (part) {
      case 0:
        format.Column.push_back(c);
        break;
      case 1:
        format.Kind.push_back(c);
        break;
      case 2:
        if (c >= '0' && c <= '9' && width.size() < 5) width += c;
        break;
      default:
        if (c >= '0' && c <= '9' && decimals.size() < 5) decimals += c;
        break;
    }
  }
  // A missing width means 10 and missing decimals mean 0. Five digits can reach 99999, so the
  // values are capped at 32767 to fit int16.
  format.Width = static_cast<std::int16_t>(width.empty() ? 10 : std::min(std::stoi(width), 32767));
  format.Decimals = static_cast<std::int16_t>(decimals.empty() ? 0 : std::min(std::stoi(decimals), 32767));
  // The entry is removed through its ')', or to the end of the line when it is not closed.
  line.erase(at, i - at);
  tables.Formats.push_back(format);
  if (!closed) ShowErrorMessage("Chybný formát. V příkazu SQL bude pravděpodobně chyba."_w);
}

struct tPlaceholder {
  std::string pattern;  // upper case
  std::string value;
};

std::vector<tPlaceholder> Placeholders(const tQueryTables& tables) {
  auto stored = [](std::string_view s) { return TrimStr(s).str(); };
  std::vector<tPlaceholder> list = {
      {"<W>", stored(WorkDir)},
      {"<R+1>", stored(CurrentFiscalYear.NextDir)},
      {"<R-1>", stored(CurrentFiscalYear.PrevDir)},
      {"<R>", stored(CurrentFiscalYear.Dir.empty() ? FiscalYearDirName : CurrentFiscalYear.Dir)},
  };
  static const char kLetters[] = "UBMFLPIC";
  // The eight "<C?>" placeholders pair letter i of kLetters with DataPath index i.
  for (int i = 0; i < 8; ++i)
    list.push_back({std::string("<C") + kLetters[i] + ">", stored(DataPath(ProgramInstallRecord, i))});
  for (const tQueryParameter& p : tables.Parameters)
    list.push_back({"[" + UpperAsciiOf(p.Name.view()) + "]", p.Value.str()});
  return list;
}

// The wait window of the run, closed on every way out. Its button
// "Přerušit" and Esc break the run off.
class tWaitWindow {
 public:
  explicit tWaitWindow(std::function<void()> onBreak) : onBreak_(std::move(onBreak)) {}
  void Show(int number, int count) {
    // The window shown before is closed first, so only one wait window is ever open.
    Close();
    const std::string text =
        MessageLines({"Probíhá zpracování dotazu"_w, "(" + std::to_string(number) + ". z " + std::to_string(count) + ")"});
    const std::string_view caption = " Č E K E J T E"_w;
    if (WaitObserver()) WaitObserver()(caption, text);
    window_ = ShowBreakableBusyWindow(text, onBreak_);
    if (window_ && window_->Window()) window_->Window()->setWindowTitle(QStr(caption));
  }
  void Close() {
    if (window_) window_->Done();
    window_.reset();
  }
  ~tWaitWindow() { Close(); }

 private:
  std::function<void()> onBreak_;
  std::unique_ptr<TMessageWindow> window_;
};

bool FirstLineBegins(const std::vector<std::string>& statement, std::string_view word) {
  for (const std::string& line : statement) {
    const std::string t = UpperAsciiOf(TrimmedOf(line));
    if (t.empty()) continue;
    // Only the first non-blank line decides, by a case-insensitive prefix test: "select *" matches
    // "SELECT". A statement of blank lines gives false.
    return t.compare(0, word.size(), word) == 0;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

}  // namespace

Str ReportDirectory() { return AddOrRemoveBackslash(TrimStr(ProgramInstallRecord.CA_T_Cesta), true); }

Str FindFileNoCase(std::string_view directory, std::string_view fileName) {
  const Str exact = Str(directory) + fileName;
  // The size check refuses a joined path that Str could not hold whole.
  if (exact.size() == directory.size() + fileName.size() && FileExists(exact)) return exact;
  const std::string wanted = UpperAsciiOf(fileName);
  // Of several names in other cases, the one that agrees longest from the
  // start (the name as given, the suffix in another case) wins.
  Str best;
  std::size_t bestAgreement = 0;
  std::error_code ec;
  const std::string native = NativePath(directory.empty() ? std::string_view(".") : directory);
  // Errors end the walk quietly, so an unreadable directory gives an empty result.
  for (std::filesystem::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (it->is_directory(e)) continue;
    const std::string utf8 = it->path().filename().string();
    const std::string name = FromUtf8(utf8);
    // A name outside windows-1250 cannot be reached through the system's texts.
    if (ToUtf8(name) != utf8 || UpperAsciiOf(name) != wanted) continue;
    const Str found = Str(directory) + name;
    if (found.size() != directory.size() + name.size()) continue;
    std::size_t agreement = 0;
    while (agreement < name.size() && name[agreement] == fileName[agreement]) ++agreement;
    if (best.empty() || agreement > bestAgreement) {
      best = found;
      bestAgreement = agreement;
    }
  }
  return best;
}

Str QueryFile(std::string_view name, std::string_view suffix) {
  const Str dir = ReportDirectory();
  const Str found = FindFileNoCase(dir, std::string(name) + std::string(suffix));
  // With no file found, the path built from the plain name points where a new file would go.
  return found.empty() ? dir + Str(name) + suffix : found;
}

Str QueryFileName(std::string_view name) { return QueryFile(name, ".SQL"); }

bool NactiDotaz(std::string& modules, std::string_view name, std::vector<std::string>& lines) {
  modules.clear();
  lines.clear();
  std::vector<std::string> all;
  if (!ReadLines(QueryFileName(name), all)) return false;
  // Lines before any mark are ignored. The module lines are trimmed, upper-cased and run together,
  // while the SQL lines are kept exactly as written. The marks are recognized in any case.
  int section = 0;
  for (const std::string& line : all) {
    const std::string mark = UpperAsciiOf(TrimmedOf(line));
    if (mark == "<MODULY>") {
      section = 1;
    } else if (mark == "<SQL>") {
      section = 2;
    } else if (section == 1) {
      modules += mark;
    } else if (section == 2) {
      lines.push_back(line);
    }
  }
  // False comes only from a file that cannot be read; a file without sections still gives true,
  // with nothing in it.
  return true;
}

void ReadQueryModules(std::string_view name, std::string& modules) {
  modules.clear();
  std::vector<std::string> all;
  if (!ReadLines(QueryFileName(name), all)) return;
  bool inModules = false;
  for (const std::string& line : all) {
    const std::string mark = UpperAsciiOf(TrimmedOf(line));
    // The scan stops at "<SQL>", since only the modules are wanted.
    if (mark == "<SQL>") return;
    if (mark == "<MODULY>")
      inModules = true;
    else if (inModules)
      modules += mark;
  }
}

bool ZapisDotaz(std::string_view modules, std::string_view name, const std::vector<std::string>& lines) {
  const Str file = QueryFileName(name);
  const std::string target = NativePath(file);
  // The text is written to a ".tmp~" file beside the target and then renamed over it, so a failed
  // write leaves the old file as it was. Lines end in CR LF.
  const std::string temporary = target + ".tmp~";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  bool ok = out != nullptr;
  if (ok) {
    std::string text = "<Moduly>\r\n" + std::string(modules) + "\r\n<SQL>\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
  }
  // The write's errno is saved before rename and remove run, for the message when the writing
  // itself failed.
  const int error = errno;
  if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  ShowError2("Dotaz SQL nelze uložit ["_w + file + "].", FromUtf8(std::strerror(ok ? errno : error)));
  return false;
}

int CountQueryStatements(const std::vector<std::string>& lines) {
  int count = 0;
  for (const std::string& line : lines) {
    const std::string t = TrimmedOf(line);
    // Only a line whose trimmed text ends in ';' closes a statement; a ';' in the middle of a line
    // does not count.
    if (!t.empty() && t.back() == ';') ++count;
  }
  return count;
}

bool CollectQueryParameters(const std::vector<std::string>& lines, std::vector<tQueryParameter>& parameters) {
  parameters.clear();
  for (const std::string& line : lines) {
    std::string text = WithoutComment(TrimmedOf(line));
    // Each "[...]" is cut out once it is read, so the next search finds the following one. A '['
    // without a ']' ends the scan of that line.
    for (;;) {
      const std::size_t open = text.find('[');
      if (open == std::string::npos) break;
      const std::size_t close = text.find(']', open);
      if (close == std::string::npos) break;
      const std::string name = text.substr(open + 1, close - open - 1);
      text.erase(open, close - open + 1);
      if (name.size() > 50) {
        ShowError2("Délka parametru "_w + Str(name) + "je větší než 50 znaků."_w, "Funkce musí být ukončena."_w);
        return false;
      }
      const std::string upper = UpperAsciiOf(name);
      const bool known = std::any_of(parameters.begin(), parameters.end(), [&](const tQueryParameter& p) {
        return UpperAsciiOf(p.Name.view()) == upper;
      });
      // A name already collected, in any letter case, is passed over.
      if (known) continue;
      // A name starting with ':' sets the value of the parameter collected last, which may come
      // from an earlier line. Then it is added itself. So "[ROK][:5]" gives ROK the value "5" and
      // also lists ":5", which AskQueryParameters does not ask for.
      if (!name.empty() && name[0] == ':' && !parameters.empty()) parameters.back().Value = name.substr(1);
      // The limit is checked before the new name is added.
      if (static_cast<int>(parameters.size()) >= kMaxQueryParameters) {
        ShowError2("Počat parametrů je větší než 50 (u parametru "_w + Str(name) + ").", "Funkce musí být ukončena."_w);
        return false;
      }
      parameters.push_back({ShortStr<50>(name), {}});
    }
  }
  return true;
}

bool TransformQueryLine(std::string_view line, tQueryTables& tables, std::string& out) {
  std::string text = WithoutComment(line);
  TakeFormat(text, tables);
  // The placeholders are built for every line, so they carry the parameter values as they stand
  // now.
  const std::vector<tPlaceholder> list = Placeholders(tables);
  out.clear();
  char quote = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const tPlaceholder* hit = nullptr;
    if (c == '<' || c == '[') {
      for (const tPlaceholder& p : list) {
        // A placeholder is tried only where the text starts with its first character and has room
        // for all of it. It matches in any case.
        if (p.pattern[0] != c || text.size() - i < p.pattern.size()) continue;
        std::size_t k = 0;
        while (k < p.pattern.size() && UpperAscii(text[i + k]) == p.pattern[k]) ++k;
        if (k == p.pattern.size()) {
          hit = &p;
          break;
        }
      }
    }
    if (hit) {
      for (const char v : hit->value) {
        out += v;
        // Inside a quoted text, a quote character in the value is doubled: within '...', the value
        // O'Neil becomes O''Neil. Substituted characters never change the quote state.
        if (quote && v == quote) out += v;  // cannot end the text it stands in
      }
      i += hit->pattern.size();
      continue;
    }
    if (c == '\'' || c == '"') {
      if (!quote)
        quote = c;
      else if (quote == c)
        quote = 0;
    }
    out += c;
    ++i;
  }
  // The limit is checked on the transformed line, so placeholders can push a short line past it.
  if (out.size() >= 255) {
    ShowError2("Příliš dlouhý řetězec po transformaci"_w, Str(out));
    return false;
  }
  return true;
}

void SetQueryWaitObserver(tQueryWaitObserver observer) { WaitObserver() = std::move(observer); }

bool AskQueryParameters(std::vector<tQueryParameter>& parameters) {
  std::vector<std::size_t> asked;
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].Name.empty() || parameters[i].Name[0] != ':') asked.push_back(i);
  // Ten parameters fit on each screen, with the screen number in the title. The values are edited
  // as copies and written back only when that screen is confirmed. Leaving any screen returns
  // false, but the screens confirmed before it keep their values.
  for (std::size_t first = 0, screen = 1; first < asked.size(); first += 10, ++screen) {
    TDialogQIR dialog;
    dialog.Setup(0, 0, 72, 13, "Zadejte kriteria pro zpracování dotazu - obrazovka "_w + Str(std::to_string(screen)), "");
    const std::size_t count = std::min<std::size_t>(10, asked.size() - first);
    std::vector<ShortStr<50>> values(count);
    std::vector<Str> labels(count);
    for (std::size_t k = 0; k < count; ++k) {
      const tQueryParameter& p = parameters[asked[first + k]];
      values[k] = p.Value;
      // The label is the name plus " :", padded to 52 characters.
      labels[k] = PadRight(p.Name.str() + " :", 52);
      dialog.InsertPrvek(2, static_cast<std::uint16_t>(2 + k), 50, 0, dtString, "/L17", &values[k], sizeof values[k],
                         labels[k], "");
    }
    dialog.InsertButtons(0, 12, "", "potvrzení zadání parametrů"_w, 0, 12, "", "odchod"_w);
    if (!dialog.Execute()) return false;
    for (std::size_t k = 0; k < count; ++k) parameters[asked[first + k]].Value = values[k];
  }
  return true;
}

void SpustDotaz(const std::vector<std::string>& lines, std::string_view name) {
  const int count = CountQueryStatements(lines);
  if (count == 0) {
    ShowErrorMessage("Není uveden příkaz SQL nebo chybí znak \";\" na konci řádku příkazu."_w);
    return;
  }
  tQueryTables tables;
  if (!CollectQueryParameters(lines, tables.Parameters)) return;
  // The dialog appears only when there are parameters; leaving it stops the run.
  if (!tables.Parameters.empty() && !AskQueryParameters(tables.Parameters)) return;

  tSqlSession session;
  // The engine lets the windows live while it works; the wait window's
  // button breaks the statement off there.
  session.SetPulse(ProcessMessages);
  tWaitWindow wait([&session] { session.Interrupt(); });
  int number = 0;
  bool starting = true;
  std::vector<std::string> statement;
  for (const std::string& line : lines) {
    if (starting) {
      // Lines after the last statement are never run: no wait for them.
      if (number < count) wait.Show(++number, count);
      statement.clear();
      tables.Formats.clear();
      starting = false;
    }
    std::string transformed;
    // A line too long after transformation ends the whole run.
    if (!TransformQueryLine(line, tables, transformed)) return;
    statement.push_back(transformed);
    const std::string t = TrimmedOf(line);
    if (t.empty() || t.back() != ';') continue;
    starting = true;
    const bool select = FirstLineBegins(statement, "SELECT");
    tSqlResult result;
    std::string reason;
    // The select flag asks the session to fill the result for a SELECT.
    const bool done = session.Execute(Joined(statement), select, &result, reason);
    // After a break-off, the message says whether the statement had finished or its changes were
    // rolled back. No further statement runs.
    if (session.Interrupted()) {
      wait.Close();
      const std::string what = std::string(done ? "Dotaz č."_w : "Změny dotazu č."_w) + std::to_string(number) +
                               std::string(done ? " byl již dokončen, další se neprovedou."_w : " byly vráceny."_w);
      Ui().ShowMessage(MessageKind::Info, kSqlInterrupted, what);
      return;
    }
    if (!done) {
      // A failed statement that begins with DROP is passed over without asking.
      if (FirstLineBegins(statement, "DROP")) continue;
      wait.Close();
      const std::string question = std::string("Chyba v dotazu č."_w) + std::to_string(number) + std::string(2, kMessageLineBreak) +
                                   reason + std::string(2, kMessageLineBreak) + std::string("Pokračovat ve\rzpracování výstupu ?"_w);
      // Unless the answer is 1, the run stops; otherwise it goes on with the next statement.
      if (Ui().AskDecision(question, {"Ano", "Ne"}, 1) != 1) return;
      continue;
    }
    wait.Close();
    if (!select) continue;
    // A SELECT with rows opens a modal result window that uses this statement's formats.
    if (result.Rows > 0) {
      TForm_SQL_show window(name, tables, result);
      RunModal(window);
    } else {
      ShowErrorMessage("Dotazu č."_w + Str(std::to_string(number)) + " nevyhověl žádný záznam."_w);
    }
  }
}

// ---------------------------------------------------------------------------
// The editor

TForm_EditSQL::TForm_EditSQL(std::string_view name, QWidget* parent) : QDialog(parent), name_(name) {
  // The boxes are created in the order of kAllQueryModules, and CheckedModules and SetModules rely
  // on that order.
  setWindowTitle(QStr("Editace dotazu SQL - "_w + name_));
  resize(640, 372);
  auto* modules = new QGroupBox(QStr("Zobrazit v modulech"), this);
  auto* boxes = new QHBoxLayout(modules);
  auto box = [&](QCheckBox*& b, std::string_view caption) {
    b = new QCheckBox(QStr(caption), modules);
    boxes->addWidget(b);
  };
  box(CheckBox_U, "Účetnictví"_w);
  box(CheckBox_B, "Banka");
  box(CheckBox_M, "Sklad");
  box(CheckBox_F, "Fakturace");
  box(CheckBox_L, "Likvidace");
  box(CheckBox_P, "Pokladna");
  box(CheckBox_I, "Majetek");
  box(CheckBox_R, "Správce souborů"_w);

  Memo_SQL = new QPlainTextEdit(this);
  Memo_SQL->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_SQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo_SQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  Memo_SQL->setFont(fixed);
  Pozice = new QLabel(this);
  Pozice->setAlignment(Qt::AlignRight);

  BitBtn_Uloz = new QPushButton(QStr("Uložení na disk"_w), this);
  BitBtn_SQL = new QPushButton(QStr("Spuštění dotazu"_w), this);
  BitBtn_OK = new QPushButton(QStr("O.K."), this);
  BitBtn_Zpet = new QPushButton(QStr("Zpět"_w), this);
  // With auto-default off, no button becomes the dialog's default and takes Enter.
  for (QPushButton* b : {BitBtn_Uloz, BitBtn_SQL, BitBtn_OK, BitBtn_Zpet}) b->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(modules);
  left->addWidget(new QLabel(QStr("Dotaz SQL"), this));
  left->addWidget(Memo_SQL, 1);
  left->addWidget(Pozice);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {BitBtn_Uloz, BitBtn_SQL, BitBtn_OK, BitBtn_Zpet}) right->addWidget(b);
  right->addStretch(1);
  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(5, 5, 4, 5);
  all->addLayout(left, 1);
  all->addLayout(right);

  // Saving writes at once and leaves the dialog open, and running uses the current text without
  // saving it. OK ends the dialog with 1, which makes EditQuery save, and Zpět ends it with 2.
  connect(BitBtn_Uloz, &QPushButton::clicked, this, [this] { ZapisDotaz(CheckedModules(), name_, Lines()); });
  connect(BitBtn_SQL, &QPushButton::clicked, this, [this] { SpustDotaz(Lines(), name_); });
  connect(BitBtn_OK, &QPushButton::clicked, this, [this] { done(1); });
  connect(BitBtn_Zpet, &QPushButton::clicked, this, [this] { done(2); });
  connect(Memo_SQL, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdatePozice(); });
  // The filter passes Esc and F2 on to the dialog while the editor has the focus.
  Memo_SQL->installEventFilter(this);
  Memo_SQL->setFocus();
  UpdatePozice();
}

std::string TForm_EditSQL::CheckedModules() const {
  std::string modules;
  const QCheckBox* boxes[] = {CheckBox_U, CheckBox_B, CheckBox_M, CheckBox_F,
                              CheckBox_L, CheckBox_P, CheckBox_I, CheckBox_R};
  for (int i = 0; i < 8; ++i)
    if (boxes[i]->isChecked()) modules += kAllQueryModules[static_cast<std::size_t>(i)];
  return modules;
}

void TForm_EditSQL::SetModules(std::string_view modules) {
  const std::string upper = UpperAsciiOf(modules);
  QCheckBox* boxes[] = {CheckBox_U, CheckBox_B, CheckBox_M, CheckBox_F, CheckBox_L, CheckBox_P, CheckBox_I, CheckBox_R};
  for (int i = 0; i < 8; ++i)
    boxes[i]->setChecked(upper.find(kAllQueryModules[static_cast<std::size_t>(i)]) != std::string::npos);
}

std::vector<std::string> TForm_EditSQL::Lines() const {
  std::vector<std::string> lines;
  for (QTextBlock b = Memo_SQL->document()->begin(); b.isValid(); b = b.next())
    lines.push_back(FromUtf8(b.text().toStdString()));
  // An editor always holds one line; an empty text has none.
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

void TForm_EditSQL::SetLines(const std::vector<std::string>& lines) {
  QStringList all;
  for (const std::string& line : lines) all << QString::fromStdString(ToUtf8(line));
  Memo_SQL->setPlainText(all.join('\n'));
  UpdatePozice();
}

void TForm_EditSQL::UpdatePozice() {
  const QTextCursor cursor = Memo_SQL->textCursor();
  const int line = cursor.blockNumber() + 1;
  const int column = cursor.positionInBlock() + 1;
  Pozice->setText(QStr("[řádek "_w) + QString::number(line) + QStr(", sloupec ") + QString::number(column) + "]");
  // From column 256 on, past 255 characters, the position is shown in red.
  Pozice->setStyleSheet(column >= 256 ? "color: red" : "color: black");
}

void TForm_EditSQL::keyPressEvent(QKeyEvent* event) {
  // Esc counts only without modifiers and acts as Zpět. F2 acts as OK with any modifiers.
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
    BitBtn_Zpet->click();
    return;
  }
  if (event->key() == Qt::Key_F2) {
    BitBtn_OK->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TForm_EditSQL::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo_SQL && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // These are the keys keyPressEvent handles. They are consumed here so the editor never
    // receives them.
    if ((key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) || key->key() == Qt::Key_F2) {
      keyPressEvent(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void EditQuery(std::string_view name, bool isNew) {
  TForm_EditSQL form(name);
  // A new query starts with every module checked and an empty text. An existing query that cannot
  // be read opens no editor.
  if (isNew) {
    form.SetModules(kAllQueryModules);
  } else {
    std::string modules;
    std::vector<std::string> lines;
    if (!NactiDotaz(modules, name, lines)) return;
    form.SetModules(modules);
    form.SetLines(lines);
  }
  if (RunModal(form) == 1) ZapisDotaz(form.CheckedModules(), name, form.Lines());
}

}  // namespace qir
