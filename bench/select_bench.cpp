// Select on generated pages: the time of Select("a") (and of a few other
// selectors) should grow linearly with the number of links.
//
// The pages are built node by node as a parse would leave them: a document
// holding HTML > BODY > one DIV per link, each DIV holding an A (with href
// and class) and a text node.

#include <benchmark/benchmark.h>

#include <string>

#include "HtmlTree.h"
#include "SelectorMatcher.h"

using namespace HtmlTree;

namespace {

THtmlElement* AddElement(THtmlElement* parent, std::u16string_view name) {
  auto* node = new THtmlElement(nullptr, {}, 0, 0);
  node->FTagName = HtmlString(name);
  node->FClosed = true;
  parent->AppendChild(node);
  return node;
}

Ref<THtmlElement> MakePage(int64_t links) {
  Ref<THtmlElement> doc(new THtmlElement(nullptr, {}, 0, 0));
  doc->FTagName = HtmlString::Static(u"#DOCUMENT");
  THtmlElement* body = AddElement(AddElement(doc.Get(), u"HTML"), u"BODY");
  for (int64_t i = 0; i < links; ++i) {
    THtmlElement* div = AddElement(body, u"DIV");
    THtmlElement* a = AddElement(div, u"A");
    const std::u16string n = [i] {
      std::string s = std::to_string(i);
      return std::u16string(s.begin(), s.end());
    }();
    a->FAttributes.Set(HtmlString::Static(u"href"), HtmlString(u"https://example.com/page/" + n));
    a->FAttributes.Set(HtmlString::Static(u"class"), HtmlString(i % 2 ? u"link odd" : u"link"));
    THtmlElement* text = AddElement(div, u"#TEXT");
    text->FContent = HtmlString(u" item " + n);
  }
  return doc;
}

void RunSelect(benchmark::State& state, std::u16string_view selector, int64_t expected) {
  const int64_t links = state.range(0);
  Ref<THtmlElement> page = MakePage(links);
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
