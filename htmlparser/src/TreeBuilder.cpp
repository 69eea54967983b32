// The tree builder: a flat run of tokens nested into a tree. The parse
// entries (htmlparser/HtmlParse.h) run it token by token as the tokenizer
// hands them over; BuildTree (TokenList.h) runs the same rules over a whole
// token list.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Html5Tree.h"
#include "HtmlDocument.h"
#include "NodeWriter.h"
#include "SourceContext.h"
#include "TagReader.h"
#include "TokenList.h"
#include "Tokenizer.h"
#include "base/Blanks.h"
#include "base/ByteScan.h"
#include "base/Utf8.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

namespace {

constexpr uint32_t KindBits(TTokenKind kind) noexcept {
  return static_cast<uint32_t>(kind) << NodeBits::kKindShift;
}

// Places tokens one at a time under a new "#DOCUMENT" root (node 0), writing
// the document's node table in document order:
// 1. The root is open, with no owner and no position.
// 2. For each token in document order:
//    - an end tag: find the nearest open element of the same name (the root
//      never matches). If there is one, close it and every element opened
//      after it, and note that an end tag closed it; otherwise drop the end
//      tag. Either way the end tag makes no node.
//    - any other token: close the open void elements passed on the way to the
//      innermost open non-void element, and make the token's node its next
//      child (the next number). A node that is still open (a start tag
//      without a closing slash) becomes the innermost open element.
// 3. Finish closes the root.
//
// The open elements are a chain through the table itself: while an element
// is open, its End holds its parent's number, and when it closes, End gets
// the number after its subtree. So the builder keeps no stack of its own,
// only a count of open elements per name, so that an end tag without an open
// element of its name is turned away at once.
class TTreeBuilder {
 public:
  explicit TTreeBuilder(THtmlDocument& document)
      : FDocument(document),
        FNames(document.Names()),
        FNodes(document.NodeData()),
        FSource(document.Bytes().data()),
        FSourceEnd(FSource + document.Bytes().size()) {
    FNodes[0] = {kNone, kNone, nmDocument};
  }

  void Text(uint32_t offset, uint32_t) { Leaf(offset, nmText | KindBits(tkText) | NodeBits::nbClosed); }
  void Markup(uint32_t offset, uint32_t, bool docType) {
    Leaf(offset, docType ? nmDocType | KindBits(tkDocType) | NodeBits::nbClosed
                         : nmComment | KindBits(tkMarkup) | NodeBits::nbClosed);
  }
  void Body(uint32_t offset, uint32_t, bool script) {
    Leaf(offset, script ? nmScript | KindBits(tkScriptBody) | NodeBits::nbClosed
                        : nmStyle | KindBits(tkStyleBody) | NodeBits::nbClosed);
  }
  void StartTag(uint32_t offset, uint32_t, TNameId name, bool closed) {
    const uint32_t bits = KindBits(tkTag) | (closed ? NodeBits::nbClosed : 0);
    if (closed) {
      const uint32_t number = Leaf(offset, bits);
      Name(number, name);
      return;
    }
    PopVoids();
    const uint32_t number = FCount++;
    FNodes[number] = {offset, FOpen, bits};
    Name(number, name);
    if (name >= FOpenCounts.size()) FOpenCounts.resize(FNames.Count(), 0);
    ++FOpenCounts[name];
    FOpen = number;
    FOpenIsVoid = (FNames.Flags(name) & nfVoid) != 0;
  }
  void EndTag(uint32_t, uint32_t, const char* name, size_t size) {
    if (ClosesTheOpenElement(name, size)) {
      const uint32_t closing = FOpen;
      Close(true);
      FNodes[closing].Bits |= NodeBits::nbHasEndTag;
      return;
    }
    const TNameId id = FNames.Find(name, size, FSourceEnd, FDocument.Kind());
    if (id >= FOpenCounts.size() || FOpenCounts[id] == 0) return;  // kNoName too
    uint32_t match = FOpen;
    while (NameOf(match) != id) match = FNodes[match].End;  // found before the root: the count says so
    for (;;) {
      const uint32_t closing = FOpen;
      Close(true);
      if (closing == match) break;
    }
    FNodes[match].Bits |= NodeBits::nbHasEndTag;
  }

  // Closes every element still open (they stay open, but for the root, which
  // is closed) and gives the document its nodes.
  void Finish() {
    while (FOpen != 0) Close(false);
    FNodes[0].End = FCount;
    FNodes[0].Bits |= NodeBits::nbClosed;
    FDocument.CommitParsed(FCount);
    for (const auto& [number, name] : FFarNames) FDocument.SetName(number, name);
  }

 private:
  TNameId NameOf(uint32_t number) const noexcept {
    const uint32_t name = FNodes[number].Bits & NodeBits::kName;
    return name != NodeBits::kNameElsewhere ? name : FFarNames.at(number);
  }
  void Name(uint32_t number, TNameId name) {
    if (name < NodeBits::kNameElsewhere) {
      FNodes[number].Bits |= name;
      return;
    }
    FNodes[number].Bits |= NodeBits::kNameElsewhere;  // a name too large for the table: kept aside
    FFarNames[number] = name;
  }
  // Whether the end tag's name is the innermost open element's, read from
  // that element's start tag: the same bytes (ASCII case aside) right after
  // its "<", up to a character that ends a name there. (Names written
  // otherwise are looked up.)
  bool ClosesTheOpenElement(const char* name, size_t size) const noexcept {
    if (FOpen == 0 || size == 0) return false;
    const char* const start = FSource + FNodes[FOpen].Offset + 1;
    if (static_cast<size_t>(FSourceEnd - start) <= size || Base::IsBlank(*start) || *start == '"' ||
        *start == '\'')
      return false;
    if (!kTagNameStop[static_cast<unsigned char>(start[size])]) return false;
    for (size_t i = 0; i < size; ++i) {
      const char a = start[i], b = name[i];
      if (i > 0 && kTagNameStop[static_cast<unsigned char>(a)]) return false;
      if (a != b && ((a ^ b) != 0x20 || static_cast<unsigned char>((a | 0x20) - 'a') > 'z' - 'a'))
        return false;
    }
    return true;
  }
  void PopVoids() {
    while (FOpenIsVoid) Close(true);
  }
  uint32_t Leaf(uint32_t offset, uint32_t bits) {
    PopVoids();
    const uint32_t number = FCount++;
    FNodes[number] = {offset, number + 1, bits};
    return number;
  }
  // Takes the innermost open element off the chain, closed or not.
  void Close(bool closed) {
    const uint32_t number = FOpen;
    TNode& node = FNodes[number];
    FOpen = node.End;
    node.End = FCount;
    if (closed) node.Bits |= NodeBits::nbClosed;
    --FOpenCounts[NameOf(number)];
    FOpenIsVoid = FOpen != 0 && (FNames.Flags(NameOf(FOpen)) & nfVoid) != 0;
  }

  THtmlDocument& FDocument;
  TNameTable& FNames;
  TNode* const FNodes;
  const char* const FSource;
  const char* const FSourceEnd;
  uint32_t FCount = 1;  // the root is node 0
  uint32_t FOpen = 0;   // the innermost open element
  bool FOpenIsVoid = false;
  std::vector<int32_t> FOpenCounts;  // open elements per name number
  std::unordered_map<uint32_t, TNameId> FFarNames;
};

// The longest source: its UTF-16 length must fit the cursor's positions
// (kMaxSourceLength), and its bytes the table's 32-bit offsets.
void RefuseTooLong(size_t bytes, size_t units) {
  if (units > static_cast<size_t>(kMaxSourceLength) || bytes >= kNone) RaiseParseError(u"源文本过长");
}

// Tokenizes the source of `document` and places every token in the tree as
// soon as it is found. The table has room for every node the source can
// make: every node but the root and the first text run begins at a "<" or
// right after the token that does (a text run, or a script or style body).
// The document is held while it is built, so that a parse error releases
// whatever was built.
Ref<IHtmlElement> ParseDocument(THtmlDocument& document, const TParseOptions& options) {
  if (options.Html5) return ParseHtml5Document(document, options);
  const TDocumentHold hold(document);
  document.ReserveNodes(2 * document.LessThanCount() + 2);
  document.SetLenient(options.Lenient);
  if (options.Lenient) {
    document.ReplaceNuls();
    RefuseTooLong(document.Bytes().size(), 0);
  }
  TTreeBuilder builder(document);
  TokenizeSource(document, builder, options.Lenient);
  builder.Finish();
  return Ref<IHtmlElement>(document.Object(0));
}

}  // namespace

// The list ends up as the root followed by the placed nodes, without end
// tags. The tokens are not in one run of numbers with their subtrees (the end
// tags stand between them), so every element gets an explicit child list.
Ref<THtmlElement> BuildTree(TTokenList& list) {
  THtmlDocument& document = list.empty() ? *THtmlDocument::Create() : list.front()->Document();
  const TDocumentHold hold(document);
  for (const Ref<THtmlElement>& token : list)
    if (&token->Document() != &document) RaiseParseError(u"tokens of more than one document");
  const uint32_t root = document.AddNode(kNone, nmDocument);
  struct TOpen {
    uint32_t Number;
    TNameId Name;
    bool Void;
  };
  std::vector<TOpen> open{{root, kNoName, false}};
  std::vector<int32_t> openCounts;
  document.ChildList(root);
  auto close = [&](bool closed) {
    const TOpen top = open.back();
    open.pop_back();
    if (top.Name != kNoName) --openCounts[top.Name];
    if (closed) document.Set(top.Number, NodeBits::nbClosed);
  };
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    THtmlElement& token = *list[i];
    const uint32_t number = token.Number();
    const TNameId name = token.NameId();
    if (token.IsEndTag()) {
      if (name < openCounts.size() && openCounts[name] > 0) {
        size_t k = open.size() - 1;
        while (open[k].Name != name) --k;
        const uint32_t element = open[k].Number;
        while (open.size() > k) close(true);
        TNodeWriter::HangEndTag(document, element, number);
      }
      list[i].Reset();  // the list's reference goes; a matched end tag lives on in its element
      continue;
    }
    while (open.back().Void) close(true);
    TChildList& children = document.ChildList(open.back().Number);
    TNodeWriter::SetSlot(token, static_cast<uint32_t>(children.Slots.size()));
    children.Slots.push_back(number);
    document.SetParent(number, open.back().Number);
    if (!token.IsClosed()) {
      if (name >= openCounts.size()) openCounts.resize(document.Names().Count(), 0);
      ++openCounts[name];
      open.push_back({number, name, (document.Names().Flags(name) & nfVoid) != 0});
      document.ChildList(number);
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
  while (open.size() > 1) close(false);
  close(true);
  document.NoteStructureChanged();
  Ref<THtmlElement> made(document.Object(root));
  list.insert(list.begin(), made);
  return made;
}

std::optional<TTextCut> TextCut(IHtmlElement& document) {
  const THtmlElement* const node = THtmlElement::From(&document);
  if (node == nullptr) return std::nullopt;
  const std::optional<THtmlDocument::TCut> cut = node->Document().Cut();
  if (!cut) return std::nullopt;
  return TTextCut{cut->Reason, node->Document().PositionOf(cut->Offset), cut->Offset};
}

Ref<IHtmlElement> ParseHtml(std::u16string_view source, const TParseOptions& options) {
  if (options.Html5) return ParseOwnedHtmlUtf8(Base::Utf16ToUtf8(source), options);
  RefuseTooLong(0, source.size());
  THtmlDocument& document = *THtmlDocument::FromText(source);
  if (document.Bytes().size() >= kNone) {
    const TDocumentHold hold(document);  // releases it
    RefuseTooLong(document.Bytes().size(), source.size());
  }
  return ParseDocument(document, options);
}

Ref<IHtmlElement> ParseOwnedHtml(std::u16string&& source, const TParseOptions& options) {
  const std::u16string text = std::move(source);  // the document keeps its own encoding of it
  return ParseHtml(text, options);
}

Ref<IHtmlElement> ParseHtmlUtf8(std::string_view bytes, const TParseOptions& options) {
  if (bytes.size() > static_cast<size_t>(kMaxSourceLength))
    RefuseTooLong(bytes.size(), CountSourceUnits(bytes, TSourceKind::Utf8));
  return ParseDocument(*THtmlDocument::FromBytes(bytes, TSourceKind::Utf8), options);
}

Ref<IHtmlElement> ParseOwnedHtmlUtf8(std::string&& bytes, size_t start, const TParseOptions& options) {
  start = std::min(start, bytes.size());
  if (bytes.size() - start > static_cast<size_t>(kMaxSourceLength))
    RefuseTooLong(bytes.size() - start,
                  CountSourceUnits(std::string_view(bytes).substr(start), TSourceKind::Utf8));
  return ParseDocument(*THtmlDocument::FromOwnedBytes(std::move(bytes), start, TSourceKind::Utf8), options);
}

}  // namespace HtmlTree
