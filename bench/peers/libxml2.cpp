// libxml2's HTML parser doing the compared job: htmlReadMemory over the UTF-8
// bytes, walk the tree in document order without recursion, read href of each
// `a` element, free the document.

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

#include "PeerMain.h"

namespace PeerBench {

const char* const kPeerName = "libxml2";

TJobResult ExtractLinks(const std::string& page, std::vector<std::string>* hrefs) {
  TJobResult result;
  constexpr int kOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
  htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", kOptions);
  if (!doc) return result;
  // Pre-order walk: 1. visit the node; 2. go down to an element's first child;
  // 3. else climb until a node has a next sibling, and go there.
  xmlNodePtr node = doc->children;
  while (node) {
    if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "a") == 0) {
      if (xmlChar* href = xmlGetProp(node, BAD_CAST "href")) {
        const std::string_view value(reinterpret_cast<const char*>(href));
        if (!value.empty()) {
          ++result.Links;
          result.Units += value.size();
          if (hrefs) hrefs->emplace_back(value);
        }
        xmlFree(href);
      }
    }
    if (node->type == XML_ELEMENT_NODE && node->children) {
      node = node->children;
      continue;
    }
    while (node && !node->next) {
      node = node->parent;
      if (node == reinterpret_cast<xmlNodePtr>(doc)) node = nullptr;
    }
    if (node) node = node->next;
  }
  xmlFreeDoc(doc);
  return result;
}

}  // namespace PeerBench
