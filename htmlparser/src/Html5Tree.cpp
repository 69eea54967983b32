#include "Html5Tree.h"

#include <string>
#include <vector>

#include "HtmlElement.h"
#include "NodeWriter.h"
#include "html5/ParseError.h"
#include "html5/Parser.h"

namespace HtmlTree {

namespace {

using Html5::NodeId;
using Html5::NodeType;

// The children a node of the HTML5 tree shows in the table: its own, then,
// for a template, those of its contents (the table has no fragments: a
// template's contents are its children, as the html5lib trees list them
// under "content").
struct TFrame {
  uint32_t Number;  // the node's number in the table
  NodeId Next;      // the next HTML5 child to write, or kNoNode
  NodeId Contents;  // a template's contents, not yet begun; else kNoNode
};

class TTableWriter {
 public:
  TTableWriter(THtmlDocument& document, const Html5::Document& tree, THtml5Facts& facts)
      : FDocument(document), FTree(tree), FFacts(facts) {}

  // 1. The root is node 0; each node gets the next number as the walk
  //    enters it, and its End as the walk leaves it.
  // 2. A loop over a stack of open nodes: no recursion on depth.
  void Write(NodeId root) {
    FDocument.ReserveNodes(FTree.NodeCount() + 1);
    TNode* const nodes = FDocument.NodeData();
    nodes[0] = {kNone, kNone, nmDocument | NodeBits::nbClosed};
    FFacts.Namespaces.push_back(0);
    uint32_t count = 1;
    std::vector<TFrame> open{{0, FTree[root].firstChild, Html5::kNoNode}};
    while (!open.empty()) {
      TFrame& top = open.back();
      if (top.Next == Html5::kNoNode && top.Contents != Html5::kNoNode) {
        top.Next = FTree[top.Contents].firstChild;
        top.Contents = Html5::kNoNode;
      }
      if (top.Next == Html5::kNoNode) {
        nodes[top.Number].End = count;
        open.pop_back();
        continue;
      }
      const NodeId id = top.Next;
      const Html5::Node& node = FTree[id];
      top.Next = node.next;
      const uint32_t number = count++;
      nodes[number] = {kNone, number + 1, NodeBits::nbClosed};
      FFacts.Namespaces.push_back(static_cast<uint8_t>(node.ns));
      Fill(number, node);
      if (node.type == NodeType::kElement &&
          (node.firstChild != Html5::kNoNode || node.templateContents != Html5::kNoNode))
        open.push_back({number, node.firstChild, node.templateContents});
    }
    FDocument.CommitParsed(count);
  }

 private:
  void Fill(uint32_t number, const Html5::Node& node) {
    switch (node.type) {
      case NodeType::kText:
        FDocument.SetName(number, nmText);
        TNodeWriter::SetContent(FDocument, number, FDocument.DecodeToMemory(node.data));
        return;
      case NodeType::kComment:
        FDocument.SetName(number, nmComment);
        TNodeWriter::SetContent(FDocument, number, FDocument.DecodeToMemory(node.data));
        return;
      case NodeType::kDoctype: {
        FDocument.SetName(number, nmDocType);
        std::string text = node.name;
        if (!node.data.empty() || !node.systemId.empty()) {
          text += node.data.empty() ? " SYSTEM" : " PUBLIC \"" + node.data + "\"";
          if (!node.systemId.empty()) text += " \"" + node.systemId + "\"";
        }
        TNodeWriter::SetContent(FDocument, number, FDocument.DecodeToMemory(text));
        return;
      }
      case NodeType::kElement:
        FDocument.SetName(number, FDocument.Names().Intern(FDocument.DecodeToMemory(node.name)));
        if (!node.attributes.empty()) WriteAttributes(number, node);
        return;
      case NodeType::kDocument:
      case NodeType::kFragment:
        return;
    }
  }

  // Keys in lower case, as every lookup folds them ("xlink:href" with its
  // prefix); values as the parse decoded them.
  void WriteAttributes(uint32_t number, const Html5::Node& node) {
    TDocumentMemory& memory = FDocument.Memory();
    TNodeExtras& extras = FDocument.Extras(number);
    extras.AttributeCapacity = static_cast<uint32_t>(node.attributes.size());
    extras.Attributes = memory.AllocateArray<TAttribute>(node.attributes.size());
    for (const Html5::Attribute& attribute : node.attributes) {
      FKey.clear();
      if (!attribute.prefix.empty()) FKey.append(attribute.prefix).push_back(':');
      FKey.append(attribute.name);
      for (char& c : FKey)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
      const std::u16string_view key = FDocument.DecodeToMemory(FKey);
      const std::u16string_view value = FDocument.DecodeToMemory(attribute.value);
      extras.Attributes[extras.AttributeCount++] = {
          key.data(), value.data(), static_cast<uint32_t>(key.size()), static_cast<uint32_t>(value.size())};
    }
    extras.HasAttributes = true;
  }

  THtmlDocument& FDocument;
  const Html5::Document& FTree;
  THtml5Facts& FFacts;
  std::string FKey;
};

}  // namespace

// The document is held while it is built, so that a failure releases it.
Ref<IHtmlElement> ParseHtml5Document(THtmlDocument& document, const TParseOptions& options) {
  const TDocumentHold hold(document);
  Html5::ParseOptions parse;
  parse.scripting = options.Scripting;
  const Html5::ParseResult result = Html5::Parse(document.Bytes(), parse);
  THtml5Facts& facts = document.MakeHtml5Facts();
  facts.Scripting = options.Scripting;
  facts.Quirks = static_cast<uint8_t>(result.document.quirksMode);
  TTableWriter(document, result.document, facts).Write(result.root);
  return Ref<IHtmlElement>(document.Object(0));
}

TNamespace NamespaceOf(const TNodeView& node) noexcept {
  const THtmlDocument* const document = THtmlDocument::DocumentOf(node);
  if (document == nullptr || document->Html5() == nullptr) return TNamespace::Html;
  const std::vector<uint8_t>& spaces = document->Html5()->Namespaces;
  const uint32_t number = THtmlDocument::NumberOf(node);
  return number < spaces.size() ? static_cast<TNamespace>(spaces[number]) : TNamespace::Html;
}

TQuirksMode QuirksModeOf(IHtmlElement& document) {
  const THtmlElement* const node = THtmlElement::From(&document);
  if (node == nullptr || node->Document().Html5() == nullptr) return TQuirksMode::NoQuirks;
  return static_cast<TQuirksMode>(node->Document().Html5()->Quirks);
}

std::vector<THtml5ParseError> Html5ParseErrors(IHtmlElement& document) {
  const THtmlElement* const node = THtmlElement::From(&document);
  if (node == nullptr || node->Document().Html5() == nullptr) return {};
  Html5::ParseOptions parse;
  parse.scripting = node->Document().Html5()->Scripting;
  const Html5::ParseResult result = Html5::Parse(node->Document().Bytes(), parse, true);
  std::vector<THtml5ParseError> errors;
  errors.reserve(result.errors.size());
  for (const Html5::ParseError& error : result.errors)
    errors.push_back({Html5::ParseErrorName(error.kind),
                      {static_cast<int32_t>(error.line), static_cast<int32_t>(error.column)}});
  return errors;
}

}  // namespace HtmlTree
