// Every case of the html5lib tree-construction suites (tests/data/
// html5lib-tests/tree-construction/*.dat): documents and fragments, with
// scripting off and on as a case asks (both when it names neither); the
// tree, written in the suites' format, must equal the expected one. The
// number of parse errors is not compared here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "htmlparser/src/html5/Parser.h"
#include "htmlparser/src/html5/TestTreeFormat.h"
#include "support/Html5libTreeCases.h"

namespace {

using QuorvaneTest::Case;
using QuorvaneTest::ReadCases;

// Each .dat file becomes one parameterised test: SuiteNames lists the files, and the test body
// reads a file's cases, parses each in the scripting modes it allows and compares the written
// trees as text. kNotPassedYet works in both directions: a listed case may differ without failing
// the test, but fails it once it passes in every mode it runs in.
const std::filesystem::path kSuites = std::filesystem::path(QUORVANE_HTML5LIB_DIR) / "tree-construction";

// The cases not passed yet: suite, 1-based case number in its file, reason.
struct ListedCase {
  std::string_view suite;
  int number;
  std::string_view reason;
};
// Entries are matched by file stem and case number; the reason is for readers and is not printed.
// A C++ array cannot have an empty initialiser list here, so taking off the last entry means
// changing this declaration too.
constexpr ListedCase kNotPassedYet[] = {
    {"webkit02", 49,
     "a formatting element's end tag inside a <select> opened within it is ignored; the "
     "adoption agency still moves the select"},
};

bool IsListed(std::string_view suite, int number) {
  return std::any_of(std::begin(kNotPassedYet), std::end(kNotPassedYet), [&](const ListedCase& listed) {
    return listed.suite == suite && listed.number == number;
  });
}

std::vector<std::string> SuiteNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSuites)) {
    if (entry.path().extension() == ".dat") names.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

class Html5libTreeConstruction : public ::testing::TestWithParam<std::string> {};

TEST_P(Html5libTreeConstruction, EveryCase) {
  const std::string suite = GetParam();
  int passed = 0, failed = 0, listed = 0;
  for (const Case& c : ReadCases(kSuites / (suite + ".dat"))) {
    bool allPassed = true;
    for (const bool scripting : {false, true}) {
      // A case with only scriptingOff set is parsed once, with false; one with both flags set is
      // parsed twice.
      if (scripting ? !c.scriptingOn : !c.scriptingOff) continue;
      HtmlTree::Html5::ParseOptions options;
      options.scripting = scripting;
      options.fragmentContext = c.context;
      const HtmlTree::Html5::ParseResult result = HtmlTree::Html5::Parse(c.data, options);
      const std::string actual = HtmlTree::Html5::WriteTestTree(result.document, result.root);
      if (actual != c.expected) {
        // Set before the list is consulted, because the check below for a listed case that now
        // passes depends on it.
        allPassed = false;
        if (!IsListed(suite, c.number)) {
          ADD_FAILURE() << suite << " #" << c.number << (scripting ? " (scripting on)" : " (scripting off)")
                        << (c.context.empty() ? "" : " in " + c.context) << "\n"
                        << c.data << "\nexpected:\n"
                        << c.expected << "actual:\n"
                        << actual;
        }
      }
    }
    // Counts cases, not parses: an unlisted case that differs in both modes reports two failures
    // but adds 1 to failed.
    if (IsListed(suite, c.number)) {
      ++listed;
      EXPECT_FALSE(allPassed) << suite << " #" << c.number << " passes now: take it off the list";
    } else if (allPassed) {
      ++passed;
    } else {
      ++failed;
    }
  }
  std::cout << "html5lib tree construction " << suite << ": " << passed << " passed, " << failed
            << " failed, " << listed << " listed\n";
}

INSTANTIATE_TEST_SUITE_P(Suites, Html5libTreeConstruction, ::testing::ValuesIn(SuiteNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores in this name.
                           // The parameter itself keeps its hyphens, since the test opens the file
                           // by it.
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
