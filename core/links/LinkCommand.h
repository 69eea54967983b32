#pragma once
// The window's link command, the one procedure of its four buttons: list the
// page, image, script or style-sheet links of an HTML text. The kind's values
// (LinkValues.h), each turned into a link by the kind's rules (LinkRules.h),
// are listed once, letter case ignored (LinkList.h).
//
// A text of any length is parsed piece by piece: the same lines, in the same
// order, and the same parse error, as one parse of the whole text, while the
// tree of only one piece (about a megabyte of text) is held at a time and the
// cancel flag is looked at between pieces and between links. (A whole tree
// takes four to five times the text's UTF-8 size.)
//
// Why the pieces agree with the whole: the tokenizer starts every tag at a
// "<" read in its main loop, where it holds no state but its line and
// column, and the tree builder never moves a node, so the elements of a tree
// in document order are its start tags in the order of the text. So:
//   1. Parse the piece from `start` up to a cut (just before a "<" near
//      `start` + the piece length); a piece that reaches the text's end, or
//      a U+0000 (where tokenizing stops), is the last and runs to the end.
//      A text no longer than one piece is thus parsed whole, once.
//   2. A piece that fails to parse, or holds one element only, before the
//      last may have been cut inside a token: parse a piece twice as long.
//   3. The last element of the piece starts a tag in the whole text's parse
//      too: it is where the next piece starts; every token before it is
//      whole in the piece and the same as in the whole parse. (A piece
//      without elements holds whole texts, comments and declarations but
//      perhaps the last text: the next piece starts at the cut.)
//   4. List the links of the elements before it (of all, in the last piece),
//      in document order: for each, the command's attribute (empty when
//      absent), the rules applied (ApplyLinkRules), and the result appended
//      unless it lacks the required text or a line equal to it (case
//      ignored) is listed.
//   5. The last piece's parse error is the whole text's: parsed again behind
//      as many line breaks and blanks as stand before it in the text, its
//      message gives the same line and column as a parse of the whole.

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "LinkKinds.h"
#include "LinkList.h"

namespace Quorvane {

// Raised by ExtractLinks when its cancel flag is set.
class ELinksCancelled : public std::runtime_error {
 public:
  ELinksCancelled() : std::runtime_error("the link command was cancelled") {}
};

struct TLinkCommandOptions {
  std::size_t PieceLength = std::size_t{1} << 20;  // UTF-16 units of one piece, before cutting
  const std::atomic<bool>* Cancel = nullptr;       // not owned; null: never cancelled
  // Called before each piece is parsed and before its links are listed
  // (with false, then true), on the calling thread; may be empty.
  std::function<void(bool listing)> OnStep;
};

// Runs the link command of `kind` over `source`, joined to `address`, and
// answers the link box's lines. Raises HtmlTree::Exception for a text that
// does not parse (nothing is listed then), ELibraryError when the case
// folding needs ICU and cannot load it, and ELinksCancelled.
TLinkList ExtractLinks(TLinkKind kind, std::u16string_view source, std::u16string_view address,
                       const TLinkCommandOptions& options = {});

}  // namespace Quorvane
