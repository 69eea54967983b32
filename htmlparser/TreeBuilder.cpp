#include "TreeBuilder.h"

#include <cstdint>
#include <vector>

#include "HtmlError.h"
#include "TagClasses.h"
#include "Tokenizer.h"

namespace HtmlTree {

namespace {

// Tag names to small numbers, so that the open elements compare by number.
// Open addressing over a power-of-two table; names are views into the
// FTagName of elements that the token list keeps alive while building.
class TNameIds {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  TNameIds() : FSlots(64) {}

  // The number of `name`, or kNone when it was never added.
  uint32_t Find(std::u16string_view name) const noexcept {
    const uint32_t hash = Hash(name);
    for (size_t i = hash & (FSlots.size() - 1);; i = (i + 1) & (FSlots.size() - 1)) {
      const TSlot& slot = FSlots[i];
      if (slot.Id == kNone) return kNone;
      if (slot.Hash == hash && slot.Name == name) return slot.Id;
    }
  }

  // The number of `name`, adding it when new (numbers count up from 0).
  uint32_t Add(std::u16string_view name) {
    const uint32_t hash = Hash(name);
    size_t i = hash & (FSlots.size() - 1);
    for (;; i = (i + 1) & (FSlots.size() - 1)) {
      const TSlot& slot = FSlots[i];
      if (slot.Id == kNone) break;
      if (slot.Hash == hash && slot.Name == name) return slot.Id;
    }
    const uint32_t id = FCount++;
    FSlots[i] = {name, hash, id};
    if (FCount * 2 > FSlots.size()) Grow();
    return id;
  }

  uint32_t Count() const noexcept { return FCount; }

 private:
  struct TSlot {
    std::u16string_view Name;
    uint32_t Hash = 0;
    uint32_t Id = kNone;
  };

  static uint32_t Hash(std::u16string_view name) noexcept {
    uint32_t h = 2166136261u;
    for (char16_t c : name) h = (h ^ c) * 16777619u;
    return h ^ (h >> 16);
  }

  void Grow() {
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    for (const TSlot& slot : old) {
      if (slot.Id == kNone) continue;
      size_t i = slot.Hash & (FSlots.size() - 1);
      while (FSlots[i].Id != kNone) i = (i + 1) & (FSlots.size() - 1);
      FSlots[i] = slot;
    }
  }

  std::vector<TSlot> FSlots;
  uint32_t FCount = 0;
};

// The open elements while the tree is built, innermost last, with a count of
// open elements per name so that an end tag without an open element of its
// name is turned away at once.
class TOpenElements {
 public:
  struct TEntry {
    THtmlElement* Node;  // not counted: the token list holds it
    uint32_t NameId;     // index into FCounts; kNoName for the root
    bool IsVoid;
  };
  static constexpr uint32_t kNoName = UINT32_MAX;

  explicit TOpenElements(THtmlElement* root) { FStack.push_back({root, kNoName, false}); }

  THtmlElement* Top() const noexcept { return FStack.back().Node; }

  void Push(THtmlElement* node) {
    const uint32_t id = FIds.Add(node->FTagName.View());
    if (id == FCounts.size()) FCounts.push_back(0);
    ++FCounts[id];
    FStack.push_back({node, id, (GetTagClass(node->FTagName.View()) & tcVoid) != 0});
  }

  // Closes the void elements on top of the stack: a later node passes them.
  void CloseVoidsOnTop() noexcept {
    while (FStack.back().IsVoid) {
      FStack.back().Node->FClosed = true;
      --FCounts[FStack.back().NameId];
      FStack.pop_back();
    }
  }

  // The innermost open element named `name` other than the root, or nullptr.
  // When found, it and every element opened after it are closed and leave the
  // stack.
  THtmlElement* CloseThrough(std::u16string_view name) noexcept {
    const uint32_t id = FIds.Find(name);
    if (id == TNameIds::kNone || FCounts[id] == 0) return nullptr;
    size_t k = FStack.size() - 1;
    while (FStack[k].NameId != id) --k;  // found before the root: the count says so
    THtmlElement* match = FStack[k].Node;
    for (size_t m = k; m < FStack.size(); ++m) {
      FStack[m].Node->FClosed = true;
      --FCounts[FStack[m].NameId];
    }
    FStack.resize(k);
    return match;
  }

 private:
  std::vector<TEntry> FStack;
  TNameIds FIds;
  std::vector<int32_t> FCounts;  // open elements per name number
};

// Places tokens one at a time under a new "#DOCUMENT" root:
// 1. The root is made open, with no owner and line and column 0.
// 2. For each token in document order:
//    - an end tag: find the nearest open element of the same name (the root
//      never matches). If there is one, close it and every element opened
//      after it, and hang the end tag on it as FCloseTag; otherwise drop the
//      end tag. Either way the end tag enters no child list.
//    - any other node: close the open void elements passed on the way to the
//      innermost open non-void element, and append the node to that element.
//      A node that is still open (a start tag without a closing slash) becomes
//      the innermost open element.
// 3. Finish closes the root and answers it.
class TTreeBuilder final : public ITokenSink {
 public:
  TTreeBuilder() : FRoot(new THtmlElement(nullptr, {}, 0, 0)), FOpen(FRoot.Get()) {
    FRoot->FTagName = HtmlString::Static(u"#DOCUMENT");
  }

  const Ref<THtmlElement>& Root() const noexcept { return FRoot; }

  // Places `token`; answers whether it entered a child list (false for end
  // tags, which are hung on their element or released).
  bool Place(Ref<THtmlElement>& token) {
    THtmlElement* node = token.Get();
    if (node->FIsCloseTag) {
      if (THtmlElement* match = FOpen.CloseThrough(node->FTagName.View()))
        match->FCloseTag = std::move(token);
      return false;
    }
    FOpen.CloseVoidsOnTop();
    FOpen.Top()->AppendChild(node);
    if (!node->FClosed) FOpen.Push(node);
    return true;
  }

  void Add(Ref<THtmlElement>&& token) override {
    Ref<THtmlElement> placed = std::move(token);
    Place(placed);
  }

  Ref<THtmlElement> Finish() {
    FRoot->FClosed = true;
    return FRoot;
  }

 private:
  Ref<THtmlElement> FRoot;
  TOpenElements FOpen;
};

}  // namespace

// The list ends up as the root followed by the placed nodes, without end tags.
Ref<THtmlElement> BuildTree(TTokenList& list) {
  TTreeBuilder builder;
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!builder.Place(list[i])) {
      list[i].Reset();  // an unmatched end tag dies here
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
  list.insert(list.begin(), builder.Root());
  return builder.Finish();
}

namespace {

// Tokenizes the text of `buffer` and places every token in the tree as soon
// as it is made; a parse error releases whatever was built. The buffer is
// released on the way out (the nodes hold their own references).
Ref<IHtmlElement> ParseBuffer(TTextBuffer* buffer) {
  buffer->AddRef();
  struct TRelease {
    TTextBuffer* Buffer;
    ~TRelease() { Buffer->Release(); }
  } release{buffer};

  TTreeBuilder builder;
  Tokenize(buffer->View(), builder, buffer);
  return builder.Finish();
}

}  // namespace

// Copies the source once into a counted buffer (token texts are slices of it).
Ref<IHtmlElement> ParseHtml(std::u16string_view source) {
  if (source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  return ParseBuffer(TTextBuffer::Create(source));
}

// Takes the source over as the counted buffer: no copy.
Ref<IHtmlElement> ParseOwnedHtml(std::u16string&& source) {
  if (source.size() > static_cast<size_t>(kMaxSourceLength)) RaiseParseError(u"源文本过长");
  return ParseBuffer(TTextBuffer::Adopt(std::move(source)));
}

}  // namespace HtmlTree
