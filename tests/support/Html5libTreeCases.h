#pragma once
// The cases of an html5lib tree-construction suite (a .dat file): the input,
// the fragment context, whether scripting is off, on or either, and the
// expected "#document" section.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace QuorvaneTest {

struct Case {
  int number = 0;
  std::string data;
  std::string context;  // fragment context, or empty
  bool scriptingOff = true;
  bool scriptingOn = true;
  std::string expected;
};

inline std::vector<Case> ReadCases(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Case> cases;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] != "#data") {
      ++i;
      continue;
    }
    Case c;
    c.number = static_cast<int>(cases.size()) + 1;
    ++i;
    std::vector<std::string> data;
    while (i < lines.size() && lines[i] != "#errors") data.push_back(lines[i++]);
    for (std::size_t k = 0; k < data.size(); ++k) c.data += (k > 0 ? "\n" : "") + data[k];
    while (i < lines.size() && lines[i] != "#document") {
      if (lines[i] == "#document-fragment" && i + 1 < lines.size()) c.context = lines[++i];
      if (lines[i] == "#script-off") c.scriptingOn = false;
      if (lines[i] == "#script-on") c.scriptingOff = false;
      ++i;
    }
    ++i;
    // The tree runs to a blank line before the next case (text may hold blank lines).
    while (i < lines.size() && !(lines[i].empty() && (i + 1 == lines.size() || lines[i + 1] == "#data"))) {
      c.expected += lines[i++] + "\n";
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace QuorvaneTest
