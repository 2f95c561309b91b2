// Conversion of a listing of 100,000 lines (78 characters with box drawing
// and Czech letters, a page break every 60 lines) into a text file by the
// text-file rules (page breaks dropped, box drawing as "-|+", no diacritics)
// and into HTML, beside a plain line-by-line copy of the same file in the
// same run. The converters should stay within 3x the copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "records/Paths.h"
#include "reports/ExportI.h"

namespace qir {
namespace {

constexpr int kLines = 100000;

struct tWorld {
  std::string dir, listing;
  tWorld() {
    char tmpl[] = "/tmp/qir-export-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    WorkDir = dir;
    listing = dir + "!OP00000001";
    std::ofstream out(listing, std::ios::binary);
    const char v = BoxCharCodes[1];
    for (int i = 1; i <= kLines; ++i) {
      if (i % 60 == 0) {
        out << "\x0C\r\n";
        continue;
      }
      std::string line = v + std::string(" ") + std::to_string(1000000 + i) + " " + v +
                         std::string(" Účetní doklad č. 2024/"_w) + std::to_string(i) + " & <Řeč> " + v;
      line.resize(77, ' ');
      line += v;
      out << line << "\r\n";
    }
  }
  ~tWorld() { std::filesystem::remove_all(dir); }
};

tWorld& World() {
  static tWorld world;
  return world;
}

void BM_PlainLineCopy(benchmark::State& state) {
  const std::string target = World().dir + "copy.txt";
  for (auto _ : state) {
    std::FILE* in = std::fopen(World().listing.c_str(), "rb");
    std::FILE* out = std::fopen(target.c_str(), "wb");
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t n;
    while ((n = ::getline(&buffer, &capacity, in)) > 0) std::fwrite(buffer, 1, static_cast<std::size_t>(n), out);
    std::free(buffer);
    std::fclose(in);
    std::fclose(out);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ConvertListingFile(benchmark::State& state) {
  CommonOutputSettings s;
  s.OutputKind = kOutputTextFile;
  s.TextDropPageBreaks = 1;
  s.TextBoxMode = 2;
  s.TextCodePage = 0;
  const std::string target = World().dir + "text.txt";
  for (auto _ : state) benchmark::DoNotOptimize(ConvertListingFile(World().listing, target, s, false));
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ConvertListingToHtml(benchmark::State& state) {
  CommonOutputSettings s;
  s.OutputKind = kOutputHtml;
  const std::string target = World().dir + "s.htm";
  for (auto _ : state) benchmark::DoNotOptimize(ConvertListingToHtml(World().listing, target, s, false));
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_PlainLineCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertListingFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertListingToHtml)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qir
