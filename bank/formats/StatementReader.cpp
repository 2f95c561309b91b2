/*
 * Reads a bank file line by line (or record by record) through a family's mapper and stores
 * statements in the BH and BR work files. Run drives the loop: the mapper calls StartStatement,
 * NewItem and AddItem, and the frame finishes a statement when the next one begins or the file
 * ends. Writes are grouped into one change that is opened on demand and committed after
 * ChangeSpan, before any message and at the end. If the engine reports a fault on either work
 * file, GiveUp empties both files. The reader helpers parse fixed-width fields, numbers and
 * amounts.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementReader_internal.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {

using namespace reader;

tStatementFrame::tStatementFrame(TStatementHeaderFile& headers, TStatementLineFile& lines, tFrameRules rules)
    : headers_(headers), lines_(lines), rules_(rules) {
  // This lets outside_.Failed() report engine faults on either work file to Run after each line
  // and to FinishStatement.
  outside_.Watch(headers_);
  outside_.Watch(lines_);
}

// Commits any change still open when the frame goes away.
tStatementFrame::~tStatementFrame() { Flush(); }

bool tStatementFrame::Run(const TBankParamBlock& block, const tLineMapper& mapLine) {
  ShortStr<79> fileName;
  // A cancelled dialog returns false without a message.
  if (!AskBankInputFile(fileName, block, kParamInputFile)) return false;
  inputName_ = fileName;
  if (!file_.Open(fileName)) {
    Str text = "Vstupní soubor ["_w;
    text += fileName;
    text += "] nelze otevřít."_w;
    return Stop(text, kFunctionEnds);
  }
  bool ok = true;
  for (;;) {
    // After KeepPending the line already in line_ is mapped again and nothing is read.
    if (pending_) {
      pending_ = false;
    } else {
      // A read error is reported by the reading that meets it.
      if (AtEnd() && !file_.Failed()) break;
      const tRead read = ReadLine();
      if (read != tRead::Line) {
        // Only a clean end counts as success; tRead::Failed has already shown its message.
        ok = read == tRead::End;
        break;
      }
    }
    if (!mapLine(line_) || outside_.Failed()) {
      ok = false;
      break;
    }
  }
  // The last header is written only on success, because no next statement will flush it.
  if (ok && inStatement_) FinishStatement();
  // The commit comes before the outside_ check, since the commit itself can be the failing write.
  Flush();
  file_.Close();
  if (!outside_.Failed()) return ok;
  GiveUp();
  return false;
}

void tStatementFrame::GiveUp() {
  // The record numbers are first gathered along key 0 and only then deleted. The deletions of one
  // file form one change, and the first failed deletion ends that file's loop.
  for (tSoubor* file : {static_cast<tSoubor*>(&headers_), static_cast<tSoubor*>(&lines_)}) {
    std::vector<std::int32_t> rows;
    std::int32_t recNo = 0;
    Str key;
    file->ClearKey(0);
    while (file->NextKey(0, recNo, key)) rows.push_back(recNo);
    tChange change;
    for (const std::int32_t n : rows)
      if (!file->DeleteRec(n)) break;
    change.Commit();
  }
  // The message names the input file, the line last read and the current header's statement
  // number.
  outside_.Report(inputName_, lineNumber_,
                  Cat({"Bankovní výpis č."_w, Num(header_.CISLO_VYPISU), " je duplicitní."_w}));
}

tStatementFrame::tRead tStatementFrame::ReadLine() {
  // The counter rises even when the reading meets the end of the file.
  ++lineNumber_;
  bool read = false;
  // Every case returns, so record mode never falls through to the line reading below.
  if (rules_.RecordLength > 0) {
    switch (ReadBreaklessRecord(file_, rules_.RecordLength, line_)) {
      case tRecordRead::Record:
        return tRead::Line;
      case tRecordRead::End:
        return tRead::End;
      case tRecordRead::Short:
        Stop(Cat({"Chyba při čtení řádku č."_w, Num(lineNumber_), " - konec souboru."_w}), kFunctionEnds);
        return tRead::Failed;
      case tRecordRead::Failed:
        Stop(Cat({"Chyba při čtení řádku č."_w, Num(lineNumber_), "."}), kFunctionEnds);
        return tRead::Failed;
      case tRecordRead::BreakFailed:
        Stop(Cat({"Chyba při čtení konce řádku č."_w, Num(lineNumber_), "."}), kFunctionEnds);
        return tRead::Failed;
    }
  }
  if (rules_.WholeLines) {
    read = ReadWholeLine(file_, line_, rules_.DropEofMarks);
  } else {
    Str line;
    read = ReadTextLine(file_, line);
    line_.assign(line.view());
  }
  if (read) return tRead::Line;
  // Line() then gives an empty view at the end and after a failure.
  line_.clear();
  if (!file_.Failed()) return tRead::End;
  Stop(Cat({"Chyba při čtení řádku č."_w, Num(lineNumber_), "."}), kFunctionEnds);
  return tRead::Failed;
}

bool tStatementFrame::AtEnd() {
  if (rules_.RecordLength == 0) return AtTextEnd(file_, rules_.DropEofMarks);
  for (;;) {
    const int c = file_.Peek();
    // Breaks and character 26 are skipped before the check. For example, a file ending "\r\n"
    // followed by character 26 reads as at its end.
    if (c != '\r' && c != '\n' && c != 26) return c < 0;
    file_.Get();
  }
}

bool tStatementFrame::StartStatement(const TStatementHeaderRec& header) {
  // The previous statement is written first, so a repeat that follows right after it is already
  // found in BH.
  EndStatement();
  std::int32_t recNo = 0;
  joined_ = headers_.FindKey(1, recNo, StatementHeaderKey(header));
  if (joined_ && !rules_.JoinRepeated)
    return Stop(Cat({"Bankovní výpis č."_w, Num(header.CISLO_VYPISU), " je duplicitní."_w}),
                "Strukturu nelze zpracovat."_w);
  // If the header cannot be read back, the statement starts afresh as if it were new.
  if (joined_ && headers_.GetRec(recNo, &header_)) {
    itemCount_ = header_.POCET_POLOZEK;
  } else {
    joined_ = false;
    header_ = header;
    itemCount_ = 0;
  }
  inStatement_ = true;
  return true;
}

void tStatementFrame::EndStatement() {
  if (inStatement_) FinishStatement();
}

TStatementLineRec* tStatementFrame::NewItem() {
  if (!inStatement_) {
    Stop(Cat({"Na řádku č."_w, Num(lineNumber_), " byla indikována položka výpisu, přičemž"_w,
              " nebyla uvedena hlavička bankovního výpisu."_w}),
         kFunctionEnds);
    return nullptr;
  }
  // Item numbers are words and part of the unique line key: one more would
  // collide with the first item.
  if (itemCount_ == UINT16_MAX) {
    Stop(Cat({"Bankovní výpis č."_w, Num(header_.CISLO_VYPISU), " má více než 65535 položek."_w}),
         "Strukturu nelze zpracovat."_w);
    return nullptr;
  }
  ++itemCount_;
  item_ = TStatementLineRec{};
  item_.CISLO_UCTU_1 = header_.CISLO_UCTU;
  item_.CISLO_VYPISU = header_.CISLO_VYPISU;
  // Items are numbered from 1. A joined statement whose first copy had 5 items goes on with 6.
  item_.RADEK = static_cast<std::uint16_t>(itemCount_);
  return &item_;
}

// Items are always added and never replaced by key.
void tStatementFrame::AddItem() { Write(lines_, &item_, false); }

bool tStatementFrame::Stop(std::string_view text, std::string_view second) {
  Warn(text, second);
  return false;
}

void tStatementFrame::Warn(std::string_view text, std::string_view second) {
  // No transaction stays open behind a window.
  Flush();
  Ui().ShowMessage(MessageKind::Error, text, second);
}

void tStatementFrame::FinishStatement() {
  inStatement_ = false;
  // The count written back includes any items of a joined first copy.
  header_.POCET_POLOZEK = static_cast<std::uint16_t>(itemCount_);
  if (rules_.ClosingFromTurnovers)
    header_.KON_ZUSTATEK = Rounded(2, header_.POC_ZUSTATEK - header_.OBR_DEBET + header_.OBR_KREDIT);
  // A joined statement replaces its stored header by key instead of adding a second one.
  Write(headers_, &header_, joined_);
  // The warning is left out after a work-file fault, which has its own message.
  if (itemCount_ == 0 && !outside_.Failed())
    Warn(Cat({"VAROVÁNÍ - bankovní výpis č."_w, Num(header_.CISLO_VYPISU), " má nulový počet položek."_w}),
         "Funkce pokračuje dále."_w);
}

void tStatementFrame::Write(tSoubor& file, const void* record, bool replace) {
  // A change is opened on demand at the first write after a Flush, and its start time is kept.
  if (!change_) {
    change_.emplace();
    changeBegan_ = std::chrono::steady_clock::now();
  }
  if (replace)
    file.StoreByKey(record, record);
  else
    file.AddRecord(record);
  // With a busy timeout of 5000 the change is committed once it has been open 2500 ms.
  if (std::chrono::steady_clock::now() - changeBegan_ >= ChangeSpan()) Flush();
}

std::chrono::milliseconds tStatementFrame::ChangeSpan() {
  return std::chrono::milliseconds(tEngine::Get().BusyTimeout() / 2);
}

void tStatementFrame::Flush() {
  // Resetting also clears the optional when no change was open.
  if (change_) change_->Commit();
  change_.reset();
}

namespace reader {

namespace {
bool IsRecordBreak(char c) { return c == '\r' || c == '\n' || c == 26; }
}  // namespace

tRecordRead ReadBreaklessRecord(tBankInputFile& file, std::size_t length, std::string& record) {
  // The record is assembled from the input's buffered chunks until it reaches `length` characters
  // or the input runs dry.
  record.clear();
  while (record.size() < length) {
    const std::string_view chunk = file.Buffered();
    if (chunk.empty()) break;
    std::size_t i = 0;
    while (i < chunk.size() && record.size() < length) {
      // Breaks are rare: the first of each kind is looked for at once.
      const std::size_t limit = std::min(chunk.size(), i + (length - record.size()));
      const char* const from = chunk.data() + i;
      const char* end = chunk.data() + limit;
      // Each memchr can only pull `end` closer, so `end` lands on the earliest break of any kind.
      for (const char mark : {'\r', '\n', '\x1a'})
        if (const void* at = std::memchr(from, mark, static_cast<std::size_t>(end - from)))
          end = static_cast<const char*>(at);
      const std::size_t j = static_cast<std::size_t>(end - chunk.data());
      record.append(chunk.substr(i, j - i));
      i = j;
      // One break is skipped per pass, and consecutive breaks add empty pieces. With length 5,
      // "AB\r\nCDEF" gives "ABCDE" and leaves "F".
      if (i < chunk.size() && IsRecordBreak(chunk[i])) ++i;
    }
    // Consumed characters are removed from the input buffer before the next chunk is taken.
    file.Skip(i);
  }
  if (record.size() < length) {
    if (file.Failed()) return tRecordRead::Failed;
    return record.empty() ? tRecordRead::End : tRecordRead::Short;
  }
  // The breaks after a full record may span chunks; the loop stops at the first non-break or at
  // the end.
  for (;;) {
    const std::string_view chunk = file.Buffered();
    std::size_t i = 0;
    while (i < chunk.size() && IsRecordBreak(chunk[i])) ++i;
    file.Skip(i);
    if (chunk.empty() || i < chunk.size()) break;
  }
  return file.Failed() ? tRecordRead::BreakFailed : tRecordRead::Record;
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  // The scan stops at the first non-digit: " -12.5" gives -12.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

std::uint16_t LeadingWord(std::string_view text) {
  // "70000" gives 65535, and "-3" gives 0.
  return static_cast<std::uint16_t>(std::clamp(LeadingNumber(text), 0.0, double{UINT16_MAX}));
}

double SignedHellers(std::string_view sign, std::string_view hellers) {
  // A sign of "-" with "12 345" gives -12345 hellers, which is -123.45.
  double value = LeadingNumber(RemoveSpaces(Cat({sign, hellers}))) / 100;
  RoundReal(value, 2);
  return value;
}

Str DashAccount(std::string_view account) {
  if (account.size() <= 10) return Str(account);
  const std::size_t cut = account.size() - 10;
  // A 13-character account "1234567890123" becomes "123-4567890123".
  return Str(account.substr(0, cut)) + "-" + account.substr(cut);
}

std::string NumberFault(std::string_view caption, std::int64_t lineNumber) {
  return Cat({"Chyba při převodu položky ["_w, caption, "] na číslo na řádku č."_w, Num(lineNumber), "."});
}

bool StatementNumber(tStatementFrame& frame, std::int32_t value, std::uint16_t& number) {
  if (value < 0 || value > 65534)
    return frame.Stop(
        Cat({"Na řádku č."_w, Num(frame.LineNumber()), " je číslo výpisu mimo rozsah 0 až 65534."_w}),
        "Strukturu nelze zpracovat."_w);
  number = static_cast<std::uint16_t>(value);
  return true;
}

bool WholeNumber(std::string_view text, std::int32_t& value) {
  value = 0;
  bool negative = false, signed_ = false;
  std::size_t digits = 0;
  std::int32_t v = 0;
  for (char c : text) {
    if (c == ' ') continue;
    // A sign is taken only once and only before the first digit; spaces are skipped anywhere. " -
    // 12 3" gives -123, while "12-3" is refused.
    if (!signed_ && digits == 0 && (c == '+' || c == '-')) {
      signed_ = true;
      negative = c == '-';
      continue;
    }
    // At most 9 digits are taken, so v stays below 2^31.
    if (c < '0' || c > '9' || ++digits > 9) return false;
    v = v * 10 + (c - '0');
  }
  if (digits == 0) return false;
  value = negative ? -v : v;
  return true;
}

std::uint16_t BankCodeOf(std::string_view text) {
  std::int32_t value = 0;
  // Unreadable, negative or larger values all give 0.
  return WholeNumber(text, value) && value >= 0 && value <= UINT16_MAX ? static_cast<std::uint16_t>(value)
                                                                       : 0;
}

}  // namespace reader
}  // namespace qir
