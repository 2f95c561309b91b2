/*
 * Writes payment-order files through one shared frame, and holds its dialog, naming and field
 * helpers. tOrderFrame takes the keys of the chosen orders, reads each order and checks it, and
 * writes CR LF records into temporary files placed beside their final names. Finish then names all
 * of them, or none, or hands them to the innermost tOrderFileHold, which names them later or
 * erases them. A frame needs CreateFiles (through Create or OpenWithoutDialog) before any write,
 * and Finish last; any Fail closes every output and erases its temporary file. gDialogRunner,
 * gWriteFault and gHold are file-wide state that all frames and holds share.
 */
#include "bank/formats/WriterFrame.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "bank/formats/BankParams.h"
#include "bank/formats/CsvItems.h"
#include "bank/formats/Writer_internal.h"
#include "base/Dates.h"
#include "base/Objects.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "ui/BankAccount.h"

namespace qir {

namespace {

// Empty means that RunOrderOutputDialog shows the real window through RunOrderDialogWindow.
tOrderDialogRunner gDialogRunner;
// 0 means off; otherwise the record whose per-output count equals this number is reported as
// failed, even though it was written.
int gWriteFault = 0;
// The hold in force. Each tOrderFileHold pushes itself here and puts its outer_ back when it is
// destroyed.
tOrderFileHold* gHold = nullptr;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Gives each finished file its name; all or none: after a refusal the files
// named already are taken back (Restore), `refused` names the file whose
// name was refused, and false comes back.
bool NameFiles(const std::vector<tOrderFileHold::tHeldFile>& files,
               std::vector<tOrderFileHold::tNamedFile>& named, Str& refused);

// The names taken back: each new file goes, and the file it replaced takes
// its name again.
void Restore(std::vector<tOrderFileHold::tNamedFile>& named) {
  // Works from the last named file back to the first. An empty Kept means the new file replaced
  // nothing, so the file is only erased. A rename error is ignored.
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    if (it->Kept.empty()) {
      EraseFile(it->Final);
      continue;
    }
    std::error_code ec;
    std::filesystem::rename(NativePath(it->Kept), NativePath(it->Final), ec);
  }
  named.clear();
}

// The naming stands: the replaced files go.
void Settle(std::vector<tOrderFileHold::tNamedFile>& named) {
  for (const auto& n : named)
    if (!n.Kept.empty()) EraseFile(n.Kept);
  named.clear();
}

bool NameFiles(const std::vector<tOrderFileHold::tHeldFile>& files,
               std::vector<tOrderFileHold::tNamedFile>& named, Str& refused) {
  named.clear();
  // When the user agreed to overwrite, ReplaceAgreedFile sets the old file aside under `kept`;
  // otherwise a plain rename is made. The first refusal takes back every earlier naming.
  for (const auto& f : files) {
    Str kept;
    const bool ok =
        f.Replaces ? ReplaceAgreedFile(f.Temp, f.Final, f.Agreed, kept) : RenameFileSafe(f.Temp, f.Final);
    if (!ok) {
      Restore(named);
      refused = f.Final;
      return false;
    }
    named.push_back({f.Final, kept});
  }
  return true;
}

// Overwrites a secret before its memory is given back.
template <std::size_t N>
void Wipe(ShortStr<N>& text) {
  // volatile keeps the compiler from dropping these zeroing writes as dead stores before clear().
  volatile char* p = text.data();
  for (std::size_t i = 0; i < N; ++i) p[i] = 0;
  text.clear();
}

}  // namespace

namespace orders {

// The cast makes CP1250 letters above 127, which are negative as signed char, stay as they are;
// only bytes 0–31 become blanks, so the length never changes.
std::string PlainText(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

// Text longer than width is cut first: ("123", 6) gives "000123" and ("1234567", 4) gives "1234".
std::string ZeroFill(std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  return std::string(width - text.size(), '0') + std::string(text);
}

// Reads columns 0, 3 and 8 of a DD.MM.YYYY text padded to 10, with blanks read as '0', so a day
// written " 7" yields "07".
std::string Ddmmyy(std::string_view date) {
  const Str d = ReplaceChar(PadRight(date, 10), ' ', '0');
  return Cat({d.view().substr(0, 2), d.view().substr(3, 2), d.view().substr(8, 2)});
}

std::string Yymmdd(std::string_view date) {
  const Str d = ReplaceChar(PadRight(date, 10), ' ', '0');
  return Cat({d.view().substr(8, 2), d.view().substr(3, 2), d.view().substr(0, 2)});
}

// Takes out only the first dot and trims after that, so "12.50" gives "1250".
std::string Hellers(std::string_view amount) {
  std::string s(amount);
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) s.erase(dot, 1);
  return std::string(TrimStr(s).view());
}

std::int64_t HellersOf(double amount) { return std::llround(Rounded(2, amount) * 100); }

// Takes the magnitude through unsigned negation, so the lowest int64 does not overflow. 1250 gives
// "12.50" and -5 gives "-0.05".
std::string HellersText(std::int64_t hellers) {
  const bool negative = hellers < 0;
  const std::uint64_t h = negative ? 0 - static_cast<std::uint64_t>(hellers) : static_cast<std::uint64_t>(hellers);
  std::string cents = std::to_string(h % 100);
  if (cents.size() < 2) cents.insert(0, 1, '0');
  return Cat({negative ? "-" : "", std::to_string(h / 100), ".", cents});
}

// Accepts only unsigned text with one dot, at least one digit before it and exactly two after it.
// The 18-character limit keeps 17 digits within int64. "12.50" gives 1250; "12.5", ".50" and
// "1,50" are false.
bool ReadHellers(std::string_view text, std::int64_t& hellers) {
  const Str t = TrimStr(text);
  const std::string_view v = t.view();
  const std::size_t dot = v.find('.');
  if (dot == std::string_view::npos || dot == 0 || v.size() - dot != 3 || v.size() > 18) return false;
  hellers = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i == dot) continue;
    if (v[i] < '0' || v[i] > '9') return false;
    hellers = hellers * 10 + (v[i] - '0');
  }
  return true;
}

// The order record carries its due date as YYYY/MM/DD in columns 30–39. A short text or a missing
// slash fails before the calendar check.
bool OrderDateExists(const TPaymentOrderValueRec& order) {
  const std::string_view h = order.Hodnota.view();
  const std::string_view y = Part(h, {30, 4}), m = Part(h, {35, 2}), d = Part(h, {38, 2});
  if (y.size() != 4 || m.size() != 2 || d.size() != 2 || Part(h, {34, 1}) != "/" || Part(h, {37, 1}) != "/")
    return false;
  return IsDueDate(Cat({d, ".", m, ".", y}));
}

bool IsDueDate(std::string_view date) {
  if (ValidateDateStr(date) != 0) return false;
  // The writers read the date by its columns: it must stand where they look.
  int day = 0, month = 0, year = 0;
  DecodeDateStr(date, day, month, year);
  // The date's number must equal its own decoded parts put together as YYYYMMDD, so a text that
  // validates but reads differently is refused.
  return year >= 1000 && DateToLong(date) == year * 10000 + month * 100 + day;
}

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  Append(text, parts);
  return text;
}

void Append(std::string& text, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts) text += p;
}

// The output always grows by exactly width characters: the text is cut, control bytes are blanked,
// and blanks fill the rest.
void Put(std::string& record, std::string_view text, std::size_t width) {
  const std::string plain = PlainText(text.substr(0, width));
  record += plain;
  record.append(width - plain.size(), ' ');
}

// "12-34/5" gives "12345".
std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// On a bad account the message goes out through Fail, so the outputs are gone when false comes
// back.
bool AccountPart(tOrderFrame& frame, std::string_view account, bool numberPart, Str& part) {
  if (SplitAccountNumber(account, numberPart, part)) return true;
  return frame.Fail(Cat({"Nesprávné číslo účtu ["_w, TrimStr(PlainText(account)), "]."}), "Funkce končí."_w);
}

std::string Account16(std::string_view display) {
  ShortStr<16> digits;
  NormalizeAccountNumber(display, digits);
  return digits.str();
}

tOrderFrame::tOrderFrame(const tCollection& selected, TPaymentOrderLinesFile& lines, str10& created)
    : selected_(selected), lines_(lines), created_(created) {}

// Erases the temporary files of a frame that never finished, and zeroes the typed security code.
tOrderFrame::~tOrderFrame() {
  Drop();
  Wipe(values_.Code);
}

// A missing parameter stops the frame only when the unit requires it; otherwise it is taken as
// empty. The path gets a backslash unless it already ends in either separator, and the prefix also
// serves as NamePart.
bool tOrderFrame::ReadLocation(const TBankParamBlock& params, const tOrderUnit& unit) {
  Str path, prefix, extension;
  if (!GetBankParam(params, kParamOutputPath, 0, 0, false, path)) {
    if (unit.Required) return false;
    path.clear();
  }
  if (!path.empty() && !IsSeparator(path.back())) path += '\\';
  if (!GetBankParam(params, unit.PrefixParam, unit.PrefixMin, unit.PrefixMax, unit.Required, prefix)) {
    if (unit.Required) return false;
    prefix.clear();
  }
  if (!GetBankParam(params, unit.ExtParam, 1, 3, unit.Required, extension)) {
    if (unit.Required) return false;
    extension.clear();
  }
  values_.Path = path;
  values_.Prefix = prefix;
  values_.NamePart = prefix;
  values_.Extension = extension;
  values_.NameOrder = unit.NameOrder;
  return true;
}

bool tOrderFrame::AskValues(const tOrderUnit& unit) {
  if (!RunOrderOutputDialog(*unit.Dialog, values_)) return false;
  // created_ changes only when the dialog was confirmed.
  created_ = values_.Created;
  return true;
}

bool tOrderFrame::OpenWithoutDialog(std::string_view fileName) {
  values_.Created = ProgramDate;
  values_.FileName = fileName;
  created_ = values_.Created;
  return Create();
}

bool tOrderFrame::Create() { return CreateFiles({{values_.FileName, "Výstupní soubor "_w}}); }

// Every overwrite question is asked before anything is created, so a refusal leaves no file
// behind.
bool tOrderFrame::CreateFiles(std::initializer_list<tOutputFile> files) {
  for (const tOutputFile& f : files) {
    if (!FileExists(f.Name)) continue;
    const int answer = Ui().AskDecision(Cat({f.Question, f.Name, " existuje"}),
                                        {std::string(" ~p~řepsat "_w), std::string(" Esc - ~k~onec ")}, 1);
    if (answer != 1) return false;
  }
  // The files agreed to be overwritten stay as they are until the new ones
  // take their names (Finish, or the export's naming with its stamp).
  std::vector<std::pair<bool, tFileIdentity>> agreed;
  // Identities are taken after the answers. Name can then tell whether the file under the final
  // name is still the one agreed to; a file that does not exist gives Replaces false.
  for (const tOutputFile& f : files) {
    tFileIdentity identity;
    agreed.emplace_back(FileIdentityOf(f.Name, identity), identity);
  }
  Drop();
  std::size_t n = 0;
  for (const tOutputFile& f : files) {
    const std::string_view name = f.Name;
    // Written beside its final place, so that the rename at the end stays on
    // one file system.
    const std::size_t cut = name.find_last_of("\\/");
    const std::string_view directory =
        cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1);
    tOutput out;
    out.Name = name;
    out.Replaces = agreed[n].first;
    out.Agreed = agreed[n].second;
    ++n;
    // The name is empty when no unused name was found; then, like a failed fopen, the output ends
    // with a null File.
    out.Temp = RandomNotExistKomplName(directory, "BP", "TMP");
    if (!out.Temp.empty()) out.File = std::fopen(NativePath(out.Temp).c_str(), "wb");
    // Given no buffer of its own, the C library takes one of the file
    // system's block size (4 kB), whatever size is asked for.
    if (out.File) {
      out.Buffer = std::make_unique<char[]>(kOutputBuffer);
      std::setvbuf(out.File, out.Buffer.get(), _IOFBF, kOutputBuffer);
    }
    const bool created = out.File != nullptr;
    // Pushed before the check, so the Drop that follows also erases a temporary file that was
    // created but not opened.
    outputs_.push_back(std::move(out));
    if (!created) {
      Drop();
      Ui().ShowMessage(MessageKind::Error, "Chyba při zakládání souboru"_w, Cat({"[", name, "]."}));
      return false;
    }
  }
  return true;
}

int tOrderFrame::OrderCount() const { return selected_.Count(); }

std::string_view tOrderFrame::OrderKey(int i) const {
  const auto* key = static_cast<const Str*>(selected_.At(i));
  return key ? key->view() : std::string_view();
}

// Index 1 finds the order's header record; the records that follow while the first 7 key
// characters stay the same are its lines.
bool tOrderFrame::ReadOrder(int i, tOrder& order) {
  const std::string_view key = OrderKey(i);
  order.Lines.clear();
  std::int32_t recNo = 0;
  if (!lines_.FindKey(1, recNo, key))
    return Fail("CHYBA - Nelze najít příkaz."_w, "Volejte distributora programu."_w);
  lines_.GetRec(recNo, &order.Header);
  const std::string_view same = key.substr(0, 7);
  Str next;
  while (lines_.NextKey(1, recNo, next) && next.view().substr(0, 7) == same)
    lines_.GetRec(recNo, &order.Lines.emplace_back());
  if (order.Lines.empty())
    return Fail(Cat({"CHYBA - Příkaz s klíčem "_w, key, " neobsahuje"}), "jedinou položku. Funkce končí."_w);
  // What no bank accepts stops the file before any of it goes out: the
  // order's due date (its last line's, as the order record shows it) must
  // exist, and every amount be a payment.
  if (!OrderDateExists(order.Header)) return FailDueDate(order.Lines.back());
  for (const TPaymentOrderValueRec& line : order.Lines) {
    std::int64_t hellers = 0;
    // Only amounts that ReadHellers accepts are tested here; a zero amount is reported as "0.00".
    if (ReadHellers(Part(line, kAmount), hellers) && hellers <= 0)
      return FailLine(line, Cat({"částka "_w, HellersText(hellers), " není větší než nula"_w}));
  }
  return true;
}

bool tOrderFrame::FailDueDate(const TPaymentOrderValueRec& line) {
  const Str date = TrimStr(PlainText(line.B.DATUM_SPLATNOSTI));
  return FailLine(line, date.empty() ? std::string("chybí datum splatnosti"_w)
                                     : Cat({"datum splatnosti ["_w, date, "] neexistuje"_w}));
}

bool tOrderFrame::FailLine(const TPaymentOrderValueRec& line, std::string_view why) {
  return Fail(Cat({"Příkaz č."_w, std::to_string(line.CisloPrikazu), ", řádek č."_w,
                   std::to_string(line.RadekPrikazu), " nelze zapsat do souboru "_w, FileKind, ": ", why, "."}),
              "Funkce končí."_w);
}

bool tOrderFrame::WriteLineTo(std::size_t k, std::string_view record) {
  return WriteRecord(k, record, "Chyba při zápisu do souboru"_w);
}

bool tOrderFrame::WriteLineAs(std::string_view record, std::string_view failText) {
  return WriteRecord(0, record, failText);
}

// Written goes up before the write, so the fault hook counts from 1. A bad index or a closed file
// gives false without any message.
bool tOrderFrame::WriteRecord(std::size_t k, std::string_view record, std::string_view failText) {
  if (k >= outputs_.size() || !outputs_[k].File) return false;
  tOutput& out = outputs_[k];
  ++out.Written;
  bool ok = std::fwrite(record.data(), 1, record.size(), out.File) == record.size() &&
            std::fwrite("\r\n", 1, 2, out.File) == 2 && !std::ferror(out.File);
  if (gWriteFault != 0 && out.Written == gWriteFault) ok = false;
  if (!ok) return Fail(failText, Cat({"[", out.Name, "]."}));
  return true;
}

// Appends no CR LF but still counts toward Written, so the fault hook sees it as well.
bool tOrderFrame::WriteText(std::size_t k, std::string_view text) {
  if (k >= outputs_.size() || !outputs_[k].File) return false;
  tOutput& out = outputs_[k];
  ++out.Written;
  bool ok = std::fwrite(text.data(), 1, text.size(), out.File) == text.size() && !std::ferror(out.File);
  if (gWriteFault != 0 && out.Written == gWriteFault) ok = false;
  if (!ok) return Fail("Chyba při zápisu do souboru"_w, Cat({"[", out.Name, "]."}));
  return true;
}

// Only this output goes; Finish then skips it because its Temp is empty.
void tOrderFrame::Discard(std::size_t k) {
  if (k >= outputs_.size()) return;
  tOutput& out = outputs_[k];
  if (out.File) std::fclose(out.File);
  out.File = nullptr;
  if (!out.Temp.empty()) EraseFile(out.Temp);
  out.Temp.clear();
}

// Closes and erases every output before the message, so callers can end with `return Fail(...)`.
bool tOrderFrame::Fail(std::string_view text, std::string_view second) {
  Drop();
  Ui().ShowMessage(MessageKind::Error, text, second);
  return false;
}

// Returns false when CreateFiles never ran.
bool tOrderFrame::Finish() {
  if (outputs_.empty()) return false;
  std::vector<tOrderFileHold::tHeldFile> finished;
  for (tOutput& out : outputs_) {
    if (out.Temp.empty()) continue;  // discarded
    bool ok = out.File && std::fflush(out.File) == 0 && !std::ferror(out.File);
    // fclose runs even after a failed flush, because ok stands last in the expression.
    ok = out.File && std::fclose(out.File) == 0 && ok;
    out.File = nullptr;
    if (!ok) return Fail("Chyba při zavření souboru"_w, Cat({"[", out.Name, "]."}));
    finished.push_back({out.Temp, out.Name, out.Replaces, out.Agreed});
  }
  // Under a hold named_ stays false, so WhenNamed queues its action with the hold instead of
  // running it.
  if (gHold) {
    if (!finished.empty()) gHold->Keep(std::move(finished));
    outputs_.clear();
    return true;
  }
  std::vector<tOrderFileHold::tNamedFile> named;
  Str refused;
  // NameFiles has already taken back the files it named; the temporary files are erased as well.
  if (!NameFiles(finished, named, refused)) {
    for (const auto& f : finished) EraseFile(f.Temp);
    return Fail("Výstupní soubor nelze uložit pod jeho jménem."_w, Cat({"[", refused, "]."}));
  }
  Settle(named);
  outputs_.clear();
  named_ = true;
  return true;
}

// Runs the action at once after the frame named its files, or queues it with the hold. Otherwise,
// before Finish or after a failure, the action is not run.
void tOrderFrame::WhenNamed(std::function<void()> action) {
  if (named_)
    action();
  else if (gHold)
    gHold->AfterNamed(std::move(action));
}

void tOrderFrame::Drop() {
  for (tOutput& out : outputs_) {
    if (out.File) std::fclose(out.File);
    out.File = nullptr;
    if (!out.Temp.empty()) EraseFile(out.Temp);
  }
  outputs_.clear();
}

}  // namespace orders

// Day and month come from columns 0 and 3, the year from column 8. With PrefixMonthDay, prefix
// "PR", day 07, month 11 and extension "KPC", the name is path + "PR1107.KPC".
ShortStr<79> BuildOrderFileName(const tOrderOutputValues& dialog) {
  const Str date = ReplaceChar(PadRight(dialog.Created, 10), ' ', '0');
  const std::string_view dd = date.view().substr(0, 2);
  const std::string_view mm = date.view().substr(3, 2);
  const std::string_view prefix = dialog.Prefix;
  std::string name(dialog.Path.view());
  switch (dialog.NameOrder) {
    case tOrderNameOrder::PrefixMonthDay:
      name += orders::Cat({prefix, mm, dd});
      break;
    case tOrderNameOrder::DayMonthPrefix:
      name += orders::Cat({dd, mm, prefix});
      break;
    case tOrderNameOrder::MonthDayPrefix:
      name += orders::Cat({mm, dd, prefix});
      break;
    case tOrderNameOrder::PartYearMonthDay:
      name += orders::Cat({dialog.NamePart, date.view().substr(8, 2), mm, dd});
      break;
  }
  name += ".";
  name += dialog.Extension.view();
  return ShortStr<79>(name);
}

void OrderDateFieldExit(tOrderOutputValues& dialog, std::string_view date) {
  dialog.Created = date;
  dialog.FileName = BuildOrderFileName(dialog);
}

void SetOrderDialogRunner(tOrderDialogRunner runner) { gDialogRunner = std::move(runner); }

void BuildOrderNames(const tOrderDialogLayout& layout, tOrderOutputValues& values) {
  if (layout.BuildNames)
    layout.BuildNames(values);
  else
    values.FileName = BuildOrderFileName(values);
}

// Created is reset to the working date on every call. The stamp is taken once before the loop, so
// showing the dialog again keeps the stamp and what the user typed.
bool RunOrderOutputDialog(const tOrderDialogLayout& layout, tOrderOutputValues& values) {
  values.Created = ProgramDate;
  if (layout.Stamped) values.Stamp = NowStampCompact();
  BuildOrderNames(layout, values);
  for (;;) {
    const bool confirmed =
        gDialogRunner ? gDialogRunner(layout, values) : RunOrderDialogWindow(layout, values);
    if (!confirmed) return false;
    if (layout.HasCode() && values.Code.size() != layout.CodeLength) {
      ShowErrorMessage(
          orders::Cat({"Položka tajný kód musí být vyplněna na "_w, std::to_string(layout.CodeLength),
                       layout.CodeLength < 5 ? " znaky."_w : " znaků."_w}));
      continue;
    }
    if (layout.TwoNames ? TrimStr(values.Names[0]).empty() || TrimStr(values.Names[1]).empty()
                        : TrimStr(values.FileName).empty()) {
      ShowErrorMessage("Položka jméno výstupního souboru musí být vyplněna."_w);
      continue;
    }
    return true;
  }
}

void SetOrderWriteFault(int n) { gWriteFault = n; }

// Pushes this hold; outer_ remembers the one it hides.
tOrderFileHold::tOrderFileHold() : outer_(gHold) { gHold = this; }

// Held files are erased, a naming that was neither taken back nor gone on with stands, and the
// outer hold is back in force.
tOrderFileHold::~tOrderFileHold() {
  Drop();
  Settle(named_);  // a naming neither taken back nor gone on with stands
  gHold = outer_;
}

tOrderFileHold* tOrderFileHold::Current() { return gHold; }

// The earlier held files are erased and queued actions are forgotten, so AfterNamed must follow
// Keep, as WhenNamed does after Finish.
void tOrderFileHold::Keep(std::vector<tHeldFile> files) {
  Drop();
  files_ = std::move(files);
}

void tOrderFileHold::AfterNamed(std::function<void()> action) { afterNamed_.push_back(std::move(action)); }

// False with nothing held. After a refusal files_ is left for Drop, and named_ waits for Unname,
// RunAfterNamed or the destructor.
bool tOrderFileHold::Name() {
  Str refused;
  if (files_.empty() || !NameFiles(files_, named_, refused)) return false;
  files_.clear();
  return true;
}

void tOrderFileHold::Unname() {
  Restore(named_);
  afterNamed_.clear();
}

// The swap makes each queued action run once, and actions queued while these run go to a fresh
// list.
void tOrderFileHold::RunAfterNamed() {
  Settle(named_);
  std::vector<std::function<void()>> actions;
  actions.swap(afterNamed_);
  for (const auto& action : actions) action();
}

void tOrderFileHold::Drop() {
  for (const tHeldFile& f : files_) EraseFile(f.Temp);
  files_.clear();
  afterNamed_.clear();
}

}  // namespace qir
