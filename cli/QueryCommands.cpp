// quorvane-cli select, markup and text: queries and renderings of a parsed
// page, written as UTF-8.

#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

namespace {

using HtmlTree::IHtmlElement;
using HtmlTree::IHtmlElementList;
using HtmlTree::Ref;
using HtmlTree::THtmlElement;

// Parses the input named by `path` (FILE, "-" or empty for standard input).
// The whole parse ends before anything is written, so a parse error leaves
// standard output empty.
Ref<IHtmlElement> ParseInput(const std::string& path) {
  Ref<IHtmlElement> document = HtmlTree::ParseHtmlUtf8(ReadInput(path));
  if (!document) throw std::runtime_error("the page could not be parsed");
  return document;
}

// What select writes about one listed node.
struct TListedNode {
  int64_t Number = -1;   // place in a pre-order walk of the whole document
  size_t TextStart = 0;  // its plain text: a stretch of the collected text
  size_t TextEnd = 0;
};

// Fills in `listed` (keyed by the listed nodes) in one walk of the document:
//  1. Number every node in pre-order: the document 0, children in list
//     order. End-tag nodes are in no child list and are not counted.
//  2. Collect the texts of the "#TEXT" nodes, in document order, that lie
//     within some listed node's subtree. A subtree's text nodes are
//     consecutive in this order, so each listed node's plain text is the
//     stretch collected between entering and leaving it.
// Asking every listed node for its plain text would walk nested matches
// again and again (quadratic on deep pages); this walk is linear.
void DescribeListed(THtmlElement& document, std::unordered_map<const THtmlElement*, TListedNode>& listed,
                    std::u16string& collected) {
  struct TDescriber {
    std::unordered_map<const THtmlElement*, TListedNode>& Listed;
    std::u16string& Collected;
    int64_t Number = 0;
    size_t OpenListed = 0;  // listed nodes being walked through

    bool Enter(THtmlElement& node, uint32_t) {
      if (const auto it = Listed.find(&node); it != Listed.end()) {
        it->second.Number = Number;
        it->second.TextStart = Collected.size();
        ++OpenListed;
      }
      ++Number;
      if (OpenListed > 0 && node.NameId() == HtmlTree::nmText) Collected += node.Content();
      return true;
    }
    void Leave(THtmlElement& node, uint32_t) {
      if (OpenListed == 0) return;
      if (const auto it = Listed.find(&node); it != Listed.end()) {
        it->second.TextEnd = Collected.size();
        --OpenListed;
      }
    }
  } describer{listed, collected};
  HtmlTree::WalkTree(document, describer);
}

// The one input of a command that takes at most one (empty: standard input),
// or nothing when help was asked for.
std::optional<std::string> SingleInput(const TArgs& args, const TCommandText& command) {
  const std::optional<std::vector<std::string>> inputs = ReadOperands(args, command);
  if (!inputs) return std::nullopt;
  if (inputs->size() > 1) throw EUsageError(std::string(command.Name) + ": at most one input (FILE or -)");
  return inputs->empty() ? std::string() : inputs->front();
}

}  // namespace

// select SELECTOR [FILE|-]:
// 1. Parse the page (its error, if any, is reported first), then run Select
//    with SELECTOR (UTF-8) on the document node.
// 2. For each listed node, in list order, write one line
//    {"n":<pre-order number>,"name":<node name>,"text":<plain text>}.
int RunSelect(const TArgs& args) {
  const std::optional<std::vector<std::string>> operands = ReadOperands(args, kSelectCommand.Text);
  if (!operands) return 0;
  if (operands->empty()) throw EUsageError("select: SELECTOR missing");
  if (operands->size() > 2) throw EUsageError("select: a SELECTOR and at most one input (FILE or -)");
  const std::u16string selector = HtmlTree::Utf8ToUtf16(operands->front());
  const Ref<IHtmlElement> document = ParseInput(operands->size() > 1 ? (*operands)[1] : std::string());
  const Ref<IHtmlElementList> found = document->Select(selector);

  std::vector<const THtmlElement*> nodes;
  nodes.reserve(static_cast<size_t>(found->GetCount()));
  std::unordered_map<const THtmlElement*, TListedNode> listed;
  for (const Ref<IHtmlElement>& item : found) {
    nodes.push_back(THtmlElement::From(item.Get()));
    listed.emplace(nodes.back(), TListedNode());
  }
  std::u16string collected;
  if (!nodes.empty()) DescribeListed(*THtmlElement::From(document.Get()), listed, collected);

  std::string out;
  char digits[24];
  for (const THtmlElement* node : nodes) {
    const TListedNode& info = listed.at(node);
    out += "{\"n\":";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, info.Number).ptr);
    out += ",\"name\":";
    AppendJsonString(out, node->Name());
    out += ",\"text\":";
    AppendJsonString(out,
                     std::u16string_view(collected).substr(info.TextStart, info.TextEnd - info.TextStart));
    out += "}\n";
    if (out.size() >= kFlushAt) Flush(out);
  }
  Flush(out);
  FinishOutput();
  return 0;
}

// markup [FILE|-]: the document's outer markup and a line feed.
int RunMarkup(const TArgs& args) {
  const std::optional<std::string> input = SingleInput(args, kMarkupCommand.Text);
  if (!input) return 0;
  const Ref<IHtmlElement> document = ParseInput(*input);
  std::u16string markup = document->GetOuterMarkup();
  markup += u'\n';
  WriteUtf8(stdout, markup);
  FinishOutput();
  return 0;
}

// text [FILE|-]: the document's plain text and a line feed.
int RunText(const TArgs& args) {
  const std::optional<std::string> input = SingleInput(args, kTextCommand.Text);
  if (!input) return 0;
  const Ref<IHtmlElement> document = ParseInput(*input);
  std::u16string text = document->GetPlainText();
  text += u'\n';
  WriteUtf8(stdout, text);
  FinishOutput();
  return 0;
}

const TCommand kSelectCommand{
    {"select", "SELECTOR [FILE|-]", "the nodes a CSS-style selector finds, one JSON object per line",
     "Parses the page (FILE, or standard input) and prints the nodes SELECTOR finds (type, #id, .class and "
     "[attribute] selectors, the combinators ' ', '>', '+' and '~', lists joined by ','), one JSON object "
     "per line: the node's pre-order number, its name and its plain text."},
    RunSelect};
const TCommand kMarkupCommand{
    {"markup", "[FILE|-]", "the document rendered back to markup",
     "Parses the page (FILE, or standard input) and prints the document rendered back to markup."},
    RunMarkup};
const TCommand kTextCommand{{"text", "[FILE|-]", "the document's plain text",
                             "Parses the page (FILE, or standard input) and prints its plain text."},
                            RunText};

}  // namespace QuorvaneCli
