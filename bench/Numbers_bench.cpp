#include <benchmark/benchmark.h>

#include "base/Numbers.h"

namespace {

// One amount column of a list or export line: a grouped amount with hellers.
void BM_FormatAmount(benchmark::State& state) {
  double amount = -1234567.891;
  for (auto _ : state) {
    benchmark::DoNotOptimize(amount);
    qir::Str text = qir::FormatAmount(14, 2, amount);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatAmount);

// A column too narrow for the groups: the give-up steps run as well.
void BM_FormatAmountNarrow(benchmark::State& state) {
  double amount = -1234567.891;
  for (auto _ : state) {
    benchmark::DoNotOptimize(amount);
    qir::Str text = qir::FormatAmount(9, 2, amount);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatAmountNarrow);

}  // namespace
