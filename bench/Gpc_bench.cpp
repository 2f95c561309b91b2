// A generated GPC file of 100,000 items (100 statements of 1,000) read into
// the statement work files; items/s is the figure to watch.
#include "bank/formats/B__CSAS.h"
#include "bench/ReaderBench.h"

namespace qir::bench {
namespace {

void BM_ReadGpcStatements(benchmark::State& state) {
  static const bool written = (BenchWorld().Write("vypis.gpc", GpcFile()), true);
  (void)written;
  ReadItems(state, "vypis.gpc", [](auto& h, auto& l, auto& b) { return ReadStatementGpcCsas(h, l, b); });
}
BENCHMARK(BM_ReadGpcStatements)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qir::bench
