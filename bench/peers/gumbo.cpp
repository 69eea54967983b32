// gumbo (libgumbo) doing the compared job: parse the UTF-8 bytes, walk the
// tree in document order without recursion, read href of each `a` element,
// free the output.

#include <gumbo.h>

#include <string>
#include <vector>

#include "PeerMain.h"

namespace PeerBench {

const char* const kPeerName = "gumbo";

namespace {

bool HasElementChildren(const GumboNode* node) {
  return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) &&
         node->v.element.children.length > 0;
}

}  // namespace

TJobResult ExtractLinks(const std::string& page, std::vector<std::string>* hrefs) {
  TJobResult result;
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
  // Pre-order walk over parent links and sibling indexes:
  // 1. visit the node; 2. go down to its first child if it has one;
  // 3. else climb until a node has a next sibling, and go there.
  const GumboNode* root = output->root;
  const GumboNode* node = root;
  while (node) {
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_A) {
      const GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href");
      if (href && href->value[0]) {
        const std::string_view value = href->value;
        ++result.Links;
        result.Units += value.size();
        if (hrefs) hrefs->emplace_back(value);
      }
    }
    if (HasElementChildren(node)) {
      node = static_cast<const GumboNode*>(node->v.element.children.data[0]);
      continue;
    }
    while (node != root) {
      const GumboNode* parent = node->parent;
      const size_t next = node->index_within_parent + 1;
      if (next < parent->v.element.children.length) {
        node = static_cast<const GumboNode*>(parent->v.element.children.data[next]);
        break;
      }
      node = parent;
    }
    if (node == root) node = nullptr;
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return result;
}

}  // namespace PeerBench
