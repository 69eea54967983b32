#include "Serializer.h"

#include <string_view>
#include <vector>

#include "HtmlDocument.h"
#include "NodeWriter.h"
#include "htmlparser/AsciiCase.h"
#include "htmlparser/TreeWalker.h"

namespace HtmlTree {

namespace {

void AppendLowerAscii(std::u16string& builder, std::u16string_view name) {
  for (char16_t c : name) builder += ToLowerAscii(c);
}

// Whether a node of this name renders as its own text alone.
bool RendersOwnText(TNameId name) noexcept {
  return name == nmText || name == nmScript || name == nmStyle || name == nmComment || name == nmDocument;
}

// Appends the markup of a node with these parts (see NodeMarkup):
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
void AppendMarkup(const TNameTable& names, TNameId nameId, std::u16string_view content,
                  std::span<const TAttribute> attributes, bool asEndTag, std::u16string& builder) {
  if (RendersOwnText(nameId)) {  // 1
    builder += content;
    return;
  }
  const std::u16string_view name = names.Text(nameId);
  if (nameId == nmDocType) {  // 2
    builder += u"<!DOCTYPE ";
    builder += content;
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
  for (const TAttribute& attribute : attributes) {  // 4.1
    const std::u16string_view value = attribute.Value();
    const char16_t quote = value.find(u'"') != std::u16string_view::npos ? u'\'' : u'"';
    builder += attribute.Key();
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
  builder += content;
}

void AppendNodeMarkup(const THtmlElement& node, bool asEndTag, std::u16string& builder) {
  AppendMarkup(node.Document().Names(), node.NameId(), node.Content(), node.Attributes(), asEndTag, builder);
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
  TMarkupWriter(bool includeSelf, std::u16string& builder) : FIncludeSelf(includeSelf), FBuilder(builder) {}

  bool Enter(THtmlElement& node, uint32_t depth) {
    if (depth > 0 || FIncludeSelf) Write(node, false);
    return true;
  }
  void Leave(THtmlElement&, uint32_t) {}
  bool EndTag(THtmlElement& element, THtmlElement* endTag, uint32_t depth) {
    if (depth == 0 && !FIncludeSelf) return false;
    if (endTag) {
      Write(*endTag, true);
      return true;
    }
    AppendMarkup(element.Document().Names(), element.NameId(), {}, {}, true, FBuilder);
    TNodeWriter::NoteEndTagRendered(element);
    return false;
  }

  // Gives every noted node its form.
  void Finish() {
    for (const TWritten& written : FWritten) {
      const std::u16string_view form = std::u16string_view(FBuilder).substr(written.Start, written.Length);
      if (form != written.Node->Source())
        TNodeWriter::SetSource(*written.Node, written.Node->Document().Memory().Copy(form));
    }
  }

 private:
  struct TWritten {
    THtmlElement* Node;
    size_t Start;
    size_t Length;
  };

  void Write(THtmlElement& node, bool asEndTag) {
    const size_t start = FBuilder.size();
    AppendNodeMarkup(node, asEndTag, FBuilder);
    if (RendersOwnText(node.NameId()))
      TNodeWriter::SetSource(node, node.Content());
    else
      FWritten.push_back({&node, start, FBuilder.size() - start});
  }

  const bool FIncludeSelf;
  std::u16string& FBuilder;
  std::vector<TWritten> FWritten;
};

}  // namespace

std::u16string NodeMarkup(const THtmlElement& node, bool asEndTag) {
  std::u16string text;
  AppendNodeMarkup(node, asEndTag, text);
  return text;
}

// Renders in document order:
//  1. With includeSelf, write the node's open form.
//  2. Write each child's markup in order (its form, its children, its end tag).
//  3. With includeSelf and an end tag, write the end tag in the close form,
//     then the end-tag node's own children and end tag, as for any node.
//  4. Every node written gets its form as its new source text.
void RenderMarkup(THtmlElement& node, bool includeSelf, std::u16string& builder) {
  TMarkupWriter writer(includeSelf, builder);
  WalkTree<twEndTags>(node, writer);
  writer.Finish();
}

void CollectText(THtmlElement& node, std::u16string& builder) {
  struct TTextCollector {
    std::u16string& Builder;
    bool Enter(THtmlElement& visited, uint32_t) {
      if (visited.NameId() == nmText) Builder += visited.Content();
      return true;
    }
    void Leave(THtmlElement&, uint32_t) {}
  } collector{builder};
  WalkTree(node, collector);
}

}  // namespace HtmlTree
