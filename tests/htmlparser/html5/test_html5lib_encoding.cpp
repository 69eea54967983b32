// The html5lib encoding suites (tests/data/html5lib-tests/encoding/*.dat):
// the encoding the byte order mark or the <meta> prescan finds, else the
// one a <meta> of the head names when the page is parsed (past the first
// 1,024 bytes: the decoder then starts again), else windows-1252 (the
// suites' default). Names compare without ASCII case. (encoding/scripted/
// needs a script engine and is not run.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "htmlparser/src/html5/EncodingLabels.h"
#include "htmlparser/src/html5/EncodingSniffer.h"
#include "htmlparser/src/html5/Parser.h"

namespace {

using namespace HtmlTree::Html5;

const std::filesystem::path kSuites = std::filesystem::path(QUORVANE_HTML5LIB_DIR) / "encoding";

struct Case {
  int number;
  std::string data;
  std::string encoding;
};

// Cuts a suite file into cases: the data lies between "#data" and "#encoding", and the encoding's
// name is the one line after that. Anything between the name and the next "#data" is skipped.
std::vector<Case> ReadCases(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::vector<Case> cases;
  std::size_t at = all.find("#data\n");
  while (at != std::string::npos) {
    const std::size_t dataStart = at + 6;
    // The search starts one character early, so for empty data the line break that ends "#data"
    // can also be the one before "#encoding".
    const std::size_t encodingMark = all.find("\n#encoding\n", dataStart - 1);
    if (encodingMark == std::string::npos) break;
    const std::size_t nameStart = encodingMark + 11;
    const std::size_t nameEnd = all.find('\n', nameStart);
    Case c{static_cast<int>(cases.size()) + 1, all.substr(dataStart, encodingMark - dataStart),
           all.substr(nameStart, nameEnd - nameStart)};
    cases.push_back(std::move(c));
    at = all.find("#data\n", nameEnd);
  }
  return cases;
}

std::string Lower(std::string_view text) {
  std::string out;
  // tolower is undefined for negative values, which a plain char above 0x7F may have, hence the
  // cast.
  for (const char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

class Html5libEncoding : public ::testing::TestWithParam<std::string> {};

TEST_P(Html5libEncoding, EveryCase) {
  int passed = 0, failed = 0;
  for (const Case& c : ReadCases(kSuites / (GetParam() + ".dat"))) {
    std::string_view found = SniffEncoding(c.data);
    // Lives outside the if because found may become a view of it, and is still read after the
    // block.
    std::string declared;
    if (found.empty()) {
      // Reached only when the prescan found nothing. The string is taken out of the parse result,
      // which is gone at the end of this statement.
      declared = HtmlTree::Html5::Parse(c.data, {}).declaredEncoding;
      found = declared;
    }
    if (found.empty()) found = "windows-1252";
    if (Lower(found) == Lower(c.encoding)) {
      ++passed;
    } else {
      ++failed;
      // Does not stop the test, so the remaining cases still run and are counted.
      ADD_FAILURE() << GetParam() << " #" << c.number << ": expected " << c.encoding << ", found " << found
                    << "\n"
                    << c.data;
    }
  }
  std::cout << "html5lib encoding " << GetParam() << ": " << passed << " passed, " << failed
            << " failed, 0 listed\n";
}

INSTANTIATE_TEST_SUITE_P(Suites, Html5libEncoding, ::testing::Values("tests1", "tests2", "test-yahoo-jp"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           // Test names in gtest may hold only letters, digits and underscores, so
                           // "test-yahoo-jp" becomes "test_yahoo_jp".
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// An unknown transport label is passed over in favour of the <meta>, while a known one is matched
// without regard to case or outer spaces. An empty result means that nothing was found, which is
// what EveryCase tests before it turns to the full parse.
TEST(Html5EncodingSniffer, TakesTheByteOrderMarkThenTheTransportThenTheMeta) {
  const std::string meta = "<meta charset=shift_jis>";
  EXPECT_EQ(SniffEncoding("\xEF\xBB\xBF" + meta, "iso-8859-2"), "UTF-8");
  EXPECT_EQ(SniffEncoding("\xFF\xFE" + meta), "UTF-16LE");
  EXPECT_EQ(SniffEncoding(meta, " Latin2 "), "ISO-8859-2");
  EXPECT_EQ(SniffEncoding(meta, "no-such-label"), "Shift_JIS");
  EXPECT_EQ(SniffEncoding(std::string(1100, ' ') + meta), "");  // past the first 1,024 bytes
  EXPECT_EQ(SniffEncoding("<meta charset=utf-16le>"), "UTF-8");
  EXPECT_EQ(EncodingForLabel("ISO-8859-1"), "windows-1252");
  EXPECT_EQ(EncodingForLabel("utf-7"), "");
}

}  // namespace
