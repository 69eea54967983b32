#pragma once
// The tree of the HTML5 parse: nodes in one table, linked by number
// (parent, first and last child, previous and next sibling), so the tree
// builder can move nodes anywhere (the adoption agency, foster parenting)
// at constant cost, and a walk over any depth is a loop, never a recursion.
// The document owns every node; a node is alive as long as the document.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Tags.h"

namespace HtmlTree::Html5 {

using NodeId = std::uint32_t;
constexpr NodeId kNoNode = 0xFFFFFFFF;

enum class NodeType : std::uint8_t { kDocument, kFragment, kDoctype, kElement, kText, kComment };
enum class Namespace : std::uint8_t { kHtml, kSvg, kMathMl };
// The namespace of an attribute: none, or one of the three foreign ones
// that "xlink:href", "xml:lang" and "xmlns:xlink" name.
enum class AttributeNamespace : std::uint8_t { kNone, kXlink, kXml, kXmlns };
enum class QuirksMode : std::uint8_t { kNoQuirks, kLimitedQuirks, kQuirks };

struct Attribute {
  AttributeNamespace ns = AttributeNamespace::kNone;
  std::string prefix;  // "xlink", "xml", "xmlns" or empty
  std::string name;    // local name, as adjusted for SVG and MathML
  std::string value;
};

struct Node {
  NodeType type;
  Namespace ns = Namespace::kHtml;
  Tag tag = Tag::kOther;  // of the lower-case local name, elements only
  NodeId parent = kNoNode;
  NodeId firstChild = kNoNode;
  NodeId lastChild = kNoNode;
  NodeId previous = kNoNode;
  NodeId next = kNoNode;
  NodeId templateContents = kNoNode;  // a <template>'s own fragment
  // Element: local name (SVG names in their written case). Doctype: name.
  std::string name;
  // Text or comment: the characters. Doctype: public identifier.
  std::string data;
  std::string systemId;  // doctype only
  std::vector<Attribute> attributes;

  bool Is(Namespace space, Tag which) const {
    return type == NodeType::kElement && ns == space && tag == which;
  }
  bool IsHtml(Tag which) const { return Is(Namespace::kHtml, which); }
};

class Document {
 public:
  Document();

  static constexpr NodeId kRoot = 0;  // the document (or the fragment's root)

  Node& operator[](NodeId id) { return nodes_[id]; }
  const Node& operator[](NodeId id) const { return nodes_[id]; }
  std::size_t NodeCount() const { return nodes_.size(); }

  NodeId Create(NodeType type);
  NodeId CreateElement(Namespace ns, std::string_view localName, Tag tag);

  // Puts `child` (detached first if attached) into `parent` before
  // `before`, or last when `before` is kNoNode.
  void Insert(NodeId parent, NodeId child, NodeId before);
  void Append(NodeId parent, NodeId child) { Insert(parent, child, kNoNode); }
  void Detach(NodeId child);

  QuirksMode quirksMode = QuirksMode::kNoQuirks;

 private:
  std::vector<Node> nodes_;
};

}  // namespace HtmlTree::Html5
