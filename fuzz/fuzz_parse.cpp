// Parses a page both ways (by default, and leniently, which never refuses a
// text), and with each tree: walks every node as the dump does, renders it
// three ways, parses its own outer markup again, edits the tree through the
// interface (detaching, renaming, adding children and attributes), then
// releases the document while some of its nodes are still held, and uses
// those. Where the default reading succeeds on a text without script or style
// elements, the two readings must render alike. The bytes parsed as UTF-8 in
// place must give the tree the decoded text gives, node by node (names,
// texts, positions, attributes), or fail alike.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "htmlparser/HtmlTree.h"

using namespace HtmlTree;

namespace {

// Every node under `root` (root included) in pre-order, walked with the
// reading calls the dump makes.
std::vector<Ref<IHtmlElement>> WalkAll(const Ref<IHtmlElement>& root) {
  std::vector<Ref<IHtmlElement>> nodes;
  std::vector<Ref<IHtmlElement>> stack{root};
  while (!stack.empty()) {
    Ref<IHtmlElement> node = std::move(stack.back());
    stack.pop_back();
    (void)node->GetNodeName();
    (void)node->GetOwnText();
    (void)node->GetSourceText();
    (void)node->GetEndTag();
    for (int32_t i = 0; !node->GetAttributeKey(i).empty(); ++i)
      (void)node->GetAttribute(node->GetAttributeKey(i));
    for (int32_t i = node->GetChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
    nodes.push_back(std::move(node));
  }
  return nodes;
}

void RenderAll(const Ref<IHtmlElement>& node) {
  (void)node->GetPlainText();
  (void)node->GetInnerMarkup();
  (void)node->GetOuterMarkup();
}

// Whether `text` holds "script" or "style" in any ASCII case: only their
// bodies read differently when both readings succeed (and a U+0000, below).
bool MayHoldBodies(std::u16string_view text) {
  const std::u16string lower = Base::LowerCaseAscii(text);
  return lower.find(u"script") != std::u16string::npos || lower.find(u"style") != std::u16string::npos;
}

// Whether two trees hold the same nodes with the same names, texts,
// positions and attributes, in the same order.
bool SameTree(const Ref<IHtmlElement>& a, const Ref<IHtmlElement>& b) {
  const std::vector<Ref<IHtmlElement>> left = WalkAll(a);
  const std::vector<Ref<IHtmlElement>> right = WalkAll(b);
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    IHtmlElement& x = *left[i];
    IHtmlElement& y = *right[i];
    if (x.GetNodeName() != y.GetNodeName() || x.GetOwnText() != y.GetOwnText() ||
        x.GetSourceText() != y.GetSourceText() || x.GetSourceLine() != y.GetSourceLine() ||
        x.GetSourceCol() != y.GetSourceCol() || x.GetChildCount() != y.GetChildCount())
      return false;
    for (int32_t k = 0;; ++k) {
      const WideString key = x.GetAttributeKey(k);
      if (key != y.GetAttributeKey(k)) return false;
      if (key.empty()) break;
      if (x.GetAttribute(key) != y.GetAttribute(key)) return false;
    }
  }
  return a->GetOuterMarkup() == b->GetOuterMarkup() && a->GetPlainText() == b->GetPlainText();
}

// Parses `bytes` as UTF-8 and checks the result against `fromText`, the parse
// of their decoded text with the same options (none when that failed).
void CheckUtf8Parse(std::string_view bytes, const TParseOptions& options, const Ref<IHtmlElement>& fromText) {
  Ref<IHtmlElement> fromBytes;
  try {
    fromBytes = ParseHtmlUtf8(bytes, options);
  } catch (const Exception&) {
  }
  if (static_cast<bool>(fromBytes) != static_cast<bool>(fromText)) __builtin_trap();
  if (fromBytes && !SameTree(fromBytes, fromText)) __builtin_trap();
}

void Exercise(Ref<IHtmlElement> document, const TParseOptions& options, const uint8_t* data, size_t size) {
  std::vector<Ref<IHtmlElement>> nodes = WalkAll(document);
  RenderAll(document);

  // The rendering is markup again: it parses (or fails with the parser's
  // error), and the second tree renders and releases like the first.
  try {
    Ref<IHtmlElement> again = ParseHtml(document->GetOuterMarkup(), options);
    (void)WalkAll(again);
    RenderAll(again);
  } catch (const Exception&) {
  }

  // Edits picked by the input: every `stride`-th node is changed one way or
  // another, then the whole renders again.
  const size_t stride = 2 + (size > 0 ? data[0] % 5 : 0);
  for (size_t i = 1; i < nodes.size(); i += stride) {
    IHtmlElement& node = *nodes[i];
    switch ((i / stride) % 5) {
      case 0:
        node.Detach();
        break;
      case 1:
        node.SetAttribute(u"Data-X", u"\"'&amp;");
        break;
      case 2:
        node.RemoveAttribute(node.GetAttributeKey(0));
        break;
      case 3:
        (void)node.AddChild(u"em");
        break;
      case 4:
        node.SetNodeName(u"b");
        break;
    }
  }
  RenderAll(document);

  // Nodes outlive the document: every third is kept, the rest go with it.
  std::vector<Ref<IHtmlElement>> kept;
  for (size_t i = 0; i < nodes.size(); i += 3) kept.push_back(nodes[i]);
  nodes.clear();
  document.Reset();
  for (const Ref<IHtmlElement>& node : kept) {
    if (Ref<IHtmlElement> parent = node->GetParent()) (void)parent->GetNodeName();
    RenderAll(node);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string source =
      Base::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const TParseOptions lenient{.Lenient = true};
  Ref<IHtmlElement> byDefault;
  try {
    byDefault = ParseHtml(source);
  } catch (const Exception&) {
  }
  Ref<IHtmlElement> leniently;
  try {
    leniently = ParseHtml(source, lenient);
  } catch (const Exception&) {
    __builtin_trap();  // a lenient parse refuses nothing
  }
  if (!leniently) __builtin_trap();
  // Before anything renders either tree (rendering replaces source texts
  // with their rendered form).
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckUtf8Parse(bytes, {}, byDefault);
  CheckUtf8Parse(bytes, lenient, leniently);
  // A U+0000 that the default reading stops at ends its text, and it says
  // so (one inside a script's literal, or right after a "<", is passed
  // over); with the option it is read past. Without bodies, a default
  // reading that stopped at the first U+0000 is the lenient one of the text
  // before it.
  const std::string utf8 = Base::Utf16ToUtf8(source);
  const std::optional<TTextCut> cut = byDefault ? TextCut(*byDefault) : std::nullopt;
  const bool stoppedAtNul = cut && cut->Reason == TTextCut::Nul;
  if (stoppedAtNul && utf8[cut->Offset] != '\0') __builtin_trap();
  if (const std::optional<TTextCut> lenientCut = TextCut(*leniently);
      lenientCut && lenientCut->Reason == TTextCut::Nul)
    __builtin_trap();
  if (byDefault && !MayHoldBodies(source)) {
    const size_t nul = utf8.find('\0');
    Ref<IHtmlElement> alike;
    if (nul == std::string::npos)
      alike = leniently;
    else if (stoppedAtNul && cut->Offset == nul)
      alike = ParseHtmlUtf8(std::string_view(utf8).substr(0, nul), lenient);
    if (alike && byDefault->GetOuterMarkup() != alike->GetOuterMarkup()) __builtin_trap();
  }

  if (byDefault) Exercise(std::move(byDefault), {}, data, size);
  Exercise(std::move(leniently), lenient, data, size);
  return 0;
}
