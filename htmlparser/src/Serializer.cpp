#include "Serializer.h"

#include <string_view>
#include <vector>

#include "HtmlDocument.h"
#include "NodeWalk.h"
#include "NodeWriter.h"
#include "base/AsciiCase.h"

namespace HtmlTree {

namespace {

void AppendLowerAscii(std::u16string& builder, std::u16string_view name) {
  for (char16_t c : name) builder += Base::ToLowerAscii(c);
}

// Whether a node of this name renders as its own text alone.
bool RendersOwnText(TNameId name) noexcept {
  return name == nmText || name == nmScript || name == nmStyle || name == nmComment || name == nmDocument;
}

// Appends the markup of a node (see NodeMarkup):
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
void AppendNodeMarkup(THtmlDocument& document, uint32_t number, bool asEndTag, TDecodedAttributes& scratch,
                      std::u16string& builder) {
  const TNameId nameId = document.NameOf(number);
  if (RendersOwnText(nameId)) {  // 1
    document.AppendContent(number, builder);
    return;
  }
  const std::u16string_view name = document.Names().Text(nameId);
  if (nameId == nmDocType) {  // 2
    builder += u"<!DOCTYPE ";
    document.AppendContent(number, builder);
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
  document.DecodedAttributes(number, scratch);
  for (size_t i = 0; i < scratch.Count(); ++i) {  // 4.1
    const std::u16string_view value = scratch.Value(i);
    const char16_t quote = value.find(u'"') != std::u16string_view::npos ? u'\'' : u'"';
    builder += scratch.Key(i);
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
  document.AppendContent(number, builder);
}

// Whether the node's source text reads `form`.
bool SourceReads(THtmlDocument& document, uint32_t number, std::u16string_view form) {
  const THtmlDocument::TText source = document.SourceOf(number);
  return source.IsOwn ? source.Own == form : SourceEquals(source.Bytes, document.Kind(), form);
}

// The markup walk. Every node written gets its form as its source text:
// nodes whose form is their own text take that text at once; for the others
// the form's place in the builder is noted, and once the rendering is done
// each takes a copy of its form, unless its source text reads the same
// already (a form that did not change is not stored again, so rendering a
// tree again and again takes no more memory). End tags whose node has not
// been made are noted on their element, which gives the node its close form
// when it is made.
class TMarkupWriter {
 public:
  TMarkupWriter(THtmlDocument& document, bool includeSelf, std::u16string& builder)
      : FDocument(document), FIncludeSelf(includeSelf), FBuilder(builder) {}

  bool Enter(uint32_t node, uint32_t depth) {
    if (depth > 0 || FIncludeSelf) Write(node, false);
    return true;
  }
  void Leave(uint32_t, uint32_t) {}
  bool EndTag(uint32_t element, uint32_t endTag, uint32_t depth) {
    if (depth == 0 && !FIncludeSelf) return false;
    if (endTag != kNone) {
      Write(endTag, true);
      return true;
    }
    // The close form of a node with the element's name and no texts.
    const TNameId name = FDocument.NameOf(element);
    if (name == nmDocType) {
      FBuilder += u"<!DOCTYPE >";
    } else if (!RendersOwnText(name)) {
      FBuilder += u"</";
      AppendLowerAscii(FBuilder, FDocument.Names().Text(name));
      FBuilder += u'>';
    }
    TNodeWriter::NoteEndTagRendered(FDocument, element);
    return false;
  }

  // Gives every noted node its form.
  void Finish() {
    for (const TWritten& written : FWritten) {
      const std::u16string_view form = std::u16string_view(FBuilder).substr(written.Start, written.Length);
      if (!SourceReads(FDocument, written.Node, form))
        TNodeWriter::SetSource(FDocument, written.Node, FDocument.Memory().Copy(form));
    }
  }

 private:
  struct TWritten {
    uint32_t Node;
    size_t Start;
    size_t Length;
  };

  // A node whose form is its own text takes that text as its source: a
  // text of its own, or its token's bytes (then its source reads them already).
  void Write(uint32_t node, bool asEndTag) {
    const size_t start = FBuilder.size();
    AppendNodeMarkup(FDocument, node, asEndTag, FScratch, FBuilder);
    if (!RendersOwnText(FDocument.NameOf(node))) {
      FWritten.push_back({node, start, FBuilder.size() - start});
      return;
    }
    const THtmlDocument::TText content = FDocument.ContentOf(node);
    if (content.IsOwn) {
      TNodeWriter::SetSource(FDocument, node, content.Own);
      return;
    }
    const THtmlDocument::TText source = FDocument.SourceOf(node);
    if (source.IsOwn || source.Bytes.data() != content.Bytes.data() ||
        source.Bytes.size() != content.Bytes.size())
      TNodeWriter::SetSource(FDocument, node, FDocument.DecodeToMemory(content.Bytes));
  }

  THtmlDocument& FDocument;
  const bool FIncludeSelf;
  std::u16string& FBuilder;
  std::vector<TWritten> FWritten;
  TDecodedAttributes FScratch;
};

}  // namespace

std::u16string NodeMarkup(const THtmlElement& node, bool asEndTag) {
  std::u16string text;
  TDecodedAttributes scratch;
  AppendNodeMarkup(node.Document(), node.Number(), asEndTag, scratch, text);
  return text;
}

// Renders in document order:
//  1. With includeSelf, write the node's open form.
//  2. Write each child's markup in order (its form, its children, its end tag).
//  3. With includeSelf and an end tag, write the end tag in the close form,
//     then the end-tag node's own children and end tag, as for any node.
//  4. Every node written gets its form as its new source text.
void RenderMarkup(THtmlDocument& document, uint32_t number, bool includeSelf, std::u16string& builder) {
  TMarkupWriter writer(document, includeSelf, builder);
  WalkNodes<true>(document, number, writer);
  writer.Finish();
}

void CollectText(THtmlDocument& document, uint32_t number, std::u16string& builder) {
  ForEachSubtreeNode(document, number, [&](uint32_t node) {
    if (document.NameOf(node) == nmText) document.AppendContent(node, builder);
  });
}

}  // namespace HtmlTree
