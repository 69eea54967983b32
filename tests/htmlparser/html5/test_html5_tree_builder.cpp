// What the html5lib suites do not check: input far past their sizes (deep
// nesting, many attributes: each must be built in linear time, with no
// recursion on depth), and the errors the parse reports.
#include <gtest/gtest.h>

#include <string>

#include "htmlparser/src/html5/Parser.h"

namespace {

using namespace HtmlTree::Html5;

std::string Repeat(std::string_view text, int times) {
  std::string out;
  out.reserve(text.size() * times);
  for (int i = 0; i < times; ++i) out.append(text);
  return out;
}

// The depth of the deepest node under the root, by an explicit walk.
std::size_t Depth(const Document& document, NodeId root) {
  std::size_t deepest = 0;
  std::vector<std::pair<NodeId, std::size_t>> pending = {{root, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (NodeId child = document[node].firstChild; child != kNoNode; child = document[child].next) {
      pending.push_back({child, depth + 1});
    }
  }
  return deepest;
}

TEST(Html5TreeBuilder, BuildsAMillionLevelsOfNestingOfEveryKind) {
  constexpr int kLevels = 1'000'000;
  for (const char* open : {"<div>", "<span>x", "<svg>", "<b><i>", "<table><tr><td>"}) {
    const ParseResult result = Parse(Repeat(open, kLevels) + "end", {});
    const std::size_t depth = Depth(result.document, result.root);
    EXPECT_GE(depth, static_cast<std::size_t>(kLevels)) << open;
  }
}

TEST(Html5TreeBuilder, KeepsAMillionAttributesAndDropsTheRepeatedOnes) {
  std::string input = "<p";
  for (int i = 0; i < 1'000'000; ++i) input += " a" + std::to_string(i);
  input += " a7 a999999>";
  const ParseResult result = Parse(input, {});
  const Document& document = result.document;
  const NodeId html = document[Document::kRoot].firstChild;
  const NodeId body = document[html].lastChild;
  const NodeId p = document[body].firstChild;
  ASSERT_NE(p, kNoNode);
  EXPECT_EQ(document[p].name, "p");
  EXPECT_EQ(document[p].attributes.size(), 1'000'000u);
}

TEST(Html5TreeBuilder, ReportsWhatTheBuilderMetAndWhere) {
  // "<p>a</b>": the document has no DOCTYPE (a start tag in the initial
  // mode) and the </b> closes nothing.
  const ParseResult result = Parse("<p>a\n</b>", {}, /*collectErrors=*/true);
  ASSERT_EQ(result.errors.size(), 2u);
  EXPECT_EQ(ParseErrorName(result.errors[0].kind), "unexpected-start-tag");
  EXPECT_EQ(result.errors[0].line, 1u);
  EXPECT_EQ(ParseErrorName(result.errors[1].kind), "unexpected-end-tag");
  EXPECT_EQ(result.errors[1].line, 2u);
  EXPECT_EQ(result.errors[1].column, 4u);
  EXPECT_TRUE(Parse("<!DOCTYPE html><p>a</p>", {}, true).errors.empty());
}

}  // namespace
