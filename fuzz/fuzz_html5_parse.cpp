// The HTML5 parse of any bytes: as a document and as a fragment in a
// context the first byte picks, with scripting off or on (the second byte),
// with its errors; sniffs the bytes' encoding; writes the tree as the
// html5lib tests do and checks that every node is reachable once from the
// root by its links, each child's parent link pointing back.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "htmlparser/src/html5/EncodingSniffer.h"
#include "htmlparser/src/html5/Parser.h"
#include "htmlparser/src/html5/TestTreeFormat.h"

using namespace HtmlTree::Html5;

namespace {

constexpr std::string_view kContexts[] = {"",
                                          "body",
                                          "td",
                                          "tr",
                                          "table",
                                          "select",
                                          "template",
                                          "title",
                                          "textarea",
                                          "script",
                                          "svg svg",
                                          "svg path",
                                          "math mi",
                                          "math annotation-xml",
                                          "svg foreignObject",
                                          "html",
                                          "head",
                                          "plaintext",
                                          "noscript",
                                          "frameset"};

void CheckLinks(const Document& document, NodeId root) {
  std::vector<NodeId> pending = {root};
  while (!pending.empty()) {
    const NodeId node = pending.back();
    pending.pop_back();
    NodeId previous = kNoNode;
    for (NodeId child = document[node].firstChild; child != kNoNode; child = document[child].next) {
      if (document[child].parent != node || document[child].previous != previous) __builtin_trap();
      previous = child;
      pending.push_back(child);
    }
    if (document[node].lastChild != previous) __builtin_trap();
    if (document[node].templateContents != kNoNode) pending.push_back(document[node].templateContents);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ParseOptions options;
  options.fragmentContext = kContexts[data[0] % std::size(kContexts)];
  options.scripting = (data[1] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  (void)SniffEncoding(text);
  const ParseResult result = Parse(text, options, /*collectErrors=*/true);
  CheckLinks(result.document, result.root);
  (void)WriteTestTree(result.document, result.root);
  return 0;
}
