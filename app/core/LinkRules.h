#pragma once
// The link commands: list the page, image, script or style-sheet links of an
// HTML text, joined to the address box's text by fixed text rules.
//
// The four commands share one procedure; they differ only in the parameters
// of TLinkParams (kept as data in LinkParams). The rules are plain text
// operations, not URL resolution. Every text is UTF-16; every comparison of
// the rules is exact (case-sensitive). Only the duplicate test of the link box
// (TLinkList) ignores letter case.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "HtmlElement.h"

namespace Quorvane {

enum class TLinkKind { Page, Image, Script, Css };

// "page", "image", "script" or "css".
std::optional<TLinkKind> LinkKindFromName(std::string_view name);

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

// The parameters of `kind`; the reference stays valid for the whole program.
const TLinkParams& LinkParams(TLinkKind kind);

// Turns one attribute value into the text the command would list:
//   1. join it to `address` by the command's join rule;
//   2. apply the slash repairs in order;
//   3. apply the removals in order.
// Each repair and each removal is one left-to-right pass over the
// non-overlapping occurrences; the text it writes is not searched again.
// The address is used as given (no trimming, no slash added or removed).
std::u16string ApplyLinkRules(const TLinkParams& params, std::u16string_view value,
                              std::u16string_view address);

// Whether `link` (a result of ApplyLinkRules) may be listed: it contains the
// command's required text, when the command names one.
bool HasRequiredText(const TLinkParams& params, std::u16string_view link);

// The link box: a list of lines, each without line breaks, with a hash set of
// the distinct lines keyed by their case-folded forms (CaseFold.h), so that
// the duplicate test takes constant time. The members that compare lines fold
// them, and raise ELibraryError (Platform.h) when a text needs ICU and ICU
// cannot be loaded; so does ExtractLinks.
class TLinkList {
 public:
  // Whether some line equals `text`, letter case ignored. A text holding a
  // line break (CR LF, LF or CR) never equals a single line.
  bool Contains(std::u16string_view text) const;

  // Appends `text` unless Contains(text); answers whether it appended. The
  // first form met of a line is the one kept. A text is cut at each line
  // break (CR LF, LF or CR), and each piece becomes a line: a text ending in
  // a line break ends with an empty line; the empty text is one empty line.
  bool AppendUnlessListed(std::u16string_view text);

  // Makes room for `lines` more lines without growing on the way.
  void Reserve(size_t lines);

  // The number of lines.
  size_t Count() const noexcept { return FLines.size(); }
  // Hands the lines over, leaving the list empty.
  std::vector<std::u16string> TakeLines();

 private:
  // Appends `text` as new last lines, cut at its line breaks.
  void Append(std::u16string_view text);
  void Clear();
  static constexpr size_t kFreeSlot = static_cast<size_t>(-1);
  // One entry of the set of distinct lines: open addressing, linear probing.
  struct TSlot {
    size_t Hash = 0;          // hash of the line's folded form
    size_t Line = kFreeSlot;  // index into FLines; kFreeSlot: unused
  };

  // The slot holding a line equal to `text` (case ignored; `hash` is the hash
  // of its folded form), or the free slot where it belongs. FSlots must not be empty.
  size_t FindSlot(std::u16string_view text, size_t hash) const;
  // Appends `line` (no line break in it); FScratch holds its folded form.
  void AppendFoldedLine(std::u16string_view line);
  // Moves every entry into a table of `size` slots (a power of two, more than twice FUsed).
  void Rehash(size_t size);

  std::vector<std::u16string> FLines;  // in order of appending
  std::vector<TSlot> FSlots;           // one per distinct line; a power of two in size, or empty
  size_t FUsed = 0;                    // slots in use
  std::u16string FScratch;             // the folded form of the text being looked up
};

// Runs the link command of `kind` over `source`, appending to `box` (which the
// caller has emptied):
//   1. parse `source` (ParseHtml); when no document comes back, stop;
//   2. walk the command's elements in document order (LinkValues.h, the
//      window's reach);
//   3. for each element: read the command's attribute (empty when absent),
//      apply the rules (ApplyLinkRules), and append the result unless it
//      lacks the required text or a line equal to it (case ignored) is listed.
// Raises HtmlTree::Exception when the source does not parse; the lines
// appended before an error stay in `box`.
void ExtractLinks(TLinkKind kind, std::u16string_view source, std::u16string_view address, TLinkList& box);

// Steps 2 and 3 of ExtractLinks on a page parsed already (for instance from
// UTF-8 bytes with HtmlTree::ParseHtmlUtf8).
void ListLinks(TLinkKind kind, HtmlTree::Ref<HtmlTree::IHtmlElement> document, std::u16string_view address,
               TLinkList& box);

// The same, answering the link box's lines: each line once (letter case
// ignored), in order of first appearance.
std::vector<std::u16string> ExtractLinks(TLinkKind kind, std::u16string_view source,
                                         std::u16string_view address);

}  // namespace Quorvane
