// main for every link extractor: one-shot and in-process timing modes
// (see PeerMain.h).

#include "PeerMain.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Reads the whole file; answers false (with a message) when it cannot.
bool ReadFile(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", PeerBench::kPeerName, path, std::strerror(errno));
    return false;
  }
  // This size is only a hint for reserve. If the seek fails, as on a pipe, the block is skipped
  // and the read loop below still takes whatever the file yields.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    // Without the rewind the first fread would start at the end of the file and return 0, leaving
    // bytes empty.
    std::rewind(file);
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end of the file and on an error, so ferror tells them apart. It
  // has to be asked before fclose, which ends the life of the stream.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) std::fprintf(stderr, "%s: cannot read %s\n", PeerBench::kPeerName, path);
  return ok;
}

int OneShot(const std::string& page) {
  std::vector<std::string> hrefs;
  PeerBench::ExtractLinks(page, &hrefs);
  std::string text;
  size_t size = 0;
  // One extra byte per value pays for its newline: "/a" and "/bc" need 3 + 4 = 7 bytes, so the
  // appends below never reallocate.
  for (const std::string& href : hrefs) size += href.size() + 1;
  text.reserve(size);
  for (const std::string& href : hrefs) {
    text += href;
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

// Repeats the job until `seconds` have passed (at least 5 timed jobs, after
// one untimed warm-up job) and prints the median job's throughput.
int InProcess(const std::string& page, double seconds) {
  // The first call also pays for set-up done once per process, such as the static engine in
  // myhtml.cpp, so its time stays out of rounds.
  PeerBench::TJobResult result = PeerBench::ExtractLinks(page, nullptr);  // warm-up
  std::vector<double> rounds;
  const TClock::time_point start = TClock::now();
  size_t units = 0;
  // Five rounds are taken even when a single job outlasts `seconds`. The cap of 1000000 rounds
  // bounds the vector when the page is tiny and the time long.
  do {
    const TClock::time_point before = TClock::now();
    result = PeerBench::ExtractLinks(page, nullptr);
    const TClock::time_point after = TClock::now();
    units += result.Units;
    rounds.push_back(std::chrono::duration<double>(after - before).count());
  } while (rounds.size() < 5 || (std::chrono::duration<double>(TClock::now() - start).count() < seconds &&
                                 rounds.size() < 1000000));
  std::sort(rounds.begin(), rounds.end());
  const size_t n = rounds.size();
  // With 5 sorted rounds this is rounds[2]; with 6 it is the mean of rounds[2] and rounds[3].
  const double median = n % 2 ? rounds[n / 2] : (rounds[n / 2 - 1] + rounds[n / 2]) / 2;
  // A page of 2000000 bytes with a median of 0.01 s gives 2 / 0.01 = 200. A median of zero,
  // possible if the clock is too coarse, prints 0 instead of dividing by it.
  const double mbps = median > 0 ? static_cast<double>(page.size()) / 1e6 / median : 0;
  std::printf("%.3f %zu %zu\n", mbps, result.Links, n);
  // The sum keeps the compiler from dropping the href reads.
  if (units == static_cast<size_t>(-1)) std::puts("");
  return 0;
}

// One job per page, the pages read beforehand. Not inlined, so that callgrind
// can count this function alone (--toggle-collect=RunEach).
__attribute__((noinline)) size_t RunEach(const std::vector<std::string>& pages) {
  size_t links = 0;
  for (const std::string& page : pages) links += PeerBench::ExtractLinks(page, nullptr).Links;
  return links;
}

int Each(int count, char** paths) {
  std::vector<std::string> pages(static_cast<size_t>(count));
  size_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    // One unreadable file ends the run before any job starts, so stdout never carries totals for
    // part of the list.
    if (!ReadFile(paths[i], pages[static_cast<size_t>(i)])) return 1;
    bytes += pages[static_cast<size_t>(i)].size();
  }
  std::printf("%zu %zu\n", bytes, RunEach(pages));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--each") == 0) {
    try {
      return Each(argc - 2, argv + 2);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", PeerBench::kPeerName, e.what());
      return 1;
    }
  }
  const bool timed = argc >= 3 && std::strcmp(argv[1], "--mbps") == 0;
  // Accepted here are one argument (one-shot), or --mbps with a file and at most one more
  // argument. Everything else prints the usage and exits with 2, while failures at run time exit
  // with 1.
  if (!(argc == 2 && !timed) && !(timed && argc <= 4)) {
    std::fprintf(stderr,
                 "usage: %s FILE                    (prints the href values)\n"
                 "       %s --mbps FILE [SECONDS]   (prints MEDIAN_MB_PER_S LINKS ITERATIONS)\n"
                 "       %s --each FILE...          (one job per file; prints BYTES LINKS)\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  std::string page;
  if (!ReadFile(timed ? argv[2] : argv[1], page)) return 1;
  try {
    if (!timed) return OneShot(page);
    const double seconds = argc == 4 ? std::atof(argv[3]) : 1.0;
    // atof answers 0 for text that is not a number, so such text, zero and negative values all
    // fall back to one second.
    return InProcess(page, seconds > 0 ? seconds : 1.0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", PeerBench::kPeerName, e.what());
    return 1;
  }
}
