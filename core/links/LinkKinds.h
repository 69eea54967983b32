#pragma once
// The link kinds: the one table that says what each kind of link is. The
// window's four link commands, the command line's KIND argument, the values a
// page gives (LinkValues.h), the rules that turn a value into a link
// (LinkRules.h) and the text that goes with a link all read it; a new kind
// is a new row here and an enumerator below.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quorvane {

enum class TLinkKind { Page, Image, Script, Css };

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
  TLinkParams Params;     // the window's rules
  TLazySources Lazy;
  TLinkTextSource Text;
};

// The table, in the order of TLinkKind.
std::span<const TLinkKindInfo> LinkKinds();

// The row of `kind`; the reference stays valid for the whole program.
const TLinkKindInfo& LinkKindInfo(TLinkKind kind);

// The parameters of `kind` (LinkKindInfo(kind).Params).
const TLinkParams& LinkParams(TLinkKind kind);

// The kind named `name` ("page", "image", "script" or "css"; letter case as written).
std::optional<TLinkKind> LinkKindFromName(std::string_view name);

// The kinds' names in table order: "page", "image", "script", "css".
std::span<const std::string_view> LinkKindNames();

}  // namespace Quorvane
