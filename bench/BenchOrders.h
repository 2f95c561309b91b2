// Shared by the payment-order benchmarks: one unsent line of a payment
// order of the own account 19-2000145399 at bank 0100.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bank/formats/BankParams.h"
#include "bank/formats/PaymentOrderFiles.h"
#include "bank/formats/WriterFrame.h"
#include "base/Dates.h"
#include "base/Objects.h"
#include "base/RunState.h"
#include "base/Str.h"
#include "bench/ReaderBench.h"
#include "records/Engine.h"
#include "records/FileKeys.h"
#include "records/PaymentOrderRecords.h"

namespace qir::bench {

inline TPaymentOrderRec OrderLine(int order, int line) {
  TPaymentOrderRec r{};
  char number[6];
  std::snprintf(number, sizeof number, "%05d", order);
  r.CISLO_BPU = std::string("202403  PU") + number;
  r.RADEK_BPU = line;
  r.CISLO_FA = std::to_string(2024000 + line);
  r.BS_ODB = "19-2000145399";
  r.KOD_BANKY_ODB = 100;
  r.NAZ_BANKY_ODB = "Komercni banka";
  r.UHRADA = 1000 + line + 0.5;
  r.DATUM_SPLATNOSTI = " 7. 3.2024";
  r.DATUM_VYSTAVENI = " 1. 3.2024";
  r.NAZ_FIRM1_DOD = "Dodavatel a.s.";
  r.BS_DOD = "123-4567890";
  r.KOD_BANKY_DOD = 800;
  r.KONST_S = "0308";
  r.SPEC_SYM_DOD = "1234";
  r.FORMULAR = "Prikaz k uhrade";
  return r;
}

// One line of a bank's parameter block: "name" "value".
inline Str Param(std::string_view name, std::string_view value) {
  return Str("\"") + name + "\" \"" + value + "\"";
}

// The parameters of the bank 0100 fixed-record (ABO) file beside the output
// path and file name.
inline void AddAboParams(TBankParamBlock& abo) {
  abo.Lines.push_back(Param(kParamUserLabel, "UHL1"));
  abo.Lines.push_back(Param(kParamShortOrgName, "FIRMA S.R.O.        "));
  abo.Lines.push_back(Param(kParamCommitentNumber, "1234567890"));
  abo.Lines.push_back(Param(kParamFileNumberFirst, "001"));
  abo.Lines.push_back(Param(kParamFileNumberLast, "999"));
  abo.Lines.push_back(Param(kParamFixedKeyPart, "ABCDEF"));
  abo.Lines.push_back(Param(kParamBranchCode, "123"));
  abo.Lines.push_back(Param(kParamBankIdCode, "0100"));
}

inline constexpr int kOrders = 1000;
inline constexpr int kLinesPerOrder = 100;
inline constexpr int kLines = kOrders * kLinesPerOrder;

// The order files of a writer benchmark: an LBPU of `orderCount` orders of
// `linesPerOrder` lines (the last one `lastLines` long), shaped by `shape`,
// filled into the order work files; `all` selects the first 1,000 orders,
// `abo` is the baseline writer's block, and every order dialog is answered.
struct tOrderWorld {
  std::string dir;
  std::string out;
  std::unique_ptr<tKeyedFile> orders;
  TPaymentOrderLinesFile lines;
  TPaymentOrderHeadersFile headers;
  TPaymentOrderAccountsFile accounts;
  tCollection all;
  TBankParamBlock abo;

  explicit tOrderWorld(int orderCount = kOrders, int lastLines = kLinesPerOrder,
                       const std::function<void(TPaymentOrderRec&)>& shape = {},
                       int linesPerOrder = kLinesPerOrder) {
    tEngine::Get();  // made first, so that it outlives the world
    dir = BenchWorld().dir;
    out = dir + "out/";
    ProgramDate = " 5. 3.2024";
    FiscalYearBounds.FirstYear = 2024;
    FiscalYearDirName = "2024";
    std::filesystem::create_directory(out);
    orders = std::make_unique<tKeyedFile>("LBPU", dir);
    orders->Init(3, 0);
    lines.Init(3, 0);
    headers.Init(3, 0);
    accounts.Init(3, 0);
    {
      tChange change;
      for (int o = 1; o <= orderCount; ++o)
        for (int l = 1; l <= (o < orderCount ? linesPerOrder : lastLines); ++l) {
          TPaymentOrderRec r = OrderLine(o, l);
          if (shape) shape(r);
          orders->AddRecord(&r);
        }
      change.Commit();
    }
    std::uint16_t count = 0;
    FillPaymentOrderWorkFiles(*orders, "0100/0", lines, headers, accounts, count);
    for (int o = 1; o <= std::min(kOrders, orderCount); ++o) all.Insert(NewStr(OrderKey(o)));
    abo.Lines.push_back(Param(kParamOutputPath, out));
    abo.Lines.push_back(Param(kParamDataFilePart, "PRIK"));
    abo.Lines.push_back(Param(kParamDataFileExt, "TXT"));
    AddAboParams(abo);
    SetOrderDialogRunner([](const tOrderDialogLayout& layout, tOrderOutputValues& values) {
      if (layout.HasCode()) values.Code = "123456";
      return true;
    });
  }
  ~tOrderWorld() {
    SetOrderDialogRunner({});
    orders->DeleteFile();
    lines.DeleteFile();
    headers.DeleteFile();
    accounts.DeleteFile();
  }
  tOrderWorld(const tOrderWorld&) = delete;
  tOrderWorld& operator=(const tOrderWorld&) = delete;

  // The key of an order in the work files' selection.
  static std::string OrderKey(int order) {
    char key[16];
    std::snprintf(key, sizeof key, "01%05d00000", order);
    return key;
  }
};

// Runs a writer over the world's orders, emptying the output folder between
// runs; `items` order lines per run.
template <class tWorld, class tWrite>
void RunWriter(benchmark::State& state, tWorld& w, int items, tWrite write) {
  for (auto _ : state) {
    str10 created;
    if (!write(w, created)) state.SkipWithError("the file was not written");
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(w.out, ec);
    std::filesystem::create_directory(w.out);
    state.ResumeTiming();
  }
  state.counters["items/s"] = benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace qir::bench
