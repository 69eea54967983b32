#pragma once
// Which attribute values a link command reads from a parsed page: the
// elements and attributes of each kind, met in document order by one walk of
// the tree (HtmlTree::WalkTree). The values are views into the document; they
// stay valid while the document lives and nothing changes it.

#include <functional>
#include <string_view>
#include <vector>

#include "LinkKinds.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

// How far a link command looks.
enum class TLinkReach {
  // The window's elements: a[href], img[src], script[src], link[href]. The
  // attribute is read from every such element, also when it is absent (its
  // value then is empty).
  Window,
  // The window's, and what pages load lazily or name without the usual
  // ending, as the kind's row of the table says (TLazySources, LinkKinds.h):
  //  - image: data-src, data-original and each candidate of srcset, on img
  //    and on source, where present;
  //  - script: a script with a src attribute is listed without ".js";
  //  - css: a link whose rel holds the word "stylesheet" (letter case
  //    ignored) is listed without ".css".
  // A value only this reach reads (a lazy attribute, or the kind's attribute
  // listed without the required text) is passed over when it is absent or
  // blank (nothing but blanks and control characters): it would name the
  // page itself.
  Lazy,
};

// One value a link command reads.
// Valid while the call that hands it out runs.
struct TLinkValue {
  const HtmlTree::TNodeView* Node;  // the element that carries it
  std::u16string_view Attribute;    // its attribute's lower-case name ("href", "srcset" ...)
  std::u16string_view Value;        // decoded; one candidate's address for srcset; empty when absent
  bool Present;                     // whether the element has the attribute
  // Whether the link must hold the kind's required text (LinkParams) to be
  // listed; false for the values Lazy lists without it.
  bool NeedsRequiredText;
};

// Calls `take` for each value `kind` reads in `document`'s tree (the document
// node or any subtree), in document order; within one element the kind's
// attribute first, then the lazy attributes and candidate lists in the
// table's order (src, data-src, data-original, srcset).
void ForEachLinkValue(TLinkKind kind, TLinkReach reach, const HtmlTree::TNodeView& document,
                      const std::function<void(const TLinkValue&)>& take);

// The addresses of the candidates of a srcset value, in order: each is the
// text up to the next blank, less any commas it ends in; its descriptors
// ("2x", "640w") are passed over up to the comma that ends the candidate (a
// comma inside parentheses does not).
std::vector<std::u16string_view> SrcsetAddresses(std::u16string_view srcset);

}  // namespace Quorvane
