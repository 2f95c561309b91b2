#include <benchmark/benchmark.h>

#include "base/Text.h"

using qir::operator""_w;

namespace {

// The key of a typical partner name, as built for every index entry.
void BM_CollationKey(benchmark::State& state) {
  constexpr std::string_view name = "Řeznictví a uzenářství Šťastný"_w;
  static_assert(name.size() == 30);
  for (auto _ : state) {
    qir::Str key = qir::CollationKey(name, 30);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_CollationKey);

}  // namespace
