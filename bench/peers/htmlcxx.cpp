// htmlcxx doing the compared job: ParserDom over the UTF-8 bytes, walk the
// tree in document order (its pre-order iterator), and for each tag named "a"
// (any case) parse its attributes and read href; the parser frees the tree.

#include <htmlcxx/html/ParserDom.h>
#include <strings.h>

#include <string>
#include <vector>

#include "PeerMain.h"

namespace PeerBench {

const char* const kPeerName = "htmlcxx";

TJobResult ExtractLinks(const std::string& page, std::vector<std::string>* hrefs) {
  TJobResult result;
  htmlcxx::HTML::ParserDom parser;
  parser.parseTree(page);
  // The tree belongs to the parser object, which is not const; parsing the
  // attributes in place spares a copy of the whole tree.
  auto& dom = const_cast<tree<htmlcxx::HTML::Node>&>(parser.getTree());
  for (auto it = dom.begin(); it != dom.end(); ++it) {
    if (!it->isTag() || strcasecmp(it->tagName().c_str(), "a") != 0) continue;
    it->parseAttributes();
    const std::pair<bool, std::string> href = it->attribute("href");
    if (!href.first || href.second.empty()) continue;
    ++result.Links;
    result.Units += href.second.size();
    if (hrefs) hrefs->push_back(href.second);
  }
  return result;
}

}  // namespace PeerBench
