// Pathological pages: each is parsed, queried, rendered and released, at two
// sizes (the second twice or ten times the first), so that the times show
// whether the work grows linearly. A case fails (SkipWithError) when the
// tree or the query answers something other than what the page holds.
//
// Every iteration runs the four phases in order and the counters give the
// average of each in milliseconds of this thread's CPU time (the machine is
// shared, and wall time there says more about the neighbours than about the
// parser), after one warm-up pass whose whole time is cold_ms:
//   parse_ms    ParseHtml on the page text
//   select_ms   one or two Select calls (named per case)
//   render_ms   GetOuterMarkup and GetPlainText of the document
//   release_ms  dropping the results and the document
//   cold_ms     the four phases of the first pass, on fresh memory
// The page text itself is made once, outside the timing.
//
// BM_DetachAllSiblings is timed apart from the others: it detaches the
// selected children of one element and releases their list (see there), and
// its time column and fitted growth (the _BigO row) are of that step alone.
//
// Run: build/bench/pathological_bench [--benchmark_filter=REGEX]
// Pages of 50 MB text hold about 100 MB as UTF-16, plus copies while they
// render; the largest case needs about 1 GB of memory.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;

namespace {

// This thread's CPU time in milliseconds.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::u16string Repeat(std::u16string_view piece, int64_t count) {
  std::u16string text;
  text.reserve(piece.size() * static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::u16string Number(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// One query of a case and the number of nodes it must find.
struct TQuery {
  std::u16string Selector;
  int32_t Expected;
};

// Parses, queries, renders and releases `page` once per iteration;
// `check` (optional) looks at the document after the parse.
void RunPage(benchmark::State& state, const std::u16string& page, const std::vector<TQuery>& queries,
             const std::function<bool(IHtmlElement&)>& check = nullptr) {
  // One pass: the four phases, their times added to `times`; false when
  // the tree or a query is wrong.
  auto pass = [&](double(&times)[4]) {
    const double t0 = ThreadMs();
    Ref<IHtmlElement> document = ParseHtml(page);
    const double t1 = ThreadMs();
    if (check && !check(*document)) return false;
    const double t2 = ThreadMs();
    std::vector<Ref<IHtmlElementList>> found;
    for (const TQuery& query : queries) {
      found.push_back(document->Select(query.Selector));
      if (found.back()->GetCount() != query.Expected) return false;
    }
    const double t3 = ThreadMs();
    const size_t rendered = document->GetOuterMarkup().size() + document->GetPlainText().size();
    benchmark::DoNotOptimize(rendered);
    const double t4 = ThreadMs();
    found.clear();
    document.Reset();
    const double t5 = ThreadMs();
    times[0] += t1 - t0;
    times[1] += t3 - t2;
    times[2] += t4 - t3;
    times[3] += t5 - t4;
    return true;
  };
  // The first pass, untimed by the framework, meets memory the process has
  // never touched (on this virtual machine a first touch costs more than the
  // parse itself); the timed passes reuse it.
  double cold[4] = {0, 0, 0, 0};
  if (!pass(cold)) {
    state.SkipWithError("the tree or a query is not what the page holds");
    return;
  }
  double times[4] = {0, 0, 0, 0};
  for (auto _ : state) {
    if (!pass(times)) {
      state.SkipWithError("the tree or a query is not what the page holds");
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = times[0] / n;
  state.counters["select_ms"] = times[1] / n;
  state.counters["render_ms"] = times[2] / n;
  state.counters["release_ms"] = times[3] / n;
  state.counters["cold_ms"] = cold[0] + cold[1] + cold[2] + cold[3];
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size() * 2));
}

// The depth of the tree under `root`, walked without recursion.
int64_t Depth(IHtmlElement& root) {
  int64_t depth = 0;
  Ref<IHtmlElement> node(&root);
  while (node->GetChildCount() > 0) {
    node = node->GetChild(node->GetChildCount() - 1);
    ++depth;
  }
  return depth;
}

// range(0) <div> start tags, none closed: a nest that deep.
void BM_NestedElements(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::u16string page = Repeat(u"<div>", n);
  RunPage(state, page, {{u"div", static_cast<int32_t>(n)}, {u"div > div", static_cast<int32_t>(n - 1)}},
          [n](IHtmlElement& doc) { return Depth(doc) == n; });
}

// A nest of range(0) <div> followed by range(1) end tags that match nothing
// open: "</span>" never opened, and "</p>" after a <p> already closed.
void BM_UnmatchedEndTags(benchmark::State& state) {
  const int64_t depth = state.range(0);
  const int64_t ends = state.range(1);
  const std::u16string page = u"<p></p>" + Repeat(u"<div>", depth) + Repeat(u"</span></p>", ends / 2);
  RunPage(state, page, {{u"div", static_cast<int32_t>(depth)}},
          [depth](IHtmlElement& doc) { return Depth(doc) == depth; });
}

// One tag with range(0) attributes, all different; the query finds the last.
void BM_ManyAttributes(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::u16string page = u"<div";
  for (int64_t i = 0; i < n; ++i) page += u" data-a" + Number(i) + u"=\"v" + Number(i) + u"\"";
  page += u">x</div>";
  const std::u16string last = u"data-a" + Number(n - 1);
  RunPage(state, page, {{u"div[" + last + u"=v" + Number(n - 1) + u"]", 1}, {u"[data-a0]", 1}},
          [n, last](IHtmlElement& doc) {
            Ref<IHtmlElement> div = doc.GetChild(0);
            return div->GetAttributeKey(static_cast<int32_t>(n - 1)) == last &&
                   div->GetAttribute(last) == u"v" + Number(n - 1);
          });
}

// One attribute value of range(0) characters, all "&" but one ";" at the
// end (every "&" starts a reference that is looked for up to that ";"), then
// the same length of "&#" pairs (numeric references without an end) in a
// second attribute.
void BM_AmpersandAttribute(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::u16string page =
      u"<a href=\"" + Repeat(u"&", n - 1) + u";\" title=\"" + Repeat(u"&#", n / 2) + u"\">x</a>";
  RunPage(state, page, {{u"a[href^=\"&&&\"]", 1}}, [n](IHtmlElement& doc) {
    Ref<IHtmlElement> a = doc.GetChild(0);
    return a->GetAttribute(u"href").size() == static_cast<size_t>(n) &&
           a->GetAttribute(u"title").size() == static_cast<size_t>(n / 2) * 2;
  });
}

// range(0) void elements side by side.
void BM_VoidElements(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::u16string page = Repeat(u"<br>", n);
  RunPage(state, page, {{u"br", static_cast<int32_t>(n)}, {u"br + br", static_cast<int32_t>(n - 1)}},
          [n](IHtmlElement& doc) { return doc.GetChildCount() == n; });
}

// range(0) characters of text without any "<".
void BM_TextWithoutTags(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::u16string page = Repeat(u"plain text & more; ", n / 19);
  page.resize(static_cast<size_t>(n), u'x');
  RunPage(state, page, {{u"p", 0}}, [n](IHtmlElement& doc) {
    return doc.GetChildCount() == 1 && doc.GetChild(0)->GetOwnText().size() == static_cast<size_t>(n);
  });
}

// A selector of range(0) descendant compounds "div div ... div" on a chain
// of range(1) nested <div>: every node from depth range(0) on is found.
void BM_LongDescendantSelector(benchmark::State& state) {
  const int64_t compounds = state.range(0);
  const int64_t depth = state.range(1);
  const std::u16string page = Repeat(u"<div>", depth);
  std::u16string selector = u"div";
  for (int64_t i = 1; i < compounds; ++i) selector += u" div";
  RunPage(state, page, {{selector, static_cast<int32_t>(depth - compounds + 1)}});
}

// A selector of range(0) compounds joined by ">" on a chain of range(1)
// nested <div>. Each start of a chain of matches is walked through all the
// compounds: the time grows with depth times compounds (and the memory with
// the depth only), so this case scales the compounds alone.
void BM_LongChildSelector(benchmark::State& state) {
  const int64_t compounds = state.range(0);
  const int64_t depth = state.range(1);
  const std::u16string page = Repeat(u"<div>", depth);
  std::u16string selector = u"div";
  for (int64_t i = 1; i < compounds; ++i) selector += u" > div";
  RunPage(state, page, {{selector, static_cast<int32_t>(depth - compounds + 1)}});
}

// A group of range(0) selectors "a, a, a, ..." on a page of range(1) links.
void BM_LongSelectorGroup(benchmark::State& state) {
  const int64_t groups = state.range(0);
  const int64_t links = state.range(1);
  const std::u16string page = Repeat(u"<p><a href=\"/x\">x</a></p>", links);
  std::u16string selector = u"a";
  for (int64_t i = 1; i < groups; ++i) selector += u", a";
  RunPage(state, page, {{selector, static_cast<int32_t>(links)}});
}

// A group of range(0) different selectors "a[href=x0], a[href=x1], ..." on
// a page of range(1) links, each link matching one of them: every selector
// walks the page once, so the time grows with the number of selectors times
// the size of the page.
void BM_DistinctSelectorGroup(benchmark::State& state) {
  const int64_t groups = state.range(0);
  const int64_t links = state.range(1);
  std::u16string page;
  for (int64_t i = 0; i < links; ++i) page += u"<p><a href=\"x" + Number(i % groups) + u"\">x</a></p>";
  std::u16string selector;
  for (int64_t i = 0; i < groups; ++i) selector += (i ? u", a[href=x" : u"a[href=x") + Number(i) + u"]";
  RunPage(state, page, {{selector, static_cast<int32_t>(links)}});
}

// range(0) <span> children of one <div>, selected ("div > span"), detached
// from their parent all at once (DetachAll), and the list released while the
// document still holds the parent: each iteration's time is this thread's CPU
// time for DetachAll and the release together, and the fitted growth over the
// four sizes tells whether it is linear. Counters: detach_ms and release_ms
// split it; parse_ms and select_ms are the untimed steps before it.
void BM_DetachAllSiblings(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::u16string page = u"<div>" + Repeat(u"<span></span>", n) + u"</div>";
  double parse = 0, select = 0, detach = 0, release = 0;
  for (auto _ : state) {
    const double t0 = ThreadMs();
    Ref<IHtmlElement> document = ParseHtml(page);
    const double t1 = ThreadMs();
    Ref<IHtmlElementList> children = document->Select(u"div > span");
    const double t2 = ThreadMs();
    if (children->GetCount() != n) {
      state.SkipWithError("the query did not find every child");
      return;
    }
    const double t3 = ThreadMs();
    children->DetachAll();
    const double t4 = ThreadMs();
    if (document->GetChild(0)->GetChildCount() != 0) {
      state.SkipWithError("a child is left after DetachAll");
      return;
    }
    const double t5 = ThreadMs();
    children.Reset();
    const double t6 = ThreadMs();
    document.Reset();
    parse += t1 - t0;
    select += t2 - t1;
    detach += t4 - t3;
    release += t6 - t5;
    state.SetIterationTime((t4 - t3 + t6 - t5) / 1e3);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parse / iterations;
  state.counters["select_ms"] = select / iterations;
  state.counters["detach_ms"] = detach / iterations;
  state.counters["release_ms"] = release / iterations;
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_DetachAllSiblings)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Arg(80'000)
    ->UseManualTime()
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedElements)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnmatchedEndTags)
    ->Args({10'000, 100'000})
    ->Args({20'000, 200'000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyAttributes)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpersandAttribute)->Arg(5'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoidElements)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWithoutTags)->Arg(25'000'000)->Arg(50'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDescendantSelector)
    ->Args({5'000, 10'000})
    ->Args({10'000, 20'000})
    ->Args({40, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongChildSelector)->Args({2'500, 10'000})->Args({5'000, 10'000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongSelectorGroup)->Args({5'000, 1'000})->Args({10'000, 1'000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctSelectorGroup)
    ->Args({5'000, 1'000})
    ->Args({10'000, 1'000})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Freed memory stays with the process between passes: no block gets a
  // mapping of its own, and the heap is not trimmed (the allocator would
  // otherwise hand large freed stretches back to the system at once, and
  // every pass would pay the first touch again).
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
