/*
 * Takes tag tokens apart in two steps: InsideOf strips brackets and slashes and sets the flags,
 * then a TTagText reader walks what is left for the name and the attributes. The byte versions
 * answer offsets into the source, the UTF-16 versions slices of the text. ReadTagNode uses the
 * byte path to add a node to the document, and reads no attributes.
 */
#include "TagReader.h"

#include <string>

#include "HtmlDocument.h"

namespace HtmlTree {

namespace {

template <class TChar>
TTagInside InsideOfText(std::basic_string_view<TChar> tag) noexcept {
  TTagInside inside;
  size_t begin = 0, end = tag.size();
  if (begin < end && tag[begin] == TChar('<')) ++begin;
  // Must come before the look at tag[end - 1], which needs at least one character.
  if (begin == end) return inside;
  if (tag[end - 1] == TChar('>')) --end;
  if (begin == end) return inside;
  inside.Closed = tag[end - 1] == TChar('/');
  inside.IsEndTag = tag[begin] == TChar('/');
  if (inside.IsEndTag) ++begin;
  // In "</>" one slash sets both flags and begin has already passed it; without the test end would
  // fall below begin and the callers' end - begin would wrap.
  if (inside.Closed && begin < end) --end;
  inside.Begin = begin;
  inside.End = end;
  return inside;
}

}  // namespace

TTagInside InsideOf(std::string_view tag) noexcept { return InsideOfText(tag); }
TTagInside InsideOf(std::u16string_view tag) noexcept { return InsideOfText(tag); }

TRange ReadTagName(std::string_view text, size_t begin, size_t end, size_t& next) noexcept {
  // Passing end as the reader's size makes it see NUL there, while positions still count from the
  // start of text.
  TTagText<char> reader(text.data(), end, begin);
  const TRange name = reader.ReadStr(kNameStops);
  next = reader.At();
  return name;
}

void ReadRawAttributes(std::string_view source, size_t begin, size_t end, std::vector<TRawAttribute>& out) {
  ForEachRawAttribute(source, begin, end,
                      [&out](const TRawAttribute& attribute) { out.push_back(attribute); });
}

void ParseAttributes(TSourceContext& Ctx, TAttributeList& Items) {
  const std::u16string_view code = Ctx.Code;
  TTagText<char16_t> reader(code.data(), code.size(), static_cast<size_t>(Ctx.CodeIndex - 1));
  reader.ReadAttributes([&](TRange key, TRange value) {
    Items.push_back(
        {code.substr(key.Begin, key.End - key.Begin), code.substr(value.Begin, value.End - value.Begin)});
  });
  // The reader counts from 0 and the cursor from 1. AdvanceTo also brings line and column up to
  // date, which the bare reader does not track.
  Ctx.AdvanceTo(static_cast<int32_t>(reader.At()) + 1);
}

TAttributeList ParseAttributes(TSourceContext& Ctx) {
  TAttributeList items;
  ParseAttributes(Ctx, items);
  return items;
}

std::u16string_view ParseTagText(std::u16string_view Text, TAttributeList& Attributes) {
  TTagText<char16_t> reader(Text.data(), Text.size());
  const TRange name = reader.ReadStr(kNameStops);
  reader.ReadAttributes([&](TRange key, TRange value) {
    Attributes.push_back(
        {Text.substr(key.Begin, key.End - key.Begin), Text.substr(value.Begin, value.End - value.Begin)});
  });
  return Text.substr(name.Begin, name.End - name.Begin);
}

TAttributeList ReadAttributesAsWritten(std::u16string_view Tag) {
  TAttributeList attributes;
  // The slashes must go first: ReadStr takes its first character whatever it is, so "</p>" would
  // otherwise give the name "/p".
  const TTagInside inside = InsideOf(Tag);
  ParseTagText(Tag.substr(inside.Begin, inside.End - inside.Begin), attributes);
  return attributes;
}

uint32_t ReadTagNode(THtmlDocument& Document, uint32_t Offset, uint32_t Length) {
  const std::string_view source = Document.Bytes();
  const TTagInside inside = InsideOf(source.substr(Offset, Length));
  uint32_t bits = static_cast<uint32_t>(tkTag) << NodeBits::kKindShift;
  if (inside.Closed) bits |= NodeBits::nbClosed;
  if (inside.IsEndTag) bits |= NodeBits::nbIsEndTag;
  TNameId name = nmEmpty;
  // With nothing inside, as in "<>", the node keeps the name nmEmpty.
  if (inside.Begin < inside.End) {
    size_t next;
    // InsideOf counted from the token's start, so Offset is added to get source positions; next is
    // not used here.
    const TRange range = ReadTagName(source, Offset + inside.Begin, Offset + inside.End, next);
    name = Document.Names().Intern(source.data() + range.Begin, range.End - range.Begin,
                                   source.data() + source.size(), Document.Kind());
  }
  const uint32_t number = Document.AddNode(Offset, bits);
  Document.SetName(number, name);
  return number;
}

}  // namespace HtmlTree
