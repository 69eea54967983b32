#include "HtmlDocument.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AttributeKeys.h"
#include "HtmlElement.h"
#include "SystemMemory.h"
#include "TagReader.h"
#include "Tokenizer.h"
#include "base/AsciiCase.h"
#include "base/ByteScan.h"
#include "htmlparser/Entities.h"

namespace HtmlTree {

namespace {

// The source of a document without one: no bytes, and the NUL after them.
constexpr char kNoBytes[1] = {'\0'};

// Appends an attribute key (source bytes) folded to lower case, as UTF-16.
void AppendFoldedKey(std::string_view bytes, TSourceKind kind, std::u16string& out) {
  const size_t from = out.size();
  AppendDecodedSource(bytes, kind, out);
  for (size_t i = from; i < out.size(); ++i) out[i] = Base::ToLowerAscii(out[i]);
}

// Whether the key bytes, decoded and folded to lower case, equal `key`.
// An ASCII key (the usual one) equals only as many bytes, all ASCII: a byte
// from 0x80 on never decodes to an ASCII unit.
bool KeyEquals(std::string_view bytes, TSourceKind kind, std::u16string_view key) {
  if (std::all_of(key.begin(), key.end(), [](char16_t c) { return c < 0x80; })) {
    if (bytes.size() != key.size()) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte >= 0x80 || Base::ToLowerAscii(static_cast<char16_t>(byte)) != key[i]) return false;
    }
    return true;
  }
  std::u16string decoded = DecodeSourceText(bytes, kind);
  for (char16_t& c : decoded) c = Base::ToLowerAscii(c);
  return decoded == key;
}

// A value's text: its bytes decoded, then its character references when it holds an "&".
void AppendValue(std::string_view bytes, TSourceKind kind, std::u16string& out) {
  if (bytes.find('&') == std::string_view::npos) {
    AppendDecodedSource(bytes, kind, out);
    return;
  }
  AppendDecodedEntities(DecodeSourceText(bytes, kind), out);
}

}  // namespace

THtmlDocument::THtmlDocument() : FBytes(kNoBytes), FNames(FMemory) {}

THtmlDocument::~THtmlDocument() {
  if (FSourceBlockSize != 0) FreeBlock(const_cast<char*>(FBytes), FSourceBlockSize);
  if (FNodesBlockSize != 0) FreeBlock(FNodes, FNodesBlockSize);
}

THtmlDocument* THtmlDocument::Create() { return new THtmlDocument(); }

void THtmlDocument::AllocateSource(size_t bytes) {
  size_t blockSize = bytes + 1;
  FBytes = static_cast<char*>(AllocateBlock(blockSize));
  FSourceBlockSize = blockSize;
}

THtmlDocument* THtmlDocument::FromBytes(std::string_view bytes, TSourceKind kind) {
  std::unique_ptr<THtmlDocument> document(new THtmlDocument());
  document->AllocateSource(bytes.size());
  auto* source = const_cast<char*>(document->FBytes);
  document->FLessThans = Base::CopyCountingByte(source, bytes.data(), bytes.data() + bytes.size(), '<');
  source[bytes.size()] = '\0';
  document->FSize = bytes.size();
  document->FKind = kind;
  return document.release();
}

THtmlDocument* THtmlDocument::FromOwnedBytes(std::string&& bytes, size_t start, TSourceKind kind) {
  std::unique_ptr<THtmlDocument> document(new THtmlDocument());
  document->FAdopted = std::move(bytes);
  document->FBytes = document->FAdopted.c_str() + start;
  document->FSize = document->FAdopted.size() - start;
  document->FKind = kind;
  return document.release();
}

THtmlDocument* THtmlDocument::FromText(std::u16string_view text) {
  return FromOwnedBytes(EncodeSource(text), 0, TSourceKind::Utf16);
}

void THtmlDocument::ReplaceNuls() {
  const char* const end = FBytes + FSize;
  const char* nul = static_cast<const char*>(std::memchr(FBytes, '\0', FSize));
  if (nul == nullptr) return;
  std::string replaced;
  replaced.reserve(FSize + 2 * static_cast<size_t>(std::count(nul, end, '\0')));
  const char* from = FBytes;
  for (; nul != nullptr;
       nul = static_cast<const char*>(std::memchr(from, '\0', static_cast<size_t>(end - from)))) {
    replaced.append(from, nul);
    replaced += "\xEF\xBF\xBD";
    from = nul + 1;
  }
  replaced.append(from, end);
  if (FSourceBlockSize != 0) FreeBlock(const_cast<char*>(FBytes), FSourceBlockSize);
  FSourceBlockSize = 0;
  FAdopted = std::move(replaced);
  FBytes = FAdopted.c_str();
  FSize = FAdopted.size();
}

size_t THtmlDocument::LessThanCount() noexcept {
  if (FLessThans == kUncounted) FLessThans = Base::CountByte(FBytes, FBytes + FSize, '<');
  return FLessThans;
}

std::u16string_view THtmlDocument::DecodeToMemory(std::string_view bytes) {
  if (bytes.empty()) return {};
  auto* out = FMemory.AllocateArray<char16_t>(bytes.size());
  return {out, DecodeSource(bytes, FKind, out)};
}

// ---- Positions ----

// 1. The offsets of the LFs.
// 2. For a source outside ASCII, a mark at the first ASCII byte from every
//    kUnitStep-th byte on, with the UTF-16 units before it: decoding starts
//    afresh at every ASCII byte, so the units of a stretch between two such
//    places are counted alone.
void THtmlDocument::IndexLines() const {
  const char* const first = FBytes;
  const char* const last = FBytes + FSize;
  FLineFeeds.reserve(Base::CountByte(first, last, '\n'));  // 1
  for (const char* p = first; (p = Base::FindByte(p, last, '\n')) != last; ++p)
    FLineFeeds.push_back(static_cast<uint32_t>(p - first));
  FAscii = Base::IsAsciiBytes(first, last);
  if (!FAscii) {  // 2
    FUnitMarks.push_back({0, 0});
    uint32_t units = 0, from = 0;
    for (size_t step = kUnitStep; step < FSize; step += kUnitStep) {
      size_t at = step;
      while (at < FSize && static_cast<unsigned char>(first[at]) >= 0x80) ++at;
      if (at >= FSize || at <= from) continue;
      units += static_cast<uint32_t>(CountSourceUnits(std::string_view(first + from, at - from), FKind));
      from = static_cast<uint32_t>(at);
      FUnitMarks.push_back({from, units});
    }
  }
  FLinesIndexed = true;
}

// The UTF-16 units the source bytes before `offset` decode to (`offset` at
// or just after an ASCII byte, or at the start or the end).
uint32_t THtmlDocument::UnitsBefore(uint32_t offset) const {
  auto mark = std::upper_bound(FUnitMarks.begin(), FUnitMarks.end(), offset,
                               [](uint32_t at, const TUnitMark& m) { return at < m.Offset; });
  --mark;  // the first mark is at 0
  return mark->Units + static_cast<uint32_t>(CountSourceUnits(
                           std::string_view(FBytes + mark->Offset, offset - mark->Offset), FKind));
}

// Line = 1 + the LFs before the offset; column = the units from the last of
// them (or from the start of the text), plus one.
TSourcePosition THtmlDocument::PositionOf(uint32_t offset) const {
  if (!FLinesIndexed) IndexLines();
  const auto before = std::lower_bound(FLineFeeds.begin(), FLineFeeds.end(), offset);
  const auto lines = static_cast<int32_t>(before - FLineFeeds.begin());
  const uint32_t lineStart = lines == 0 ? 0 : FLineFeeds[static_cast<size_t>(lines - 1)] + 1;
  uint32_t column = offset - lineStart;
  if (!FAscii) {
    // A line start follows an LF, where decoding starts afresh: a short
    // stretch from it is counted alone.
    column = column <= kUnitStep ? static_cast<uint32_t>(CountSourceUnits(
                                       std::string_view(FBytes + lineStart, offset - lineStart), FKind))
                                 : UnitsBefore(offset) - UnitsBefore(lineStart);
  }
  return {lines + 1, static_cast<int32_t>(column + 1)};
}

TSourcePosition THtmlDocument::NodePosition(uint32_t number) const {
  if (const TNodeExtras* extras = FindExtras(number); extras && extras->HasPosition) return extras->Position;
  const uint32_t offset = FNodes[number].Offset;
  return offset == kNone ? TSourcePosition{} : PositionOf(offset);
}

// ---- The node table ----

void THtmlDocument::GrowNodes(size_t atLeast) {
  const size_t capacity = std::max({atLeast, FCapacity * 2, size_t{16}});
  size_t blockSize = capacity * sizeof(TNode);
  auto* nodes = static_cast<TNode*>(AllocateBlock(blockSize));
  if (FCount > 0) std::memcpy(nodes, FNodes, FCount * sizeof(TNode));
  if (FNodesBlockSize != 0) FreeBlock(FNodes, FNodesBlockSize);
  FNodes = nodes;
  FNodesBlockSize = blockSize;
  FCapacity = blockSize / sizeof(TNode);
}

void THtmlDocument::ReserveNodes(size_t count) {
  if (count > FCapacity) GrowNodes(count);
}

uint32_t THtmlDocument::AddNode(uint32_t offset, uint32_t bits) {
  if (FCount == FCapacity) GrowNodes(size_t{FCount} + 1);
  const uint32_t number = FCount++;
  FNodes[number] = {offset, number + 1, bits};
  FAddedParents.push_back(kNone);
  return number;
}

void THtmlDocument::SetName(uint32_t number, TNameId name) {
  TNode& node = FNodes[number];
  if (name < NodeBits::kNameElsewhere) {
    node.Bits = (node.Bits & ~NodeBits::kName) | name;
    return;
  }
  node.Bits |= NodeBits::kNameElsewhere;
  Extras(number).Name = name;
}

TNodeExtras& THtmlDocument::Extras(uint32_t number) {
  FNodes[number].Bits |= NodeBits::nbExtras;
  return FExtras[number];
}

const TNodeExtras* THtmlDocument::FindExtras(uint32_t number) const noexcept {
  if (!Has(number, NodeBits::nbExtras)) return nullptr;
  const auto it = FExtras.find(number);
  return it == FExtras.end() ? nullptr : &it->second;
}

// ---- Texts ----

uint32_t THtmlDocument::TokenEnd(uint32_t number) const {
  const TNode& node = FNodes[number];
  return static_cast<uint32_t>(TokenEndAt(Bytes(), KindOf(node.Bits), node.Offset, FLenient));
}

std::string_view THtmlDocument::TokenBytes(uint32_t number) const {
  const TNode& node = FNodes[number];
  if (node.Offset == kNone) return {};
  return Bytes().substr(node.Offset, TokenEnd(number) - node.Offset);
}

// 1. A caller's text.
// 2. Text, comment, script and style tokens: their source.
// 3. A document type: made from its source (DocTypeContent) the first time.
// 4. Anything else: empty.
THtmlDocument::TText THtmlDocument::ContentOf(uint32_t number) {
  if (const TNodeExtras* extras = FindExtras(number); extras && extras->HasContent)  // 1
    return {extras->Content, {}, true};
  switch (KindOf(FNodes[number].Bits)) {
    case tkText:
    case tkMarkup:
    case tkScriptBody:
    case tkStyleBody:
      return {{}, TokenBytes(number), false};  // 2
    case tkDocType: {
      const std::u16string content = DocTypeContent(Decode(TokenBytes(number)));  // 3
      auto* copy = FMemory.AllocateArray<char16_t>(content.size());
      std::copy(content.begin(), content.end(), copy);
      TNodeExtras& extras = Extras(number);
      extras.Content = {copy, content.size()};
      extras.HasContent = true;
      return {extras.Content, {}, true};
    }
    default:
      return {{}, {}, true};  // 4
  }
}

THtmlDocument::TText THtmlDocument::SourceOf(uint32_t number) {
  if (const TNodeExtras* extras = FindExtras(number); extras && extras->HasSource)
    return {extras->Source, {}, true};
  return {{}, TokenBytes(number), false};
}

void THtmlDocument::AppendText(const TText& text, std::u16string& out) const {
  if (text.IsOwn)
    out += text.Own;
  else
    AppendDecoded(text.Bytes, out);
}

void THtmlDocument::AppendContent(uint32_t number, std::u16string& out) {
  AppendText(ContentOf(number), out);
}

void THtmlDocument::AppendSource(uint32_t number, std::u16string& out) { AppendText(SourceOf(number), out); }

bool THtmlDocument::AttributeText(uint32_t number, size_t& begin, size_t& end) const {
  const TNode& node = FNodes[number];
  if (node.Offset == kNone || KindOf(node.Bits) != tkTag) return false;
  const uint32_t tokenEnd = TokenEnd(number);
  const TTagInside inside = InsideOf(Bytes().substr(node.Offset, tokenEnd - node.Offset));
  if (inside.Begin >= inside.End) return false;
  ReadTagName(Bytes(), node.Offset + inside.Begin, node.Offset + inside.End, begin);
  end = node.Offset + inside.End;
  return true;
}

void THtmlDocument::RawAttributes(uint32_t number, std::vector<TRawAttribute>& out) const {
  size_t begin, end;
  if (AttributeText(number, begin, end)) ReadRawAttributes(Bytes(), begin, end, out);
}

// 1. A caller's attributes, as they stand.
// 2. Otherwise the tag's, in order, each key folded and each value decoded;
//    a later repeated key replaces the earlier value in place. Keys are
//    matched by comparing in turn, or through a hash index for many.
void THtmlDocument::DecodedAttributes(uint32_t number, TDecodedAttributes& out) {
  out.Clear();
  if (const TNodeExtras* extras = FindExtras(number); extras && extras->HasAttributes) {  // 1
    for (uint32_t i = 0; i < extras->AttributeCount; ++i)
      out.Add(extras->Attributes[i].Key(), extras->Attributes[i].Value());
    return;
  }
  std::vector<TRawAttribute>& raw = FRawScratch;  // 2
  raw.clear();
  RawAttributes(number, raw);
  if (raw.empty()) return;
  constexpr size_t kIndexFrom = 16;
  std::unordered_map<std::u16string, uint32_t> index;
  for (const TRawAttribute& item : raw) {
    const size_t keyAt = out.Text.size();
    AppendFoldedKey(Bytes().substr(item.KeyOffset, item.KeySize), FKind, out.Text);
    const size_t keySize = out.Text.size() - keyAt;
    const std::u16string_view key = std::u16string_view(out.Text).substr(keyAt, keySize);
    size_t found = out.Count();
    if (raw.size() >= kIndexFrom) {
      const auto [at, added] = index.try_emplace(std::u16string(key), static_cast<uint32_t>(out.Count()));
      if (!added) found = at->second;
    } else {
      for (size_t i = 0; i < out.Count() && found == out.Count(); ++i)
        if (out.Key(i) == key) found = i;
    }
    size_t valueAt = keyAt + keySize;
    if (found != out.Count()) {  // the key is listed: drop this copy of it
      out.Text.resize(keyAt);
      valueAt = keyAt;
    }
    AppendValue(Bytes().substr(item.ValueOffset, item.ValueSize), FKind, out.Text);
    const auto value = TDecodedAttributes::TItem{static_cast<uint32_t>(keyAt), static_cast<uint32_t>(keySize),
                                                 static_cast<uint32_t>(valueAt),
                                                 static_cast<uint32_t>(out.Text.size() - valueAt)};
    if (found == out.Count()) {
      out.Items.push_back(value);
    } else {
      out.Items[found].ValueAt = value.ValueAt;
      out.Items[found].ValueSize = value.ValueSize;
    }
  }
}

// Common keys are the static texts; everything else is copied.
std::span<const TAttribute> THtmlDocument::Attributes(uint32_t number) {
  if (const TNodeExtras* extras = FindExtras(number); extras && extras->HasAttributes)
    return {extras->Attributes, extras->AttributeCount};
  TDecodedAttributes& decoded = FDecodedScratch;
  DecodedAttributes(number, decoded);
  if (decoded.Count() == 0) return {};
  TAttribute* const attributes = FMemory.AllocateArray<TAttribute>(decoded.Count());
  for (size_t i = 0; i < decoded.Count(); ++i) {
    std::u16string_view key = FindAttributeKey(decoded.Key(i));
    if (key.empty()) key = FMemory.Copy(decoded.Key(i));
    const std::u16string_view value = FMemory.Copy(decoded.Value(i));
    attributes[i] = {key.data(), value.data(), static_cast<uint32_t>(key.size()),
                     static_cast<uint32_t>(value.size())};
  }
  return {attributes, decoded.Count()};
}

bool THtmlDocument::AttributeValue(uint32_t number, std::u16string_view key, std::u16string* value) {
  if (const TNodeExtras* extras = FindExtras(number); extras && extras->HasAttributes) {
    for (uint32_t i = 0; i < extras->AttributeCount; ++i) {
      if (extras->Attributes[i].Key() != key) continue;
      if (value) value->assign(extras->Attributes[i].Value());
      return true;
    }
    return false;
  }
  size_t begin, end;
  if (!AttributeText(number, begin, end)) return false;
  TRawAttribute found{0, 0, 0, 0};  // the last of the key: it replaced the earlier values
  bool present = false;
  const std::string_view bytes = Bytes();
  ForEachRawAttribute(bytes, begin, end, [&](const TRawAttribute& item) {
    if (item.KeySize >= key.size() && KeyEquals(bytes.substr(item.KeyOffset, item.KeySize), FKind, key)) {
      found = item;
      present = true;
    }
  });
  if (!present) return false;
  if (value) {
    value->clear();
    value->reserve(found.ValueSize);  // never more units than bytes
    AppendValue(bytes.substr(found.ValueOffset, found.ValueSize), FKind, *value);
  }
  return true;
}

// ---- Structure ----

THtmlDocument::TChildCursor THtmlDocument::FirstChild(uint32_t parent) const noexcept {
  if (Has(parent, NodeBits::nbChildList)) {
    const TChildList& list = FChildLists.find(parent)->second;
    for (uint32_t slot = 0; slot < list.Slots.size(); ++slot)
      if (list.Slots[slot] != kNone) return {parent, list.Slots[slot], slot};
    return {parent, kNone, 0};
  }
  if (parent < FParsedCount && FNodes[parent].End > parent + 1) return {parent, parent + 1, 0};
  return {parent, kNone, 0};
}

void THtmlDocument::NextChild(TChildCursor& cursor) const noexcept {
  if (Has(cursor.Parent, NodeBits::nbChildList)) {
    const TChildList& list = FChildLists.find(cursor.Parent)->second;
    for (uint32_t slot = cursor.Slot + 1; slot < list.Slots.size(); ++slot) {
      if (list.Slots[slot] == kNone) continue;
      cursor.Child = list.Slots[slot];
      cursor.Slot = slot;
      return;
    }
    cursor.Child = kNone;
    return;
  }
  const uint32_t next = FNodes[cursor.Child].End;
  cursor.Child = next < FNodes[cursor.Parent].End ? next : kNone;
  ++cursor.Slot;
}

TChildList& THtmlDocument::ChildList(uint32_t parent) {
  if (Has(parent, NodeBits::nbChildList)) return FChildLists.find(parent)->second;
  TChildList list;
  for (TChildCursor c = FirstChild(parent); c.Child != kNone; NextChild(c)) {
    if (const THtmlElement* object = FindObject(c.Child))
      object->FSlot = static_cast<uint32_t>(list.Slots.size());
    list.Slots.push_back(c.Child);
  }
  TChildList& made = FChildLists[parent] = std::move(list);
  Set(parent, NodeBits::nbChildList);
  return made;
}

const TChildList* THtmlDocument::FindChildList(uint32_t parent) const noexcept {
  if (!Has(parent, NodeBits::nbChildList)) return nullptr;
  return &FChildLists.find(parent)->second;
}

// The parsed nodes' parents, from the subtree ends: a stack of the nodes
// whose subtree the walk is inside.
void THtmlDocument::BuildParents() {
  FParsedParents.assign(FParsedCount, kNone);
  std::vector<uint32_t> open;
  if (FParsedCount > 0) open.push_back(0);
  for (uint32_t k = 1; k < FParsedCount; ++k) {
    while (k >= FNodes[open.back()].End) open.pop_back();
    FParsedParents[k] = open.back();
    if (FNodes[k].End > k + 1) open.push_back(k);
  }
}

uint32_t THtmlDocument::ParentOf(uint32_t number) {
  if (number >= FParsedCount) return FAddedParents[number - FParsedCount];
  if (number == 0) return kNone;
  if (FParsedParents.empty()) BuildParents();
  return FParsedParents[number];
}

void THtmlDocument::SetParent(uint32_t number, uint32_t parent) {
  FAddedParents[number - FParsedCount] = parent;
}

// Reads the tokens again, placing them on a stack of its own as the tree
// builder places them (TreeBuilder.cpp), by the names the source gives them
// (callers may have renamed nodes since), and notes for each element the
// end tag that closed it.
void THtmlDocument::FindEndTagOffsets() {
  struct TFinder {
    THtmlDocument& Document;
    std::vector<uint32_t>& Offsets;
    struct TOpen {
      uint32_t Number;
      TNameId Name;
      bool Void;
    };
    std::vector<TOpen> Open;
    std::vector<int32_t> Counts;
    uint32_t Next = 1;  // the number of the next node (0 is the root)

    void PopVoids() {
      while (!Open.empty() && Open.back().Void) {
        --Counts[Open.back().Name];
        Open.pop_back();
      }
    }
    void Leaf() {
      PopVoids();
      ++Next;
    }
    void Text(uint32_t, uint32_t) { Leaf(); }
    void Markup(uint32_t, uint32_t, bool) { Leaf(); }
    void Body(uint32_t, uint32_t, bool) { Leaf(); }
    void StartTag(uint32_t, uint32_t, TNameId name, bool closed) {
      if (closed) return Leaf();
      PopVoids();
      if (name >= Counts.size()) Counts.resize(name + 1, 0);
      ++Counts[name];
      Open.push_back({Next++, name, (Document.Names().Flags(name) & nfVoid) != 0});
    }
    void EndTag(uint32_t offset, uint32_t, const char* name, size_t size) {
      const std::string_view bytes = Document.Bytes();
      const TNameId id = Document.Names().Find(name, size, bytes.data() + bytes.size(), Document.Kind());
      if (id == kNoName || id >= Counts.size() || Counts[id] == 0) return;
      size_t k = Open.size() - 1;
      while (Open[k].Name != id) --k;
      Offsets[Open[k].Number] = offset;
      while (Open.size() > k) {
        --Counts[Open.back().Name];
        Open.pop_back();
      }
    }
  };
  FEndTagOffsets.assign(FParsedCount, kNone);
  TFinder finder{*this, FEndTagOffsets, {}, {}};
  TokenizeSource(*this, finder, FLenient);
}

uint32_t THtmlDocument::EndTagOffset(uint32_t number) {
  if (number >= FParsedCount) return kNone;
  if (FEndTagOffsets.empty()) FindEndTagOffsets();
  return FEndTagOffsets[number];
}

uint32_t THtmlDocument::EndTagOf(uint32_t element) const noexcept {
  const auto it = FEndTags.find(element);
  return it == FEndTags.end() ? kNone : it->second;
}

uint32_t THtmlDocument::HolderOf(uint32_t endTag) const noexcept {
  const auto it = FHolders.find(endTag);
  return it == FHolders.end() ? kNone : it->second;
}

void THtmlDocument::SetEndTag(uint32_t element, uint32_t endTag) {
  const auto [slot, added] = FEndTags.try_emplace(element, endTag);
  if (!added) {
    FHolders.erase(slot->second);
    slot->second = endTag;
  }
  FHolders[endTag] = element;
}

// ---- Objects ----

THtmlElement* THtmlDocument::FindObject(uint32_t number) const noexcept {
  if (!Has(number, NodeBits::nbObject)) return nullptr;
  return FObjects
      .Lookup(TObjectRules::HashOf(number),
              [number](const TObjectSlot& slot) { return slot.Number == number; })
      .Object;
}

THtmlElement* THtmlDocument::Object(uint32_t number) {
  if (THtmlElement* found = FindObject(number)) return found;
  auto* object = new (FMemory.Allocate(sizeof(THtmlElement))) THtmlElement(*this, number);
  FObjects.Add({number, object});
  Set(number, NodeBits::nbObject);
  return object;
}

// 1. A node a reference holds lives.
// 2. An end-tag node lives while its element does.
// 3. A node taken out of its parent's child list, or never put there,
//    lives only by references.
// 4. Any other node lives while its parent does; a root without references is dead.
bool THtmlDocument::IsAlive(uint32_t number) {
  if (!FDeathsPossible) return true;
  for (;;) {
    if (const THtmlElement* object = FindObject(number)) {
      if (object->FRefCount > 0) return true;               // 1
      if (object->FFlags & THtmlElement::efHeldAsEndTag) {  // 2
        number = HolderOf(number);
        if (number == kNone) return false;
        continue;
      }
      if (object->FFlags & (THtmlElement::efDetached | THtmlElement::efOutsideList)) return false;  // 3
    }
    const uint32_t parent = ParentOf(number);  // 4
    if (parent == kNone) return false;
    number = parent;
  }
}

}  // namespace HtmlTree
