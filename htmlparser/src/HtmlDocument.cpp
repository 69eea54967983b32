#include "HtmlDocument.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SystemMemory.h"
#include "TextScan.h"
#include "htmlparser/Utf8.h"

namespace HtmlTree {

THtmlDocument::THtmlDocument() : FNames(FMemory) {}

THtmlDocument::~THtmlDocument() {
  if (FSourceBlockSize != 0) FreeBlock(const_cast<char16_t*>(FSource), FSourceBlockSize);
}

THtmlDocument* THtmlDocument::Create() { return new THtmlDocument(); }

void THtmlDocument::AllocateSource(size_t units) {
  size_t bytes = std::max<size_t>(units, 1) * sizeof(char16_t);
  FSource = static_cast<char16_t*>(AllocateBlock(bytes));
  FSourceBlockSize = bytes;
}

// The document's memory is planned from the source: a page makes about four
// bytes of nodes, arrays and texts per source character.
THtmlDocument* THtmlDocument::FromText(std::u16string_view source) {
  std::unique_ptr<THtmlDocument> document(new THtmlDocument());
  document->AllocateSource(source.size());
  std::memcpy(const_cast<char16_t*>(document->FSource), source.data(), source.size() * sizeof(char16_t));
  document->FSourceSize = source.size();
  document->FMemory.ExpectAbout(source.size() * 4);
  return document.release();
}

THtmlDocument* THtmlDocument::FromOwnedText(std::u16string&& source) {
  std::unique_ptr<THtmlDocument> document(new THtmlDocument());
  document->FAdopted = std::move(source);
  document->FSource = document->FAdopted.data();
  document->FSourceSize = document->FAdopted.size();
  document->FMemory.ExpectAbout(document->FSourceSize * 4);
  return document.release();
}

// Decodes into room for one character per byte, then gives back what the
// text did not need (of a large block).
THtmlDocument* THtmlDocument::FromUtf8(std::string_view bytes) {
  std::unique_ptr<THtmlDocument> document(new THtmlDocument());
  document->AllocateSource(bytes.size());
  auto* source = const_cast<char16_t*>(document->FSource);
  const size_t units = DecodeUtf8(bytes, source);
  document->FSourceSize = units;
  document->FSourceBlockSize =
      ShrinkBlock(source, document->FSourceBlockSize, std::max<size_t>(units, 1) * sizeof(char16_t));
  document->FMemory.ExpectAbout(units * 4);
  return document.release();
}

// Line = 1 + the LFs before the offset; column = the distance from the last
// of them (or from the start of the text, plus one).
TSourcePosition THtmlDocument::PositionOf(uint32_t offset) const {
  if (!FLineFeedsIndexed) {
    const char16_t* const first = FSource;
    const char16_t* const last = FSource + FSourceSize;
    FLineFeeds.reserve(CountLineFeeds(first, last));
    for (const char16_t* p = first; (p = FindFirst(p, last, u'\n')) != last; ++p)
      FLineFeeds.push_back(static_cast<uint32_t>(p - first));
    FLineFeedsIndexed = true;
  }
  const auto before = std::lower_bound(FLineFeeds.begin(), FLineFeeds.end(), offset);
  const auto lines = static_cast<int32_t>(before - FLineFeeds.begin());
  const int64_t lineStart = lines == 0 ? 0 : int64_t{FLineFeeds[static_cast<size_t>(lines - 1)]} + 1;
  return {lines + 1, static_cast<int32_t>(int64_t{offset} - lineStart + 1)};
}

uint32_t THtmlDocument::AddPosition(TSourcePosition position) {
  FPositions.push_back(position);
  return static_cast<uint32_t>(FPositions.size() - 1);
}

THtmlElement* THtmlDocument::EndTagOf(const THtmlElement* element) const noexcept {
  const auto it = FEndTags.find(element);
  return it == FEndTags.end() ? nullptr : it->second;
}

THtmlElement* THtmlDocument::HolderOf(const THtmlElement* endTag) const noexcept {
  const auto it = FHolders.find(endTag);
  return it == FHolders.end() ? nullptr : it->second;
}

void THtmlDocument::SetEndTag(THtmlElement* element, THtmlElement* endTag) {
  THtmlElement*& slot = FEndTags[element];
  if (slot) FHolders.erase(slot);
  slot = endTag;
  FHolders[endTag] = element;
}

}  // namespace HtmlTree
