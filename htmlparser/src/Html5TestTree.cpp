/*
 * Runs the HTML5 parser on the bytes and prints its own tree, bypassing the node table that
 * ParseHtml5Document fills.
 */
#include "htmlparser/Html5TestTree.h"

#include "html5/Parser.h"
#include "html5/TestTreeFormat.h"

namespace HtmlTree {

std::string Html5TestTree(std::string_view bytes, const TParseOptions& options,
                          std::string_view fragmentContext) {
  Html5::ParseOptions parse;
  // Scripting is the only caller option that reaches this parse.
  parse.scripting = options.Scripting;
  parse.fragmentContext = fragmentContext;
  const Html5::ParseResult result = Html5::Parse(bytes, parse);
  return Html5::WriteTestTree(result.document, result.root);
}

}  // namespace HtmlTree
