#include "Serializer.h"

#include <string_view>
#include <vector>

namespace HtmlTree {

namespace {

// Appends `name` with the ASCII letters A-Z folded to lower case. Only ASCII
// is folded: a locale-aware fold would turn "I" into a dotless i under a
// Turkish locale and corrupt tag names.
void AppendLowerAscii(std::u16string& builder, std::u16string_view name) {
  for (char16_t c : name) builder += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Whether the node renders as its own text alone.
bool RendersOwnText(std::u16string_view name) noexcept {
  return name == u"#TEXT" || name == u"#SCRIPT" || name == u"#STYLE" || name == u"#COMMENT" ||
         name == u"#DOCUMENT";
}

// Appends NodeMarkup(node, asEndTag) to `builder`.
//  1. Text, script, style, comment and document nodes: their own text.
//  2. The document-type node: "<!DOCTYPE ", its own text, ">".
//  3. As an end tag: "</" + name in lower case + ">".
//  4. Otherwise the open form:
//     1. For each attribute in the map's order append key="value" and a
//        blank; a value holding a double quote is put in single quotes
//        instead. Nothing in the value is escaped.
//     2. When that attribute text is longer than 2 characters, it becomes one
//        blank followed by the text with every character up to U+0020
//        removed from both ends.
//     3. The whole: "<" + name in lower case + attribute text + ">" + own text.
void AppendNodeMarkup(const THtmlElement& node, bool asEndTag, std::u16string& builder) {
  const std::u16string_view name = node.FTagName.View();
  if (RendersOwnText(name)) {  // 1
    builder += node.FContent.View();
    return;
  }
  if (name == u"#DOCTYPE") {  // 2
    builder += u"<!DOCTYPE ";
    builder += node.FContent.View();
    builder += u'>';
    return;
  }
  if (asEndTag) {  // 3
    builder += u"</";
    AppendLowerAscii(builder, name);
    builder += u'>';
    return;
  }
  builder += u'<';  // 4
  AppendLowerAscii(builder, name);
  const size_t blankAt = builder.size();
  builder += u' ';
  const size_t attrBegin = builder.size();
  for (const TAttributeMap::TEntry& entry : node.FAttributes.Entries()) {  // 4.1
    const std::u16string_view value = entry.Value.View();
    const char16_t quote = value.find(u'"') != std::u16string_view::npos ? u'\'' : u'"';
    builder += entry.Key.View();
    builder += u'=';
    builder += quote;
    builder += value;
    builder += quote;
    builder += u' ';
  }
  if (builder.size() - attrBegin > 2) {  // 4.2
    size_t end = builder.size();
    while (end > attrBegin && builder[end - 1] <= u' ') --end;
    builder.resize(end);
    size_t lead = 0;
    while (attrBegin + lead < end && builder[attrBegin + lead] <= u' ') ++lead;
    builder.erase(attrBegin, lead);
  } else {
    builder.erase(blankAt, 1);  // no attributes: no blank before ">"
  }
  builder += u'>';  // 4.3
  builder += node.FContent.View();
}

// A node written with its own form, and where that form stands in the builder.
struct TRendered {
  THtmlElement* Node;
  size_t Start;
  size_t Length;
};

// Appends the node's form. Nodes whose form is their own text take that text
// as their source text at once; the others are noted in `rendered` and get
// theirs when the whole rendering is done.
void RenderNode(THtmlElement& node, bool asEndTag, std::u16string& builder,
                std::vector<TRendered>& rendered) {
  const size_t start = builder.size();
  AppendNodeMarkup(node, asEndTag, builder);
  if (RendersOwnText(node.FTagName.View()))
    node.FOrignal = node.FContent;  // the same text: share it
  else
    rendered.push_back({&node, start, builder.size() - start});
}

}  // namespace

std::u16string NodeMarkup(const THtmlElement& node, bool asEndTag) {
  std::u16string text;
  AppendNodeMarkup(node, asEndTag, text);
  return text;
}

// Renders in document order without recursion:
//  1. With includeSelf, write the node's open form.
//  2. Write each child's markup in order (its form, its children, its end tag).
//  3. With includeSelf and an end-tag node, write the end-tag node in the
//     close form, then its own children and end tag, as for any node.
//  4. Every node written gets its form as its new source text. The forms of
//     elements and end tags become slices of one counted copy of the
//     rendering, so a rendering makes one text buffer, not one per node.
// A frame stands for a node whose children are being written; the child
// count is read once when the frame starts.
void RenderMarkup(THtmlElement& node, bool includeSelf, std::u16string& builder) {
  struct TFrame {
    THtmlElement* Node;
    size_t Next;
    size_t Count;
    bool WithEndTag;
  };
  const size_t base = builder.size();
  std::vector<TRendered> rendered;
  std::vector<TFrame> stack;
  if (includeSelf) RenderNode(node, false, builder, rendered);
  stack.push_back({&node, 0, node.FChildren.size(), includeSelf});
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next < frame.Count) {
      THtmlElement* child = frame.Node->FChildren[frame.Next++].Get();
      RenderNode(*child, false, builder, rendered);
      stack.push_back({child, 0, child->FChildren.size(), true});
      continue;
    }
    THtmlElement* done = frame.Node;
    const bool withEndTag = frame.WithEndTag;
    stack.pop_back();
    if (withEndTag && done->FCloseTag) {
      THtmlElement* endTag = done->FCloseTag.Get();
      RenderNode(*endTag, true, builder, rendered);
      stack.push_back({endTag, 0, endTag->FChildren.size(), true});
    }
  }
  if (rendered.empty()) return;  // 4
  TTextBuffer* buffer = TTextBuffer::Create(std::u16string_view(builder).substr(base));
  buffer->AddRef();  // held while the slices are made
  for (const TRendered& r : rendered)
    r.Node->FOrignal = HtmlString(buffer, buffer->View().substr(r.Start - base, r.Length));
  buffer->Release();
}

// Pre-order without recursion: children are pushed last-first so that they
// come off the stack in order.
void CollectText(const THtmlElement& node, std::u16string& builder) {
  std::vector<const THtmlElement*> stack{&node};
  while (!stack.empty()) {
    const THtmlElement* next = stack.back();
    stack.pop_back();
    if (next->FTagName == u"#TEXT") builder += next->FContent.View();
    for (auto it = next->FChildren.rbegin(); it != next->FChildren.rend(); ++it) stack.push_back(it->Get());
  }
}

}  // namespace HtmlTree
