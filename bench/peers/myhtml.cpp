// myhtml (the HTML parser of Debian's libmodest) doing the compared job: parse
// the UTF-8 bytes into a tree, walk it in document order without recursion,
// read href of each `a` element, destroy the tree.
//
// The parser engine (myhtml_t: tag tables, the token queue) is made once per
// process, in single-thread mode, as a program that parses many pages would;
// each job makes, fills and destroys its own tree.

#include <myhtml/api.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "PeerMain.h"

namespace PeerBench {

const char* const kPeerName = "myhtml";

namespace {

myhtml_t* Engine() {
  static myhtml_t* const engine = [] {
    myhtml_t* made = myhtml_create();
    if (!made || myhtml_init(made, MyHTML_OPTIONS_PARSE_MODE_SINGLE, 1, 0) != MyHTML_STATUS_OK)
      throw std::runtime_error("cannot start the parser");
    return made;
  }();
  return engine;
}

}  // namespace

TJobResult ExtractLinks(const std::string& page, std::vector<std::string>* hrefs) {
  TJobResult result;
  myhtml_tree_t* tree = myhtml_tree_create();
  if (!tree || myhtml_tree_init(tree, Engine()) != MyHTML_STATUS_OK)
    throw std::runtime_error("cannot make a tree");
  if (myhtml_parse(tree, MyENCODING_UTF_8, page.data(), page.size()) != MyHTML_STATUS_OK) {
    myhtml_tree_destroy(tree);
    throw std::runtime_error("the parse failed");
  }
  // Pre-order walk: 1. visit the node; 2. go down to its first child if it has
  // one; 3. else climb until a node has a next sibling, and go there.
  myhtml_tree_node_t* const root = myhtml_tree_get_document(tree);
  myhtml_tree_node_t* node = root;
  while (node) {
    if (myhtml_node_tag_id(node) == MyHTML_TAG_A) {
      size_t length = 0;
      const char* value = nullptr;
      if (myhtml_tree_attr_t* href = myhtml_attribute_by_key(node, "href", 4))
        value = myhtml_attribute_value(href, &length);
      if (value && length > 0) {
        ++result.Links;
        result.Units += length;
        if (hrefs) hrefs->emplace_back(value, length);
      }
    }
    if (myhtml_tree_node_t* child = myhtml_node_child(node)) {
      node = child;
      continue;
    }
    while (node != root && !myhtml_node_next(node)) node = myhtml_node_parent(node);
    node = node == root ? nullptr : myhtml_node_next(node);
  }
  myhtml_tree_destroy(tree);
  return result;
}

}  // namespace PeerBench
