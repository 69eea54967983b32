#pragma once
// The driver shared by the link extractors that bench/compare.sh sets side by
// side. Each extractor (ours.cpp, htmlcxx.cpp, myhtml.cpp, gumbo.cpp,
// libxml2.cpp) defines kPeerName and ExtractLinks; PeerMain.cpp supplies main
// with three modes:
//
//   NAME FILE                  one-shot: one job, prints the href values, one a line
//   NAME --mbps FILE [SECONDS] in-process: repeats the job over the bytes already in
//                              memory for about SECONDS (default 1; at least 5 timed
//                              jobs, after one untimed) and prints
//                              "MEDIAN_MB_PER_S LINKS ITERATIONS" (MB = 10^6 bytes)
//   NAME --each FILE...        one job per file in one process, all files read
//                              first; prints "BYTES LINKS" (for instruction counts
//                              over many pages: callgrind with --toggle-collect=RunEach)

#include <cstddef>
#include <string>
#include <vector>

namespace PeerBench {

// What one job found: the number of non-empty href values and their total
// length in the parser's own code units (bytes, or UTF-16 units for ours).
struct TJobResult {
  size_t Links = 0;
  size_t Units = 0;
};

// The job: parse the UTF-8 bytes of `page`, list the href values of the `a`
// elements in document order, free everything. When `hrefs` is not null each
// non-empty value is also appended to it as UTF-8.
TJobResult ExtractLinks(const std::string& page, std::vector<std::string>* hrefs);

// The name printed in messages ("ours", "gumbo", ...).
extern const char* const kPeerName;

}  // namespace PeerBench
