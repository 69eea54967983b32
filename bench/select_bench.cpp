// Select on generated pages: the time of Select("a") (and of a few other
// selectors) should grow linearly with the number of links.
//
// The pages are parsed from generated text: a document holding HTML > BODY >
// one DIV per link, each DIV holding an A (with href and class) and a text node.

#include <benchmark/benchmark.h>

#include <string>

#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;

namespace {

Ref<IHtmlElement> MakePage(int64_t links) {
  std::u16string source = u"<html><body>";
  for (int64_t i = 0; i < links; ++i) {
    const std::string digits = std::to_string(i);
    const std::u16string n(digits.begin(), digits.end());
    source += u"<div><a href=\"https://example.com/page/" + n +
              (i % 2 ? u"\" class=\"link odd\">" : u"\" class=link>");
    source += u"</a> item " + n + u"</div>";
  }
  return ParseHtml(std::move(source));
}

void RunSelect(benchmark::State& state, std::u16string_view selector, int64_t expected) {
  const int64_t links = state.range(0);
  Ref<IHtmlElement> page = MakePage(links);
  for (auto _ : state) {
    Ref<IHtmlElementList> found = page->Select(selector);
    if (found->GetCount() != (expected < 0 ? links : expected)) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(found.Get());
  }
  state.SetComplexityN(links);
  state.SetItemsProcessed(state.iterations() * links);
}

void BM_SelectA(benchmark::State& state) { RunSelect(state, u"a", -1); }
void BM_SelectDivChildA(benchmark::State& state) { RunSelect(state, u"div > a", -1); }
void BM_SelectBodyDescendantClass(benchmark::State& state) {
  RunSelect(state, u"body a.odd", state.range(0) / 2);
}
void BM_SelectAFollowingText(benchmark::State& state) { RunSelect(state, u"div ~ div", state.range(0) - 1); }

}  // namespace

BENCHMARK(BM_SelectA)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SelectDivChildA)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SelectBodyDescendantClass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SelectAFollowingText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
