#pragma once
// Which attribute values a link command reads from a parsed page: the
// elements and attributes of each kind, met in document order by one walk of
// the tree (HtmlTree::WalkTree). The values are views into the document; they
// stay valid while the document lives and nothing changes it.

#include <functional>
#include <optional>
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
// The kind All reads every row of LinkAttributes (LinkKinds.h) in either
// reach: each attribute where present and not blank, a candidate list's
// candidates, and a <meta http-equiv=refresh>'s address (RefreshAddress).

// One value a link command reads.
// Valid while the call that hands it out runs.
struct TLinkValue {
  const HtmlTree::TNodeView* Node;  // the element that carries it; null for a header's (HTTP@/Location)
  std::u16string_view Attribute;    // its attribute's lower-case name ("href", "srcset" ...)
  std::u16string_view Value;        // decoded; one candidate's address for srcset; empty when absent
  bool Present;                     // whether the element has the attribute
  // Whether the link must hold the kind's required text (LinkParams) to be
  // listed; false for the values Lazy lists without it.
  bool NeedsRequiredText;
  // The kind All's row (its path, "A@/href"); null for the four kinds.
  const TLinkAttribute* Row = nullptr;
};

// Calls `take` for each value `kind` reads in `document`'s tree (the document
// node or any subtree), in document order; within one element the kind's
// attribute first, then the lazy attributes and candidate lists in the
// table's order (src, data-src, data-original, srcset); for All, an
// element's attributes in the order of LinkAttributes.
void ForEachLinkValue(TLinkKind kind, TLinkReach reach, const HtmlTree::TNodeView& document,
                      const std::function<void(const TLinkValue&)>& take);

// The addresses of the candidates of a srcset value, in order: each is the
// text up to the next blank, less any commas it ends in; its descriptors
// ("2x", "640w") are passed over up to the comma that ends the candidate (a
// comma inside parentheses does not).
std::vector<std::u16string_view> SrcsetAddresses(std::u16string_view srcset);

// The address a refresh's content names, as browsers read it: a time
// (digits and dots), then after a ";" or "," and blanks an optional "url="
// (letter case ignored, blanks around "="), then the rest, up to a closing
// quote when it begins with one. Nothing when the content is no refresh or
// names no address (it reloads the page itself).
std::optional<std::u16string_view> RefreshAddress(std::u16string_view content);

}  // namespace Quorvane
