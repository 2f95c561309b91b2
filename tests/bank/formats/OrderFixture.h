// Shared by the payment-order tests: a temporary work directory for the test
// program, a small payment-order file (LBPU) in it, the three order work
// files filled from it, the chosen orders, the parameter block, the output
// dialog answered by the test, and the written file read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bank/formats/BankParams.h"
#include "bank/formats/PaymentOrderFiles.h"
#include "bank/formats/WriterFrame.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/Objects.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TestProgram.h"

namespace qir::test {

class tOrderWorld : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = "/tmp/qir-orders-XXXXXX";
    root = ::mkdtemp(tmpl.data());
    std::filesystem::current_path(root);
    WorkDir = root + "/";
    std::filesystem::create_directory(root + "/out");
  }
  void TearDown() override {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  static inline std::string root;
};
// Each test file that includes this header registers one for its tests:
//   QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

// The payment-order file as the export walks it: key 1 is the order number
// of CISLO_BPU and the line number.
class tTestOrdersFile : public tSoubor {
 public:
  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
    YearDir = WorkDir;
    name = "LBPUTEST";
    description = "LBPU";
    recordLength = sizeof(TPaymentOrderRec);
    keyCount = 1;
    keys[1].Length = 10;
    DescribePaymentOrderFields({}, *this);
  }
  Str BuildKey(std::int16_t index, const void* source) override {
    return index == 1 ? BuildFileKey("LBPU", 1, source) : Str();
  }
};

// One payment-order line, UTF-8 texts; the defaults make a domestic line of
// the own account 19-2000 at bank 0100.
struct tLine {
  int order = 1;
  int line = 1;
  std::string ownAccount = "19-2000";
  std::uint16_t ownBank = 100;
  std::string counter = "123-4567890";
  std::uint16_t counterBank = 800;
  double amount = 1;
  std::string varSym = "1234";
  std::string konstSym = "8";
  std::string specSym{};
  std::string due = " 7. 3.2024";
  std::string issue = " 1. 3.2024";
  std::string form = "Příkaz k úhradě";
  std::string currency{};
  double foreignAmount = 0;
  std::string partner = "Dodavatel a.s.";
  std::uint8_t sent = 0;
  std::string ownBankName{};
  std::string counterBankName{};
};

inline TPaymentOrderRec Record(const tLine& l) {
  TPaymentOrderRec r{};
  char number[6];
  std::snprintf(number, sizeof number, "%05d", l.order);
  r.CISLO_BPU = std::string("202403  PU") + number;
  r.RADEK_BPU = l.line;
  r.CISLO_FA = FromUtf8(l.varSym);
  r.BS_ODB = FromUtf8(l.ownAccount);
  r.KOD_BANKY_ODB = l.ownBank;
  r.UHRADA = l.amount;
  r.DATUM_SPLATNOSTI = l.due;
  r.DATUM_VYSTAVENI = l.issue;
  r.NAZ_FIRM1_DOD = FromUtf8(l.partner);
  r.BS_DOD = FromUtf8(l.counter);
  r.KOD_BANKY_DOD = l.counterBank;
  r.KONST_S = FromUtf8(l.konstSym);
  r.SPEC_SYM_DOD = FromUtf8(l.specSym);
  r.IMPORT_BANKA = l.sent;
  r.FORMULAR = FromUtf8(l.form);
  r.MENA = l.currency;
  r.UHRADA_CIZI_MENA = l.foreignAmount;
  r.NAZ_BANKY_ODB = FromUtf8(l.ownBankName);
  r.NAZ_BANKY_DOD = FromUtf8(l.counterBankName);
  return r;
}

// A parameter line of the block.
inline Str Param(std::string_view name, const std::string& value) {
  return Str("\"") + name + "\" \"" + FromUtf8(value) + "\"";
}

// What the output dialog does in a test: the answers to its runs in turn
// (false: Esc) and what the user types before confirming.
struct tDialogAnswer {
  bool confirm = true;
  std::string code = "654321";  // typed into the code field when the layout has one
  std::string fileName{};       // typed over the proposed name when not empty
  int firstNumber = -1;         // typed into the first-number field when not negative
};

class tOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDate = " 5. 3.2024";
    orders.Init(3, 0);
    lines.Init(3, 0);
    headers.Init(3, 0);
    accounts.Init(3, 0);
    ASSERT_TRUE(orders.Ok && lines.Ok && headers.Ok && accounts.Ok);
    SetOrderDialogRunner([this](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
      layouts.push_back(&layout);
      proposedNames.push_back(ToUtf8(values.FileName));
      codePresets.push_back(ToUtf8(values.Code));
      firstNumberPresets.push_back(values.FirstNumber);
      tDialogAnswer answer;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      if (!answer.confirm) return false;
      if (layout.HasCode()) values.Code = answer.code;
      if (layout.HasFirstNumber() && answer.firstNumber >= 0) values.FirstNumber = answer.firstNumber;
      if (!answer.fileName.empty()) values.FileName = FromUtf8(answer.fileName);
      return true;
    });
    outDir = tOrderWorld::root + "/out/";
    std::filesystem::remove_all(outDir);
    std::filesystem::create_directory(outDir);
  }
  void TearDown() override {
    SetOrderDialogRunner({});
    SetOrderWriteFault(0);
    orders.DeleteFile();
    lines.DeleteFile();
    headers.DeleteFile();
    accounts.DeleteFile();
  }

  // Empty files, no chosen order and an empty log for the next case of a table.
  void FreshFiles() {
    for (tSoubor* f : std::initializer_list<tSoubor*>{&orders, &lines, &headers, &accounts}) {
      f->DeleteFile();
      f->Init(3, 0);
    }
    selected.FreeAll();
    ui.log.clear();
  }

  void Add(const tLine& l) { AddStored(Record(l)); }
  // The amounts as the lines of orders of ten (an amount above 100 million
  // alone in its order, so that the order's total fits its field), stored in
  // one change; `make` makes each line's record.
  void AddAmountOrders(const std::vector<double>& amounts,
                       const std::function<TPaymentOrderRec(const tLine&, double)>& make) {
    tChange change;
    int line = 0, order = 1;
    for (double amount : amounts) {
      if (amount > 1e8 || line == 10) ++order, line = 0;
      AddStored(make(tLine{.order = order, .line = ++line}, amount));
      if (amount > 1e8) ++order, line = 0;
    }
    ASSERT_TRUE(change.Commit());
  }
  void AddStored(const TPaymentOrderRec& r) { ASSERT_TRUE(orders.AddRecord(&r)); }
  // Fills the work files for a format of the own bank.
  bool Fill(std::string_view formatId = "0100/0") {
    return FillPaymentOrderWorkFiles(orders, formatId, lines, headers, accounts, accountCount);
  }
  void Choose(const std::string& key) { selected.Insert(NewStr(key)); }
  void SetParam(std::string_view name, const std::string& value) {
    params.Lines.push_back(Param(name, value));
  }

  // Every record of a work file in key-1 order.
  std::vector<TPaymentOrderValueRec> Records(tSoubor& file) {
    std::vector<TPaymentOrderValueRec> out;
    std::int32_t recNo = 0;
    Str key;
    file.ClearKey(1);
    while (file.NextKey(1, recNo, key)) {
      TPaymentOrderValueRec rec{};
      file.GetRec(recNo, &rec);
      out.push_back(rec);
    }
    return out;
  }

  // The names in the output folder.
  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outDir))
      names.push_back(e.path().filename().string());
    return names;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(outDir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The lines of a written file, its CR LF ends checked.
  std::vector<std::string> ReadLines(const std::string& name) const {
    const std::string bytes = Read(name);
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "the last line has no CR LF";
      if (end == std::string::npos) break;
      out.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return out;
  }

  tFakeUi ui;
  tTestOrdersFile orders;
  TPaymentOrderLinesFile lines;
  TPaymentOrderHeadersFile headers;
  TPaymentOrderAccountsFile accounts;
  std::uint16_t accountCount = 0;
  tCollection selected;
  TBankParamBlock params;
  str10 created;
  std::string outDir;
  std::deque<tDialogAnswer> answers;
  std::vector<const tOrderDialogLayout*> layouts;
  std::vector<std::string> proposedNames;
  std::vector<std::string> codePresets;
  std::vector<int> firstNumberPresets;
};

// Amounts whose sums a file must carry exactly: values just below a half
// heller, a third, the largest one the work files hold, and 1,000 random ones
// with a third decimal.
inline std::vector<double> AmountTable() {
  std::vector<double> amounts = {0.01, 1.005, 2.675, 12.345, 1.0 / 3, 999999999.99};
  std::mt19937 rng(20240305);
  for (int i = 0; i < 1000; ++i) amounts.push_back(static_cast<double>(rng() % 100000000 + 10) / 1000);
  return amounts;
}

// Whole hellers of an amount text "1234.50" (no sign, two decimals).
inline long long TextHellers(const std::string& text) {
  const std::size_t dot = text.find('.');
  EXPECT_TRUE(dot != std::string::npos && text.size() - dot == 3) << text;
  if (dot == std::string::npos) return -1;
  return std::stoll(text.substr(0, dot)) * 100 + std::stoll(text.substr(dot + 1));
}

// The folder of the shared sample files, or empty when it is not there.
inline std::string OrderSamplesDir(const std::string& sub) {
  const char* dir = std::getenv("QIR_SAMPLES_DIR");
  if (!dir || !std::filesystem::is_directory(std::string(dir) + "/" + sub)) return {};
  return std::string(dir) + "/" + sub + "/";
}

}  // namespace qir::test
