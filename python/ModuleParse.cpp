// quorvane.parse: a page's document, its elements and their selectors,
// through the parser's public interface. An Element holds its node by a
// counted reference, which holds the node's document too: an element stays
// valid after its Document and every other element are gone.
//
// A document is not thread-safe (its counts are plain integers), so the
// calls on an element keep the GIL, which serialises them; only the parse,
// which makes a document no other thread sees yet, releases it.

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModuleParts.h"
#include "ModuleSupport.h"
#include "base/Utf8.h"
#include "core/batch/BatchInputs.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvanePython {

namespace {

using HtmlTree::IHtmlElement;
using HtmlTree::Ref;

// One node, held.
struct TElement {
  // The functions below dereference this without a check, so an element handed to Python must hold
  // a node.
  Ref<IHtmlElement> Node;
};

// The "#DOCUMENT" node a parse answered.
struct TDocument : TElement {};

std::string Utf8(const std::u16string& text) { return Base::Utf16ToUtf8(text); }

// Each match is wrapped with a counted reference of its own, so the list stays usable after the
// element it was asked of is gone. No match gives an empty list.
std::vector<TElement> Select(const TElement& element, const std::string& selector) {
  std::vector<TElement> found;
  try {
    for (const Ref<IHtmlElement>& node : element.Node->Select(Base::Utf8ToUtf16(selector)))
      found.push_back({node});
  } catch (const HtmlTree::Exception& e) {
    // A parser exception here is reported as ValueError, not ParseError: the argument is at fault,
    // not the page.
    throw py::value_error(std::string("bad selector: ") + e.what());
  }
  return found;
}

// Builds a fresh dict on every access, so changing it leaves the document as it was. Python dicts
// keep insertion order, which carries the order of the attributes over.
py::dict Attributes(const TElement& element) {
  py::dict attributes;
  for (const HtmlTree::TAttribute& attribute : HtmlTree::ViewOf(element.Node.Get()).Attributes())
    attributes[py::str(Base::Utf16ToUtf8(attribute.Key()))] = py::str(Base::Utf16ToUtf8(attribute.Value()));
  return attributes;
}

// Presence is decided by HasAttribute and not by the value, so an attribute with an empty value
// answers '' and only a missing one answers the default.
py::object Get(const TElement& element, const std::string& name, const py::object& otherwise) {
  const std::u16string key = Base::Utf8ToUtf16(name);
  if (!element.Node->HasAttribute(key)) return otherwise;
  return py::str(Utf8(element.Node->GetAttribute(key)));
}

// Makes a new list with new wrappers on every access; a loop that indexes e.children[i] rebuilds
// it each time, so keep the list in a variable. The count can be read once because the GIL is held
// throughout and the loop does not change the tree.
std::vector<TElement> Children(const TElement& element) {
  std::vector<TElement> children;
  const int32_t count = element.Node->GetChildCount();
  for (int32_t i = 0; i < count; ++i) children.push_back({element.Node->GetChild(i)});
  return children;
}

// A null reference, as at the top of the tree, becomes nullopt and so None in Python.
std::optional<TElement> Parent(const TElement& element) {
  if (Ref<IHtmlElement> parent = element.Node->GetParent()) return TElement{std::move(parent)};
  return std::nullopt;
}

// Reads the options and the page with the GIL, parses without it, and raises only once it is held
// again.
TDocument Parse(const py::object& page, bool html5, bool lenient, std::optional<std::string> charset) {
  // Only the parse options are set. MakeLinkCall still looks up the kind, although no links are
  // listed here, so the default kind in TLinkArgs has to be a known name.
  TLinkArgs args;
  args.Html5 = html5;
  args.Lenient = lenient;
  args.Charset = std::move(charset);
  const TLinkCall call = MakeLinkCall(args, IsTextPage(page));
  std::string bytes = PageBytes(page);
  TDocument document;
  // Failures leave the block below as plain strings, because building a Python exception needs the
  // GIL.
  std::optional<std::string> parseError;
  std::optional<std::pair<std::string, std::string>> otherError;
  {
    py::gil_scoped_release release;
    try {
      document.Node = Quorvane::ParsePage(std::move(bytes), 0, call.Work.Load.Charset, std::nullopt,
                                          call.Work.Load.Parse);
    } catch (const HtmlTree::Exception& e) {
      // The parser's own exception is caught first and kept apart, since RaiseParseError reads the
      // line and column out of its message.
      parseError = e.what();
    } catch (const std::exception& e) {
      // Other failures are classified while the exception object is still at hand; only the kind's
      // name and the message are carried out.
      otherError = {std::string(Quorvane::InputErrorKindName(Quorvane::InputErrorKindOf(e))), e.what()};
    }
  }
  // At most one of the two is set, and either call throws, so the return is reached only after a
  // parse that succeeded.
  if (parseError) RaiseParseError(*parseError);
  if (otherError) RaiseError(otherError->first, otherError->second);
  return document;
}

std::string Repr(const TElement& element) {
  const HtmlTree::TNodeView view = HtmlTree::ViewOf(element.Node.Get());
  const HtmlTree::TSourcePosition at = view.Position();
  return "<quorvane.Element " + Base::Utf16ToUtf8(view.Name()) + " at " + std::to_string(at.Line) + ":" +
         std::to_string(at.Col) + ">";
}

}  // namespace

void BindParse(py::module_& module) {
  // Wrappers are made anew on each access, so equality and hash go by the held node instead of the
  // wrapper: e.children[0].parent == e holds, though they are two Python objects, and both find
  // the same dict entry.
  py::class_<TElement>(module, "Element",
                       "A node of a parsed document: an element (name upper case, as the parser keeps "
                       "it), or a text, comment ... node (name '#TEXT', '#COMMENT' ...). It keeps its "
                       "document alive.")
      .def_property_readonly(
          "name", [](const TElement& e) { return Base::Utf16ToUtf8(HtmlTree::ViewOf(e.Node.Get()).Name()); },
          "The node's name: upper case for elements, '#TEXT', '#COMMENT' ... for the others.")
      .def_property_readonly("attrs", &Attributes,
                             "The attributes as a new dict: keys lower case, values with their character "
                             "references decoded, in the order of first appearance.")
      .def("get", &Get, py::arg("name"), py::arg("default") = py::none(),
           "The value of the attribute `name` (letter case ignored), else `default`.")
      .def_property_readonly(
          "text", [](const TElement& e) { return Utf8(e.Node->GetPlainText()); },
          "The plain text, as quorvane-cli text writes a document's.")
      .def_property_readonly(
          "markup", [](const TElement& e) { return Utf8(e.Node->GetOuterMarkup()); },
          "The node's markup, itself included.")
      .def_property_readonly(
          "inner_markup", [](const TElement& e) { return Utf8(e.Node->GetInnerMarkup()); },
          "The markup of the node's children.")
      .def_property_readonly("children", &Children, "The child nodes, text nodes included, in order.")
      .def_property_readonly("parent", &Parent, "The parent node, or None.")
      .def_property_readonly(
          "line", [](const TElement& e) { return HtmlTree::ViewOf(e.Node.Get()).Position().Line; },
          "The 1-based line where the node starts (0 for a node not made from the page).")
      .def_property_readonly(
          "col", [](const TElement& e) { return HtmlTree::ViewOf(e.Node.Get()).Position().Col; },
          "The 1-based column where the node starts (0 likewise).")
      .def("select", &Select, py::arg("selector"),
           "The nodes below this one that `selector` (CSS) matches, in document order; ValueError for a "
           "selector that does not parse.")
      .def("__eq__", [](const TElement& a, const TElement& b) { return a.Node == b.Node; })
      .def("__hash__", [](const TElement& e) { return std::hash<const void*>()(e.Node.Get()); })
      .def("__repr__", &Repr);
  // Element must be registered before this, since pybind11 refuses a base class it does not know.
  // Naming it as the base gives Document select, children and the other members.
  py::class_<TDocument, TElement>(module, "Document", "A parsed page: its '#DOCUMENT' node.");

  // The options are keyword-only, so new ones can be added without breaking callers.
  module.def("parse", &Parse, py::arg("page"), py::kw_only(), py::arg("html5") = false,
             py::arg("lenient") = false, py::arg("charset") = py::none(),
             R"(Parses a page (bytes, UTF-8 unless charset says otherwise, or str) and
answers its Document, whose select(selector) finds elements.

lenient: a browser's rules where the parser's own lose links (as
quorvane-cli --lenient); charset: a charset name, or "auto" to find it.
html5: the HTML standard's parse instead of the parser's own (which never
fails). Raises ParseError (.line, .col, .message) for a page that does not
parse. The GIL is released while
the page is parsed.)");
}

}  // namespace QuorvanePython
