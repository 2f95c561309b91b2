// The print of 100,000 external addresses through a print form that uses 40
// of their acronyms, with the validity filter on (one address in ten is
// invalid and skipped), against the address window's plain list print of the
// same book and against the plainest walk: the index read record by record
// with the notes. Every run writes into a listing that keeps nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/RunState.h"
#include "bench/BenchApp.h"
#include "partners/a_FiExAd.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "reports/a_ExAAkr.h"
#include "ui/ListingPort.h"

namespace qir {
namespace {

constexpr int kAddresses = 100000;

QApplication& App() { return bench::OffscreenApp("AddressPrint_bench"); }

// A listing that counts its lines and keeps none.
class tNullListing final : public TTextListing {
 public:
  void WriteLine(std::string_view) override { ++lines; }
  void WriteLineFitting(std::string_view, std::uint8_t) override { ++lines; }
  void PrintFile(std::string_view) override {}
  bool StartProgress(std::int32_t, std::uint8_t) override { return true; }
  void InitFields() override {}
  void ClearTitles() override {}
  void PageHeader(bool) override {}
  void BeforeTitles() override {}
  void BeforeColumnHeading() override {}
  void GetTopRule(Str&) override {}
  void GetHeaderRule(Str&) override {}
  void ReleaseResources() override {}
  void CloseFile() override {}
  void NewPage() override {}
  bool LineFits(std::int32_t) override { return true; }
  void Print() override {}
  void SetColumns() override {}
  void Condense() override {}
  void Release() override {}
  std::int64_t lines = 0;
};

struct tWorld {
  std::string dir;
  tWorld() {
    char tmpl[] = "/tmp/qir-addrprint-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir + "2024");
    WorkDir = dir;
    FiscalYearDirName = "2024";
    CodeListDataPath = dir;
    UserAccessLevel = 2;
    SetTextListingFactory([](int) { return std::make_unique<tNullListing>(); });
    tExtAdresy file;
    file.Init(3, 0);
    const std::string notes = "poznamka\r\ndruhy radek";
    tChange change;
    for (int i = 0; i < kAddresses; ++i) {
      tVetaExtAdresa r{};
      char text[32];
      std::snprintf(text, sizeof text, "%010d", i);
      r.MATCH_CODE = text;
      std::snprintf(text, sizeof text, "FIRMA %06d", (i * 7919) % kAddresses);
      r.NAZ_FIRM[0] = text;
      r.ADR_FIRM = "Hlavni 1";
      r.MESTO_FIRM = "BRNO";
      r.PSC_FIRM = "602 00";
      r.ICO = "12345678";
      r.BS = "123456789";
      r.ZVL_DISP = 800;
      r.PLATNOST = i % 10 == 9 ? 1 : 0;
      file.NotesToWrite = i % 100 == 0 ? &notes : nullptr;
      std::int32_t n = 0;
      file.AddRec(n, &r);
    }
    file.NotesToWrite = nullptr;
    change.Commit();
    file.Done();
  }
  ~tWorld() {
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

tWorld& World() {
  static tWorld* world = new tWorld;
  return *world;
}

std::vector<Str> FortyAcronymForm() {
  const char* lines[] = {
      ".RADEK",
      "$CISLO::: $PLA:::: $ICO:::::: $DIC:::::::::: $OSOBA:::: $NAZEVA::::::::::: $NAZEVB $NAZEVC "
      "$ADRESA::::: $MESTO",
      "$PSC:: $REG $STAT $SU $K $UCET::::::: $BANKA $SPCSYM $KB $IBAN",
      "$SWIFT $TELEF $FAX $TELEX $PRIJEMCEA $PRIJEMCEB $PRIJEMCEC $KONPRIJA $KONPRIJB $S",
      "$SLV:::: $PC $LIKVIDACE_ODPADU $LICENCE $POZNA $POZNB $KOMU1 $EMAIL1 $WWW $POVAHA::::",
      ".KONEC",
      ".POZNBLOK",
      "    $POZNBLOKLINE::::::::::::::::::::",
      ".KONEC",
  };
  std::vector<Str> form;
  for (const char* l : lines) form.emplace_back(l);
  return form;
}

// The baseline: the classification index walked, every address read with
// its notes.
void BM_KeyWalkBaseline(benchmark::State& state) {
  World();
  tExtAdresy file;
  file.Init(2, 0);
  tExtAddress a;
  for (auto _ : state) {
    file.ClearKey(3);
    std::int32_t recNo = 0;
    Str key;
    while (file.NextKey(3, recNo, key)) file.ReadAddress(recNo, a);
  }
  state.SetItemsProcessed(state.iterations() * kAddresses);
  file.Done();
}

// The form of 40 acronyms with the valid-only filter over the window's file
// in its classification order.
void BM_FormPrintFiltered(benchmark::State& state) {
  App();
  World();
  tExtAdresy file;
  file.Init(2, 0);
  const std::vector<Str> form = FortyAcronymForm();
  const tCodeListPrintDef* const members[] = {&kExtAddressPrint};
  std::vector<Str> script;
  tFormListEntry entry;
  entry.Typ = 36;
  std::int64_t lines = 0;
  for (auto _ : state) {
    tNullListing listing;
    tAcronymCollection acronyms;
    PrintCodeListByFormType(
        members, {.File = &file, .Listing = &listing, .SortIndex = 3, .Filters = {.ValidityFilter = 1}}, "",
        form, &acronyms, &script, entry);
    lines = listing.lines;
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetItemsProcessed(state.iterations() * kAddresses);
  file.Done();
}

// The address window's own list print (F4 without a form) of the same book.
void BM_WindowPlainListPrint(benchmark::State& state) {
  App();
  World();
  auto list = std::make_unique<tVyberExtAdresy>();
  SetupExternalAddressList(*list, "Bench", kExtAddressHeader, 0, "A");
  list->ApplyAccessRights();
  list->CurrentIndex = 3;
  for (auto _ : state) list->Ancestor_tVyberExtAdresy::PrintList();
  state.SetItemsProcessed(state.iterations() * kAddresses);
  list->Done();
}

BENCHMARK(BM_KeyWalkBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormPrintFiltered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowPlainListPrint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qir
