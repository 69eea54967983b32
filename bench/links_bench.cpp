// The page-link command on a generated 10 MB page holding 100,000 links: the
// whole procedure, then its parts one by one (parse, select, read the
// attributes, apply the rules, list each line once).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Utf8.h"
#include "core/links/LinkCommand.h"
#include "core/links/LinkRules.h"
#include "htmlparser/HtmlTree.h"

namespace {

constexpr int kLinks = 100000;
constexpr std::u16string_view kAddress = u"http://www.example.com/";

// About 100 bytes per link (10 MB): relative and absolute values, one in ten
// a duplicate of an earlier link in other letter case, some "javascript:" and
// ".com//" values, and text and markup between the links.
const std::u16string& Page() {
  static const std::u16string page = [] {
    std::string html = "<!DOCTYPE html><html><head><title>Links</title></head><body>\n";
    html.reserve(10'500'000);
    for (int i = 0; i < kLinks; ++i) {
      const std::string n = std::to_string(i);
      html += "<div class=\"e\"><a href=\"";
      switch (i % 10) {
        case 0:
          html += "/Articles/" + std::to_string(i - 10) + ".HTML";
          break;  // duplicate in capitals
        case 1:
          html += "http://www.example.com//news/" + n + ".html";
          break;
        case 2:
          html += "javascript:void(0)";
          break;
        case 3:
          html += "https://cdn.example.net/a/" + n + "?x=1&amp;y=2";
          break;
        default:
          html += "/articles/" + n + ".html";
          break;
      }
      html += "\" title=\"Entry ";
      html += n;
      html += "\">Entry ";
      html += n;
      html += "</a> <i>new</i></div>\n";
    }
    html += "</body></html>\n";
    return Base::Utf8ToUtf16(html);
  }();
  return page;
}

void SetBytes(benchmark::State& state) {
  state.counters["page_bytes"] = static_cast<double>(Page().size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Page().size()));
}

void BM_ExtractLinksPage(benchmark::State& state) {
  const std::u16string& page = Page();
  size_t count = 0;
  for (auto _ : state) {
    const std::vector<std::u16string> lines =
        Quorvane::ExtractLinks(Quorvane::TLinkKind::Page, page, kAddress).TakeLines();
    count = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["lines"] = static_cast<double>(count);
  SetBytes(state);
}
BENCHMARK(BM_ExtractLinksPage)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Parse(benchmark::State& state) {
  const std::u16string& page = Page();
  for (auto _ : state) {
    HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(page);
    benchmark::DoNotOptimize(document.Get());
  }
  SetBytes(state);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Select(benchmark::State& state) {
  const HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(Page());
  if (!document) {
    state.SkipWithError("ParseHtml answered no document");
    return;
  }
  int32_t count = 0;
  for (auto _ : state) {
    const HtmlTree::Ref<HtmlTree::IHtmlElementList> list = document->Select(u"a");
    count = list->GetCount();
  }
  state.counters["elements"] = count;
}
BENCHMARK(BM_Select)->Unit(benchmark::kMillisecond);

// Walking the list with its enumerator and reading "href" of each element.
void BM_ReadAttributes(benchmark::State& state) {
  const HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(Page());
  if (!document) {
    state.SkipWithError("ParseHtml answered no document");
    return;
  }
  const HtmlTree::Ref<HtmlTree::IHtmlElementList> list = document->Select(u"a");
  for (auto _ : state) {
    size_t total = 0;
    const auto walk = list->GetEnumerator();
    while (walk->MoveNext()) total += walk->GetCurrent()->GetAttribute(u"href").size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadAttributes)->Unit(benchmark::kMillisecond);

// The values as the attribute reads give them, without the parser.
const std::vector<std::u16string>& Values() {
  static const std::vector<std::u16string> values = [] {
    std::vector<std::u16string> out;
    out.reserve(kLinks);
    for (int i = 0; i < kLinks; ++i) {
      const std::u16string n = Base::Utf8ToUtf16(std::to_string(i));
      switch (i % 10) {
        case 0:
          out.push_back(u"/Articles/" + Base::Utf8ToUtf16(std::to_string(i - 10)) + u".HTML");
          break;
        case 1:
          out.push_back(u"http://www.example.com//news/" + n + u".html");
          break;
        case 2:
          out.push_back(u"javascript:void(0)");
          break;
        case 3:
          out.push_back(u"https://cdn.example.net/a/" + n + u"?x=1&y=2");
          break;
        default:
          out.push_back(u"/articles/" + n + u".html");
          break;
      }
    }
    return out;
  }();
  return values;
}

void BM_Rules(benchmark::State& state) {
  const Quorvane::TLinkParams& params = Quorvane::LinkParams(Quorvane::TLinkKind::Page);
  for (auto _ : state) {
    size_t total = 0;
    for (const std::u16string& value : Values()) {
      const std::u16string link = Quorvane::ApplyLinkRules(params, value, kAddress);
      total += Quorvane::HasRequiredText(params, link) ? link.size() : 0;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_Rules)->Unit(benchmark::kMillisecond);

void BM_Dedupe(benchmark::State& state) {
  const Quorvane::TLinkParams& params = Quorvane::LinkParams(Quorvane::TLinkKind::Page);
  std::vector<std::u16string> links;
  for (const std::u16string& value : Values())
    links.push_back(Quorvane::ApplyLinkRules(params, value, kAddress));
  size_t count = 0;
  for (auto _ : state) {
    Quorvane::TLinkList box;
    box.Reserve(links.size());  // room for every link: the growth is not measured
    for (const std::u16string& link : links) box.AppendUnlessListed(link);
    count = box.Count();
  }
  state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_Dedupe)->Unit(benchmark::kMillisecond);

// The duplicate test on texts outside ASCII: Chinese and Latin-1, which the
// case folding's own table folds, and Cyrillic, which goes to ICU.
void BM_DedupeNonAscii(benchmark::State& state, std::u16string_view prefix) {
  std::vector<std::u16string> links;
  for (int i = 0; i < kLinks; ++i)
    links.push_back(std::u16string(prefix) + Base::Utf8ToUtf16(std::to_string(i % 90000)));
  size_t count = 0;
  for (auto _ : state) {
    Quorvane::TLinkList box;
    box.Reserve(links.size());  // room for every link: the growth is not measured
    for (const std::u16string& link : links) box.AppendUnlessListed(link);
    count = box.Count();
  }
  state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK_CAPTURE(BM_DedupeNonAscii, chinese_latin1, u"http://例子.中国/文章/Straße/")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DedupeNonAscii, cyrillic, u"http://пример.рф/Статья/")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
