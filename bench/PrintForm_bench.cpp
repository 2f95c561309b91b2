// A print form run over 100,000 generated records: a page header and footer,
// two running sums and a two-line record block holding 30 references, the
// descendant setting 30 acronyms per record. Beside it, the same expanded
// lines written straight through the listing in the same run. The form
// should print at least 50,000 records per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/Paths.h"
#include "reports/AkroOpis.h"
#include "reports/TextListing.h"
#include "shell/InstallFiles.h"

namespace qir {
namespace {

constexpr int kRecords = 100000;
constexpr int kAcronyms = 30;

std::string Name(int i) { return "A" + std::to_string(i); }

std::vector<Str> MakeForm() {
  std::vector<Str> form = {".HLAVASTRANY", "Strana $STRANA:: datum $DNES      cas $CAS", "---", ".KONEC",
                           ".PATASTRANY", "suma $S1::::::::: $S2:::::::::", "konec strany $STR$KONECSTRANY",
                           ".KONEC", ".SOUCTY", "S1=A1,A2,", "S2=A3,-A4,", ".KONEC",  ".RADEK"};
  for (int line = 0; line < 2; ++line) {
    Str text;
    for (int i = 1 + line * 15; i <= 15 + line * 15; ++i) text += "$" + Name(i) + ": ";
    form.push_back(text);
  }
  form.push_back(".KONEC");
  return form;
}

// The values of record r.
void Values(int r, std::vector<Str>& out) {
  out.resize(kAcronyms);
  for (int i = 0; i < kAcronyms; ++i) out[i] = std::to_string((r * 7 + i) % 1000) + ",5";
}

class tGeneratedOpis final : public tAkroOpis {
 public:
  const std::type_info* GetTypeZahlaviFile() override { return &typeid(tSoubor); }
  void OpenFile() override {}
  void CloseFile() override {}
  bool NextRecord() override {
    Values(next_++, values_);
    for (int i = 0; i < kAcronyms; ++i) SetAcronym(names_[i], values_[i]);
    return true;
  }
  bool IsEnd() override { return next_ >= kRecords; }

 private:
  int next_ = 0;
  std::vector<Str> values_;
  std::vector<std::string> names_ = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= kAcronyms; ++i) n.push_back(Name(i));
    return n;
  }();
};

struct tWorld {
  std::string dir;
  std::vector<Str> form = MakeForm();
  std::vector<Str> expanded;  // the record lines as the form prints them
  tWorld() {
    char tmpl[] = "/tmp/qir-form-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    InstallPageLengthPortrait = 60;
    InstallPageLengthLandscape = 40;
    std::vector<Str> values;
    for (int r = 0; r < kRecords; ++r) {
      Values(r, values);
      for (int line = 0; line < 2; ++line) {
        Str text;
        for (int i = line * 15; i < 15 + line * 15; ++i) {
          Str v = values[i];
          const std::size_t width = Name(i + 1).size() + 2;
          v.resize(width);
          text += v;
          text += ' ';
        }
        expanded.push_back(text);
      }
    }
  }
  ~tWorld() { std::filesystem::remove_all(dir); }
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_PlainListingWrite(benchmark::State& state) {
  for (auto _ : state) {
    auto listing = TTextListingFile::Init();
    for (const Str& line : World().expanded) listing->WriteLine(line);
    listing->CloseFile();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_PrintFormExecute(benchmark::State& state) {
  tFormListEntry entry;
  for (auto _ : state) {
    auto listing = TTextListingFile::Init();
    tAkroOpisPtr reader(new tGeneratedOpis());
    reader->Init(nullptr, 8, World().form, listing.get(), nullptr, nullptr, entry);
    reader->Execute();
    listing->CloseFile();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_PlainListingWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintFormExecute)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
