#pragma once
// The link kinds: the one table that says what each kind of link is. The
// window's four link commands, the command line's KIND argument, the values a
// page gives (LinkValues.h), the rules that turn a value into a link
// (LinkRules.h) and the text that goes with a link all read it; a new kind
// is a new row here and an enumerator below. The kind `all` (every link a
// page holds) reads a second table, of the elements and attributes that hold
// links (LinkAttributes).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quorvane {

// Page, Image, Script and Css are the window's four commands; All is every
// link a page holds (the command line's `links all`): it has no window rules.
enum class TLinkKind { Page, Image, Script, Css, All };

// How a value that is not already an address is joined to the address text.
enum class TJoinRule {
  // A: a value whose first four characters are not exactly "http" becomes the
  // address text followed directly by the value.
  A,
  // B: as A, but a value containing ".com/", ".net/" or ".cn/" anywhere is
  // also left as it is.
  B,
};

// The parameters of one link command. All texts are static.
struct TLinkParams {
  std::u16string_view Selector;   // a bare tag name, e.g. "a"
  std::u16string_view Attribute;  // lower-case attribute name, e.g. "href"
  TJoinRule JoinRule;
  // Applied one after another: each occurrence of a text (".com//") becomes
  // the same text less its last "/" (".com/").
  std::span<const std::u16string_view> SlashRepairs;
  // Applied one after another, after the repairs: each occurrence is deleted.
  std::span<const std::u16string_view> Removals;
  // A value is listed only if it contains this text (case-sensitive);
  // empty: no condition.
  std::u16string_view RequiredText;
};

// When a lazily read value is listed without the kind's required text.
enum class TRequiredTextWaiver {
  None,              // never
  AttributePresent,  // when the element has the kind's attribute at all (script[src])
  RelStylesheet,     // when the element's rel holds the word "stylesheet" (link)
};

// What the lazy reach (TLinkReach::Lazy, `--lazy`) reads besides the window's values.
struct TLazySources {
  // More attributes of the kind's element, each read where present.
  std::span<const std::u16string_view> Attributes;
  // Attributes holding a candidate list (srcset): each candidate's address is a value.
  std::span<const std::u16string_view> CandidateLists;
  // Other elements (lower case) whose Attributes and CandidateLists are read too.
  std::span<const std::u16string_view> MoreElements;
  TRequiredTextWaiver Waiver = TRequiredTextWaiver::None;
};

// The text that goes with a link in the command line's tsv and jsonl output.
enum class TLinkTextSource {
  None,       // nothing
  PlainText,  // the element's plain text, character references decoded
  Alt,        // the element's alt attribute
};

// One row of the table.
struct TLinkKindInfo {
  TLinkKind Kind;
  std::string_view Name;  // as the command line names it: "page", "image", "script", "css"
  TLinkParams Params;     // the window's rules (all: none, every text empty)
  TLazySources Lazy;
  TLinkTextSource Text;
};

// How an attribute of LinkAttributes holds its links.
enum class TLinkValueForm {
  Address,        // the value is one address (href, src ...)
  CandidateList,  // a candidate list (srcset): each candidate's address
  Refresh,        // a refresh's content ("5; url=/next"): its address part, on a <meta http-equiv=refresh>
  Header,         // not an attribute: a header of a stored HTTP response (a 3xx's Location)
};

// One row of the links of `all`: an element and its attribute that holds links.
struct TLinkAttribute {
  std::u16string_view Element;    // lower case: "a"; for a Header row the header's source, "http"
  std::u16string_view Attribute;  // lower case as attributes are read: "href"; a Header row: "Location"
  std::u16string_view Path;       // the element in capitals, "@/", the attribute: "A@/href", "HTTP@/Location"
  TLinkValueForm Form;
  TLinkTextSource Text;  // the text that goes with its links
};

// Every element and attribute `links all` reads, elements in no particular
// order, an element's attributes in the order they are read: a/area href,
// link href, img/source src and srcset, script src, iframe/frame/embed src,
// object data, video/audio src and poster, form action, button/input
// formaction, blockquote/q/del/ins cite, meta content (http-equiv=refresh),
// base href, track src, input src (an image button), and a stored 3xx
// response's Location.
std::span<const TLinkAttribute> LinkAttributes();

// The row of a stored HTTP response's Location header (HTTP@/Location).
const TLinkAttribute& LocationAttribute();

// The table, in the order of TLinkKind.
std::span<const TLinkKindInfo> LinkKinds();

// The row of `kind`; the reference stays valid for the whole program.
const TLinkKindInfo& LinkKindInfo(TLinkKind kind);

// The parameters of `kind` (LinkKindInfo(kind).Params).
const TLinkParams& LinkParams(TLinkKind kind);

// The kind named `name` ("page", "image", "script", "css" or "all"; letter case as written).
std::optional<TLinkKind> LinkKindFromName(std::string_view name);

// The kinds' names in table order: "page", "image", "script", "css", "all".
std::span<const std::string_view> LinkKindNames();

}  // namespace Quorvane
