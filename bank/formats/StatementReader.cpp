#include <algorithm>
#include <memory>

#include "bank/formats/BankParams.h"
#include "bank/formats/StatementReader_internal.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/UiPort.h"

namespace qir {

using namespace reader;

tStatementFrame::tStatementFrame(TStatementHeaderFile& headers, TStatementLineFile& lines)
    : headers_(headers), lines_(lines) {}

tStatementFrame::~tStatementFrame() { Flush(); }

bool tStatementFrame::Run(const TBankParamBlock& block, const tLineMapper& mapLine, bool longLines) {
  ShortStr<79> fileName;
  if (!AskBankInputFile(fileName, block, kParamInputFile)) return false;
  if (!file_.Open(fileName)) {
    Str text = "Vstupní soubor ["_w;
    text += fileName;
    text += "] nelze otevřít."_w;
    return Stop(text, kFunctionEnds);
  }
  bool ok = true;
  Str line;
  std::unique_ptr<tBankLineBuffer> buffer;
  if (longLines) buffer = std::make_unique<tBankLineBuffer>();
  for (;;) {
    ++lineNumber_;
    std::string_view text;
    bool read = false;
    if (buffer) {
      read = !file_.Eof();
      if (read) {
        const int n = ReadBankFileLine(file_, *buffer);
        text = {reinterpret_cast<const char*>(buffer->data()), static_cast<std::size_t>(n)};
      }
      read = read && !file_.Failed();
    } else {
      read = ReadTextLine(file_, line);
      text = line;
    }
    if (!read) {
      if (file_.Failed())
        ok = Stop(Cat({"Chyba při čtení řádku č."_w, Num(lineNumber_), "."}), kFunctionEnds);
      break;
    }
    if (!mapLine(text)) {
      ok = false;
      break;
    }
  }
  if (ok && inStatement_) FinishStatement();
  Flush();
  file_.Close();
  return ok;
}

bool tStatementFrame::StartStatement(const TStatementHeaderRec& header) {
  if (inStatement_) FinishStatement();
  inStatement_ = false;
  std::int32_t recNo = 0;
  if (headers_.FindKey(1, recNo, StatementHeaderKey(header)))
    return Stop(Cat({"Bankovní výpis č."_w, Num(header.CISLO_VYPISU), " je duplicitní."_w}),
                "Strukturu nelze zpracovat."_w);
  header_ = header;
  itemCount_ = 0;
  inStatement_ = true;
  return true;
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
  item_.RADEK = static_cast<std::uint16_t>(itemCount_);
  return &item_;
}

void tStatementFrame::AddItem() { Write(lines_, &item_); }

bool tStatementFrame::Stop(std::string_view text, std::string_view second) {
  // No transaction stays open behind a window.
  Flush();
  Ui().ShowMessage(MessageKind::Error, text, second);
  return false;
}

void tStatementFrame::FinishStatement() {
  inStatement_ = false;
  header_.POCET_POLOZEK = static_cast<std::uint16_t>(itemCount_);
  Write(headers_, &header_);
  if (itemCount_ == 0) {
    Flush();
    Ui().ShowMessage(
        MessageKind::Error,
        Cat({"VAROVÁNÍ - bankovní výpis č."_w, Num(header_.CISLO_VYPISU), " má nulový počet položek."_w}),
        "Funkce pokračuje dále."_w);
  }
}

void tStatementFrame::Write(tSoubor& file, const void* record) {
  if (!change_) {
    change_.emplace();
    changeBegan_ = std::chrono::steady_clock::now();
  }
  file.AddRecord(record);
  if (std::chrono::steady_clock::now() - changeBegan_ >= ChangeSpan()) Flush();
}

std::chrono::milliseconds tStatementFrame::ChangeSpan() {
  return std::chrono::milliseconds(tEngine::Get().BusyTimeout() / 2);
}

void tStatementFrame::Flush() {
  if (change_) change_->Commit();
  change_.reset();
}

namespace reader {

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

std::uint16_t LeadingWord(std::string_view text) {
  return static_cast<std::uint16_t>(std::clamp(LeadingNumber(text), 0.0, double{UINT16_MAX}));
}

double SignedHellers(std::string_view sign, std::string_view hellers) {
  double value = LeadingNumber(RemoveSpaces(Cat({sign, hellers}))) / 100;
  RoundReal(value, 2);
  return value;
}

Str DashAccount(std::string_view account) {
  if (account.size() <= 10) return Str(account);
  const std::size_t cut = account.size() - 10;
  return Str(account.substr(0, cut)) + "-" + account.substr(cut);
}

}  // namespace reader
}  // namespace qir
