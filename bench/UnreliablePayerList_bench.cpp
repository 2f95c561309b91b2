// The DIČ-only listing of the unreliable-payer list against the address
// book, against the plain way of the same work in the same run: pugixml
// reading the answer and one key-6 look-up per payer. Read as ratios:
// Listing/n : Plain/n, and Listing/60000 : Listing/30000.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "partners/a_ARES_List.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "reports/TextListing.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// The size of the address book; addresses 0 to 99,999 take DIČ from AddressDic, so every payer
// number up to 999,990 has a partner to match.
constexpr int kAddresses = 100000;

// Every tenth payer is a partner of the book.
std::string PayerDic(int i) { return std::to_string(10000000 + i * 7); }
// AddressDic(i) equals PayerDic(10 * i): payer 10 gives 10000070, as address 1 does, so 30,000
// payers find 3,000 partners and 60,000 find 6,000.
std::string AddressDic(int i) { return std::to_string(10000000 + i * 70); }

// A temporary year directory holding the address book; Listing and Plain read the same book.
struct tWorld {
  std::string dir;
  std::unique_ptr<tExtAdresy> book;
  tWorld() {
    char tmpl[] = "/tmp/qir-bench-np-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir + "2024");
    WorkDir = dir;
    FiscalYearDirName = "2024";
    CodeListDataPath = dir;
    // A fixed clock keeps each listing's date and time the same from run to run.
    SetClock([] { return tLocalDateTime{2024, 3, 5, 10, 11, 12, 0}; });
    InstallTextListing();
    book = std::make_unique<tExtAdresy>();
    book->Init(2, 0);
    // All 100,000 addresses are written in one change and committed once.
    tChange change;
    for (int i = 0; i < kAddresses; ++i) {
      tVetaExtAdresa a{};
      a.MATCH_CODE = "P" + std::to_string(i);
      a.NAZ_FIRM[0] = "Firma " + std::to_string(i);
      a.DIC_FIRM = "CZ" + AddressDic(i);
      std::int32_t recNo = 0;
      book->AddRec(recNo, &a);
    }
    change.Commit();
  }
  ~tWorld() {
    // The book is closed before the engine shuts down and the directory is removed.
    book->Done();
    book.reset();
    tEngine::Get().Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

tWorld& World() {
  // Built on first use and shared by all runs; it is torn down at program exit.
  static tWorld world;
  return world;
}

// The register's answer on one line.
const std::string& Answer(int payers) {
  // Each payer count builds its answer once; later calls reuse it, so building the XML is never
  // timed.
  static std::map<int, std::string> answers;
  std::string& answer = answers[payers];
  if (answer.empty()) {
    answer =
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<SeznamNespolehlivyPlatceResponse xmlns=\"http://adis.mfcr.cz/rozhraniCRPDPH/\">"
        "<status odpovedGenerovana=\"2024-03-05\" statusCode=\"0\" statusText=\"OK\"/>";
    for (int i = 0; i < payers; ++i)
      answer += "<statusPlatceDPH dic=\"" + PayerDic(i) +
                "\" nespolehlivyPlatce=\"ANO\" datumZverejneniNespolehlivosti=\"2023-11-02\" cisloFu=\"451\"/>";
    answer += "</SeznamNespolehlivyPlatceResponse></soapenv:Body></soapenv:Envelope>";
  }
  return answer;
}

void Listing(benchmark::State& state) {
  tWorld& world = World();
  const std::string& answer = Answer(static_cast<int>(state.range(0)));
  std::int32_t found = 0;
  for (auto _ : state) {
    // A fresh listing each iteration, so every run writes a whole listing from the start.
    std::unique_ptr<TTextListing> listing = NewTextListing();
    tUnreliablePayerList list(true, true, world.book.get(), *listing);
    list.SetUp();
    list.PrintPayers(answer);
    list.PrintSummary();
    listing->CloseFile();
    // Only the last iteration's count is reported.
    found = list.Counter;
  }
  state.counters["found"] = found;
}

void Plain(benchmark::State& state) {
  tWorld& world = World();
  const std::string& answer = Answer(static_cast<int>(state.range(0)));
  std::int32_t found = 0;
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(answer.data(), answer.size());
    // Reset each iteration, so the counter shows one pass's matches, like Listing's.
    found = 0;
    const pugi::xml_node list =
        doc.document_element().first_child().first_child();  // Envelope / Body / SeznamNespolehlivyPlatceResponse
    for (pugi::xml_node payer = list.child("statusPlatceDPH"); payer; payer = payer.next_sibling("statusPlatceDPH")) {
      std::int32_t recNo = 0;
      // The key is built from "CZ" plus the payer's DIČ, the same form DIC_FIRM holds in the book.
      if (world.book->FindKey(6, recNo, CollationKey("CZ" + Str(payer.attribute("dic").value()), 15))) ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}

BENCHMARK(Listing)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
