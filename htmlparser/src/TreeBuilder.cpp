// The tree builder: a flat run of tokens nested into a tree. The parse
// entries (htmlparser/HtmlParse.h) run it token by token as the tokenizer
// hands them over; BuildTree (TokenList.h) runs it over a whole token list.

#include <cstdint>
#include <cstring>
#include <vector>

#include "NodeWriter.h"
#include "SourceContext.h"
#include "TagReader.h"
#include "TokenList.h"
#include "Tokenizer.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

namespace {

// Places tokens one at a time under a new "#DOCUMENT" root:
// 1. The root is made open, with no owner and no position.
// 2. For each token in document order:
//    - an end tag: find the nearest open element of the same name (the root
//      never matches). If there is one, close it and every element opened
//      after it, and hang the end tag on it; otherwise drop the end tag.
//      Either way the end tag enters no child list.
//    - any other node: close the open void elements passed on the way to the
//      innermost open non-void element, and append the node to that element.
//      A node that is still open (a start tag without a closing slash) becomes
//      the innermost open element.
// 3. Finish closes the root and answers it.
//
// The open elements are a stack, innermost last, with a count of open
// elements per name, so that an end tag without an open element of its name
// is turned away at once. The children of the open elements wait on a second
// stack, each element's after its own place; when an element is closed, its
// children are the top of that stack and move into one array of the
// document's memory, exactly as long as needed.
class TTreeBuilder final : public ITokenSink {
 public:
  explicit TTreeBuilder(THtmlDocument& document)
      : FDocument(document), FRoot(TNodeWriter::NewNode(document, nmDocument)) {
    FOpen.push_back({FRoot, kNoName, false, 0});
  }

  // The end tag at `offset` (its name `name`): the element it closes, or nullptr.
  THtmlElement* PlaceEndTag(TNameId name) {
    if (name >= FOpenCounts.size() || FOpenCounts[name] == 0) return nullptr;
    size_t k = FOpen.size() - 1;
    while (FOpen[k].Name != name) --k;  // found before the root: the count says so
    THtmlElement* const match = FOpen[k].Node;
    while (FOpen.size() > k) Close(true);
    return match;
  }

  void Place(THtmlElement& node) {
    while (FOpen.back().IsVoid) Close(true);
    FChildren.push_back(&node);
    if (!node.IsClosed()) {
      const TNameId name = node.NameId();
      if (name >= FOpenCounts.size()) FOpenCounts.resize(FDocument.Names().Count(), 0);
      ++FOpenCounts[name];
      FOpen.push_back({&node, name, (FDocument.Names().Flags(name) & nfVoid) != 0, FChildren.size()});
    }
  }

  void Add(THtmlElement& token) override { Place(token); }

  void AddEndTag(uint32_t offset, uint32_t length) override {
    const TNameId name = ReadTagName(FDocument, FDocument.Source().substr(offset, length));
    if (THtmlElement* element = PlaceEndTag(name)) TNodeWriter::SetEndTagAt(*element, offset);
  }

  // Gives every element still open its children (they stay open, but for the
  // root, which is closed) and answers the root.
  THtmlElement& Finish() {
    while (FOpen.size() > 1) Close(false);
    Close(true);
    return *FRoot;
  }

 private:
  struct TOpenElement {
    THtmlElement* Node;
    TNameId Name;  // kNoName for the root
    bool IsVoid;
    size_t FirstChild;  // where its children begin in FChildren
  };

  // Takes the innermost open element off the stack, closed or not, with its children.
  void Close(bool closed) {
    const TOpenElement open = FOpen.back();
    FOpen.pop_back();
    if (open.Name != kNoName) --FOpenCounts[open.Name];
    if (closed) TNodeWriter::SetClosed(*open.Node);
    const size_t count = FChildren.size() - open.FirstChild;
    if (count == 0) return;
    THtmlElement** const children = FDocument.Memory().AllocateArray<THtmlElement*>(count);
    std::memcpy(children, FChildren.data() + open.FirstChild, count * sizeof(THtmlElement*));
    TNodeWriter::SetChildren(*open.Node, children, static_cast<uint32_t>(count));
    FChildren.resize(open.FirstChild);
  }

  THtmlDocument& FDocument;
  THtmlElement* const FRoot;
  std::vector<TOpenElement> FOpen;
  std::vector<int32_t> FOpenCounts;  // open elements per name number
  std::vector<THtmlElement*> FChildren;
};

// Tokenizes the source of `document` and places every token in the tree as
// soon as it is made. The document is held while it is built, so that a parse
// error releases whatever was built.
Ref<IHtmlElement> ParseDocument(THtmlDocument& document, const TParseOptions& options) {
  const TDocumentHold hold(document);
  TTreeBuilder builder(document);
  TokenizeDocument(document, builder, options);
  return Ref<IHtmlElement>(&builder.Finish());
}

}  // namespace

// The list ends up as the root followed by the placed nodes, without end tags.
Ref<THtmlElement> BuildTree(TTokenList& list) {
  THtmlDocument& document = list.empty() ? *THtmlDocument::Create() : list.front()->Document();
  const TDocumentHold hold(document);
  for (const Ref<THtmlElement>& token : list)
    if (&token->Document() != &document) RaiseParseError(u"tokens of more than one document");
  TTreeBuilder builder(document);
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    THtmlElement& token = *list[i];
    if (token.IsEndTag()) {
      if (THtmlElement* element = builder.PlaceEndTag(token.NameId()))
        TNodeWriter::HangEndTag(*element, token);
      list[i].Reset();  // the list's reference goes; a matched end tag lives on in its element
      continue;
    }
    builder.Place(token);
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
  Ref<THtmlElement> root(&builder.Finish());
  list.insert(list.begin(), root);
  return root;
}

Ref<IHtmlElement> ParseHtml(std::u16string_view source, const TParseOptions& options) {
  if (source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  return ParseDocument(*THtmlDocument::FromText(source), options);
}

Ref<IHtmlElement> ParseOwnedHtml(std::u16string&& source, const TParseOptions& options) {
  if (source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  return ParseDocument(*THtmlDocument::FromOwnedText(std::move(source)), options);
}

Ref<IHtmlElement> ParseHtmlUtf8(std::string_view bytes, const TParseOptions& options) {
  THtmlDocument& document = *THtmlDocument::FromUtf8(bytes);
  if (document.Source().size() > static_cast<size_t>(kMaxSourceLength)) {
    const TDocumentHold hold(document);  // releases it
    RaiseParseError(u"源文本过长");
  }
  return ParseDocument(document, options);
}

}  // namespace HtmlTree
