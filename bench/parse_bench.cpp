// ParseHtml throughput (MB/s of UTF-8 input) on each sample page, on a
// 1,000,000-deep nest of <div> and on the sample pages concatenated to 50 MB.
// Each iteration parses and releases the whole tree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

namespace {

struct TPage {
  std::string Name;
  size_t Bytes;  // UTF-8 size, the measure of throughput
  std::u16string Text;
};

// Reads each ".html" file directly in QUORVANE_CORPUS_DIR, without descending into subfolders; a
// missing directory makes the iterator throw.
std::vector<TPage> LoadCorpus() {
  std::vector<TPage> pages;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_CORPUS_DIR)) {
    if (entry.path().extension() != ".html") continue;
    // Binary mode keeps line ends as stored, so the byte count is the file's own size.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string utf8 = bytes.str();
    pages.push_back({entry.path().stem().string(), utf8.size(), Base::Utf8ToUtf16(utf8)});
  }
  // Directory order is unspecified; sorting by name keeps the benchmark order the same between
  // runs.
  std::sort(pages.begin(), pages.end(), [](const TPage& a, const TPage& b) { return a.Name < b.Name; });
  return pages;
}

// Keeps only the pointer, so the page must outlive the run. The tree is released at the end of the
// loop body, inside the timing.
void ParsePage(benchmark::State& state, const TPage* page) {
  for (auto _ : state) {
    HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(page->Text);
    benchmark::DoNotOptimize(document.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page->Bytes));
}

}  // namespace

int main(int argc, char** argv) {
  static std::vector<TPage> pages = LoadCorpus();

  static TPage deep{"deep_1000000_divs", 0, {}};
  for (int i = 0; i < 1000000; ++i) deep.Text += u"<div>";
  // The text is all ASCII, so UTF-16 units equal UTF-8 bytes: 5 * 1,000,000 = 5,000,000.
  deep.Bytes = deep.Text.size();

  static TPage concatenated{"corpus_concatenated_50MB", 0, {}};
  constexpr size_t kTarget = 50u * 1000 * 1000;
  // Adds whole rounds of the corpus, so the size can pass the target: a 3 MB corpus stops after 17
  // rounds at 51 MB. Without pages Bytes would stay 0, hence the empty test.
  while (concatenated.Bytes < kTarget && !pages.empty()) {
    for (const TPage& page : pages) {
      concatenated.Text += page.Text;
      concatenated.Bytes += page.Bytes;
    }
  }

  // Registers addresses of elements, so the vector must not change from here on.
  for (const TPage& page : pages)
    benchmark::RegisterBenchmark(("ParseHtml/" + page.Name).c_str(), ParsePage, &page);
  benchmark::RegisterBenchmark(("ParseHtml/" + deep.Name).c_str(), ParsePage, &deep)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ParseHtml/" + concatenated.Name).c_str(), ParsePage, &concatenated)
      ->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
