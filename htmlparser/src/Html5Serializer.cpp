/*
 * Writes a node's subtree as HTML markup, appending to a string the caller supplies.
 * SerializeHtml5 builds a TSerializer and has WalkNodes drive it: Enter writes start tags and
 * complete leaf nodes, Leave writes end tags. Both look the node up by number in the document and
 * choose by its name and namespace, so the two must agree on which nodes have no end tag. Names
 * are held in upper case and are lowered on the way out, with an extra adjustment for SVG.
 */
#include "Html5Serializer.h"

#include <string_view>

#include "NodeWalk.h"
#include "base/Utf8.h"
#include "html5/ForeignNames.h"
#include "htmlparser/HtmlParse.h"

namespace HtmlTree {

namespace {

constexpr std::u16string_view kVoidNames[] = {
    u"AREA", u"BASE",  u"BASEFONT", u"BGSOUND", u"BR",   u"COL",   u"EMBED",  u"FRAME", u"HR",
    u"IMG",  u"INPUT", u"KEYGEN",   u"LINK",    u"META", u"PARAM", u"SOURCE", u"TRACK", u"WBR"};
constexpr std::u16string_view kRawTextNames[] = {u"STYLE",   u"SCRIPT",   u"XMP",      u"IFRAME",
                                                 u"NOEMBED", u"NOFRAMES", u"PLAINTEXT"};

// Compares exactly, so callers must pass the name in upper case, as the lists spell it.
template <size_t N>
bool IsOneOf(std::u16string_view name, const std::u16string_view (&names)[N]) {
  for (std::u16string_view candidate : names)
    if (candidate == name) return true;
  return false;
}

void AppendLower(std::u16string_view name, std::u16string& out) {
  for (char16_t c : name) out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c);
}

// Escapes "&", U+00A0, "<" and ">", and in an attribute value '"'.
void AppendEscaped(std::u16string_view text, bool attribute, std::u16string& out) {
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'\u00A0':
        out += u"&nbsp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        // Text keeps its quotes and only values lose them: a<"b" becomes a&lt;"b" in text and
        // a&lt;&quot;b&quot; in an attribute.
        if (attribute) {
          out += u"&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out.push_back(c);
    }
  }
}

class TSerializer {
 public:
  TSerializer(THtmlDocument& document, uint32_t top, bool includeSelf, std::u16string& out)
      : FDocument(document), FTop(top), FIncludeSelf(includeSelf), FOut(out) {}

  bool Enter(uint32_t number, uint32_t) {
    // Answering true without writing lets the walk go on to the children, so only the inside of
    // the top node comes out.
    if (number == FTop && !FIncludeSelf) return true;
    const TNodeView view = FDocument.View(number);
    const TNameId name = view.NameId();
    if (name == nmText) {
      // The parent comes from the document, not from the walk, so text directly under a SCRIPT
      // stays raw even when the SCRIPT's own tags are not written.
      const TNodeView parent = ParentView(number);
      if (parent && IsRawTextParent(parent))
        FOut += view.Content();
      else
        AppendEscaped(view.Content(), false, FOut);
      return false;
    }
    if (name == nmComment) {
      FOut.append(u"<!--").append(view.Content()).append(u"-->");
      return false;
    }
    if (name == nmDocType) {
      // Its own text begins with its name, which is all the markup writes.
      const std::u16string_view text = view.Content();
      // Without a space, find answers npos and substr keeps the whole text; "html PUBLIC x" gives
      // <!DOCTYPE html>.
      FOut.append(u"<!DOCTYPE ").append(text.substr(0, text.find(u' '))).append(u">");
      return false;
    }
    if (name == nmDocument) return true;
    FOut.push_back(u'<');
    AppendName(view);
    for (const TAttribute& attribute : view.Attributes()) {
      FOut.push_back(u' ');
      if (NamespaceOf(view) == TNamespace::Svg) {
        // The adjusting function works on UTF-8, so the key is converted there and back.
        const std::string lower = Base::Utf16ToUtf8(attribute.Key());
        FOut += Base::Utf8ToUtf16(Html5::AdjustSvgAttributeName(lower));
      } else if (NamespaceOf(view) == TNamespace::MathMl && attribute.Key() == u"definitionurl") {
        FOut += u"definitionURL";
      } else {
        FOut += attribute.Key();
      }
      // The value is written even when empty, as in disabled="", and escaping its quotes keeps it
      // from ending early.
      FOut += u"=\"";
      AppendEscaped(attribute.Value(), true, FOut);
      FOut.push_back(u'"');
    }
    FOut.push_back(u'>');
    return !IsVoid(view);
  }

  void Leave(uint32_t number, uint32_t) {
    if (number == FTop && !FIncludeSelf) return;
    const TNodeView view = FDocument.View(number);
    const TNameId name = view.NameId();
    // Mirrors the cases where Enter wrote no start tag or answered false, so no stray end tag
    // appears even if the walk calls Leave for them.
    if (name == nmText || name == nmComment || name == nmDocType || name == nmDocument || IsVoid(view))
      return;
    FOut.append(u"</");
    AppendName(view);
    FOut.push_back(u'>');
  }

 private:
  TNodeView ParentView(uint32_t number) {
    const uint32_t parent = FDocument.ParentOf(number);
    return parent == kNone ? TNodeView() : FDocument.View(parent);
  }
  bool IsVoid(const TNodeView& view) const {
    // Only in the HTML namespace: an SVG element with a listed name still gets its end tag.
    return NamespaceOf(view) == TNamespace::Html && IsOneOf(view.Name(), kVoidNames);
  }
  bool IsRawTextParent(const TNodeView& view) const {
    if (NamespaceOf(view) != TNamespace::Html) return false;
    if (IsOneOf(view.Name(), kRawTextNames)) return true;
    // With scripting off, the text inside NOSCRIPT is escaped like any other.
    return view.Name() == u"NOSCRIPT" && FDocument.Html5()->Scripting;
  }
  void AppendName(const TNodeView& view) {
    if (NamespaceOf(view) != TNamespace::Svg) {
      AppendLower(view.Name(), FOut);
      return;
    }
    // Lowered into a separate string first, because the SVG adjustment is given the lower-case
    // name.
    std::u16string lower;
    AppendLower(view.Name(), lower);
    FOut += Base::Utf8ToUtf16(Html5::AdjustSvgTagName(Base::Utf16ToUtf8(lower)));
  }

  THtmlDocument& FDocument;
  const uint32_t FTop;
  const bool FIncludeSelf;
  std::u16string& FOut;
};

}  // namespace

// `out` is only appended to, so earlier content stays. For a P holding "a", includeSelf gives
// <p>a</p> and otherwise just a.
void SerializeHtml5(THtmlDocument& document, uint32_t number, bool includeSelf, std::u16string& out) {
  TSerializer serializer(document, number, includeSelf, out);
  WalkNodes<false>(document, number, serializer);
}

}  // namespace HtmlTree
