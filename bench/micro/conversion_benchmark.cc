// Micro-benchmarks of the three stages of a conversion, on a list file made in memory: the
// reader, the checks and the statement writer. A regression in one shows in its own line.
//
//   build-release/micro_benchmarks [--benchmark_filter=Read]

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "listfile/line_words.h"
#include "listfile/model.h"
#include "listfile/reader.h"
#include "page/page_stream.h"
#include "render/graph_statements.h"
#include "validation/validate.h"

namespace tovrel {
namespace {

// A valid list file of `nodes` nodes and twice as many links: plain nodes, nodes with web
// addresses and pictures, Korean labels, and every kind of relation.
std::string makeListText(size_t nodes) {
  std::string text =
      "#CLASS\nPerson red box\nPlace\n회사 orange diamond\n#RELATION\nknows\n"
      "parentOf null sequence 0\nlivesIn 거주지 both 3\nworksAt employer line 2\n"
      "near null moving-arrows 1\n#NODE\n";
  static const char* const kClasses[] = {"Person", "Place", "회사"};
  static const char* const kRelations[] = {"knows", "parentOf", "livesIn", "worksAt", "near"};
  // Appended piece by piece: GCC 12 warns wrongly about concatenated temporaries here.
  for (size_t i = 0; i < nodes; ++i) {
    const std::string n = std::to_string(i);
    text.append("n").append(n).append(" ").append(kClasses[i % 3]);
    text.append(i % 2 ? " 홍길동_" : " Node_number_").append(n);
    if (i % 4 == 1) text.append(" https://example.org/pages/").append(n).append(".html");
    if (i % 4 == 2)
      text.append(" null pictures/").append(n).append(".jpg ").append(1, "012"[i % 3]);
    text += '\n';
  }
  text += "#LINK\n";
  uint64_t state = 12345;
  const auto next = [&] {
    return (state = state * 6364136223846793005u + 1442695040888963407u) >> 33;
  };
  for (size_t i = 0; i < 2 * nodes; ++i) {
    text.append("n").append(std::to_string(next() % nodes));
    text.append(" n").append(std::to_string(next() % nodes));
    text.append(" ").append(kRelations[i % 5]).append("\n");
  }
  return text + "#END\n";
}

const std::string& listText() {
  static const std::string text = makeListText(100000);
  return text;
}

GraphModel readModel() {
  GraphModel model;
  if (readListFile(listText(), "bench.lst", model)) std::abort();
  return model;
}

void BM_SplitLines(benchmark::State& state) {
  const std::string& text = listText();
  for (auto _ : state) {
    size_t words = 0;
    for (size_t pos = 0; pos < text.size();) words += nextLineWords(text, pos).count;
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

void BM_ReadListFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(readModel());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listText().size()));
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);

void BM_Validate(benchmark::State& state) {
  const GraphModel model = readModel();
  for (auto _ : state) {
    std::vector<ErrorEntry> errors;
    if (!validate(model, errors)) std::abort();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * model.nodes.size()));
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);

void BM_WriteGraphStatements(benchmark::State& state) {
  const GraphModel model = readModel();
  PageStream page;
  for (auto _ : state) {
    page.buffer.clear();
    writeGraphStatements(page, model);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.buffer.size()));
}
BENCHMARK(BM_WriteGraphStatements)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrel

BENCHMARK_MAIN();
