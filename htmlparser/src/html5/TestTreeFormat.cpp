/*
 * Writes a tree as text from an explicit stack of nodes and depths. Each popped node is written
 * and its children are then pushed so that the first child is popped next, which gives document
 * order. Attributes follow their element, sorted by the name as written, and a template's contents
 * are indented one level deeper than its own children.
 */
#include "TestTreeFormat.h"

#include <algorithm>
#include <vector>

namespace HtmlTree::Html5 {

namespace {

void Indent(std::string& out, std::size_t depth) {
  out.append("| ");
  // Depth 2 gives "| " and four more spaces.
  out.append(depth * 2, ' ');
}

std::string AttributeName(const Attribute& attribute) {
  // Prefix and name are joined by a blank, so "xlink" and "href" give "xlink href".
  return attribute.prefix.empty() ? attribute.name : attribute.prefix + " " + attribute.name;
}

void WriteNode(std::string& out, const Document& document, NodeId id, std::size_t depth) {
  const Node& node = document[id];
  Indent(out, depth);
  switch (node.type) {
    case NodeType::kDoctype:
      out.append("<!DOCTYPE ").append(node.name);
      // Both identifiers are written as soon as one is non-empty; the other then shows as an empty
      // pair of quotes.
      if (!node.data.empty() || !node.systemId.empty()) {
        out.append(" \"").append(node.data).append("\" \"").append(node.systemId).append("\"");
      }
      out.append(">\n");
      return;
    case NodeType::kText:
      out.append("\"").append(node.data).append("\"\n");
      return;
    case NodeType::kComment:
      out.append("<!-- ").append(node.data).append(" -->\n");
      return;
    case NodeType::kElement: {
      out.append("<");
      if (node.ns == Namespace::kSvg) out.append("svg ");
      if (node.ns == Namespace::kMathMl) out.append("math ");
      out.append(node.name).append(">\n");
      std::vector<std::pair<std::string, const std::string*>> attributes;
      for (const Attribute& attribute : node.attributes)
        attributes.emplace_back(AttributeName(attribute), &attribute.value);
      std::sort(attributes.begin(), attributes.end());
      for (const auto& [name, value] : attributes) {
        Indent(out, depth + 1);
        out.append(name).append("=\"").append(*value).append("\"\n");
      }
      if (node.templateContents != kNoNode) {
        Indent(out, depth + 1);
        out.append("content\n");
      }
      return;
    }
    case NodeType::kDocument:
    case NodeType::kFragment:
      return;
  }
}

}  // namespace

std::string WriteTestTree(const Document& document, NodeId root) {
  // A walk with an explicit stack: nesting depth never becomes call depth.
  std::string out;
  struct Step {
    NodeId node;
    std::size_t depth;
  };
  std::vector<Step> pending;
  const auto pushChildren = [&](NodeId parent, std::size_t depth) {
    // Only the entries added after `mark` are reversed, so older entries keep their place below
    // and the first child ends up on top.
    const std::size_t mark = pending.size();
    for (NodeId child = document[parent].firstChild; child != kNoNode; child = document[child].next) {
      pending.push_back({child, depth});
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  };
  pushChildren(root, 0);
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    WriteNode(out, document, step.node, step.depth);
    const Node& node = document[step.node];
    pushChildren(step.node, step.depth + 1);
    // Pushed after the ordinary children, the contents come out before them, directly under the
    // "content" line that WriteNode put at depth + 1.
    if (node.templateContents != kNoNode) pushChildren(node.templateContents, step.depth + 2);
  }
  return out;
}

}  // namespace HtmlTree::Html5
