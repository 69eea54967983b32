#pragma once
// The stack of open elements, with a count of the open HTML elements of
// each name beside it: "is a <p> open at all?" is answered at once, so a
// scope test walks the stack only when an element of that name is open,
// and a page nested a million levels deep is still built in linear time.

#include <array>
#include <cstdint>
#include <vector>

#include "Document.h"

namespace HtmlTree::Html5 {

class OpenElements {
 public:
  using const_iterator = std::vector<NodeId>::const_iterator;
  using const_reverse_iterator = std::vector<NodeId>::const_reverse_iterator;

  explicit OpenElements(const Document& document) : document_(document) {}

  bool empty() const { return ids_.empty(); }
  std::size_t size() const { return ids_.size(); }
  NodeId back() const { return ids_.back(); }
  NodeId front() const { return ids_.front(); }
  NodeId operator[](std::size_t i) const { return ids_[i]; }
  const_iterator begin() const { return ids_.begin(); }
  const_iterator end() const { return ids_.end(); }
  const_reverse_iterator rbegin() const { return ids_.rbegin(); }
  const_reverse_iterator rend() const { return ids_.rend(); }

  void push_back(NodeId id) {
    Count(id, +1);
    ids_.push_back(id);
  }
  void pop_back() {
    Count(ids_.back(), -1);
    ids_.pop_back();
  }
  // Keeps the first `size` entries.
  void resize(std::size_t size) {
    while (ids_.size() > size) pop_back();
  }
  void erase(const_iterator at) {
    Count(*at, -1);
    ids_.erase(at);
  }
  void insert(const_iterator at, NodeId id) {
    Count(id, +1);
    ids_.insert(at, id);
  }
  void replace(std::size_t i, NodeId id) {
    Count(ids_[i], -1);
    Count(id, +1);
    ids_[i] = id;
  }

  // How many open HTML elements have the name `tag`.
  std::uint32_t Open(Tag tag) const { return counts_[static_cast<std::size_t>(tag)]; }

 private:
  void Count(NodeId id, int delta) {
    const Node& node = document_[id];
    if (node.ns == Namespace::kHtml) counts_[static_cast<std::size_t>(node.tag)] += delta;
  }

  const Document& document_;
  std::vector<NodeId> ids_;
  std::array<std::uint32_t, 256> counts_{};
};

}  // namespace HtmlTree::Html5
