#include "LinkCommand.h"

#include <algorithm>
#include <optional>
#include <string>

#include "LinkRules.h"
#include "LinkValues.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

namespace {

bool Before(const HtmlTree::TSourcePosition& a, const HtmlTree::TSourcePosition& b) {
  return a.Line < b.Line || (a.Line == b.Line && a.Col < b.Col);
}

// The position of the last element of `document`'s tree in document order,
// or nothing when the tree holds no element.
std::optional<HtmlTree::TSourcePosition> LastElementPosition(const HtmlTree::TNodeView& document) {
  struct TFinder final : HtmlTree::TNodeVisitor {
    HtmlTree::TNodeView Last;
    bool Enter(const HtmlTree::TNodeView& node, uint32_t depth) override {
      if (depth > 0 && !node.Name().starts_with(u'#')) Last = node;
      return true;
    }
    void Leave(const HtmlTree::TNodeView&, uint32_t) override {}
  } finder;
  HtmlTree::WalkTree(document, finder);
  if (!finder.Last) return std::nullopt;
  return finder.Last.Position();
}

// The index in `text` of the unit at `position` (lines counted by LF alone,
// both numbers 1-based, a column per unit), or text.size() past its end.
std::size_t OffsetOf(std::u16string_view text, HtmlTree::TSourcePosition position) {
  std::size_t lineStart = 0;
  for (int32_t line = 1; line < position.Line; ++line) {
    const std::size_t lf = text.find(u'\n', lineStart);
    if (lf == std::u16string_view::npos) return text.size();
    lineStart = lf + 1;
  }
  return std::min(text.size(), lineStart + static_cast<std::size_t>(std::max(1, position.Col) - 1));
}

// Parses `piece` placed where it stands in `source` (at `start`): behind as
// many LFs as come before it and as many blanks as stand before it on its
// line, so that every line and column the parser reports is the whole
// text's. Answers only by raising the parse error.
[[noreturn]] void RaiseInPlace(std::u16string_view source, std::size_t start, std::u16string_view piece) {
  const std::u16string_view before = source.substr(0, start);
  const std::size_t lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), u'\n'));
  const std::size_t lastLf = before.rfind(u'\n');
  const std::size_t column = lastLf == std::u16string_view::npos ? start : start - lastLf - 1;
  std::u16string placed(lines, u'\n');
  placed.append(column, u' ');
  placed.append(piece);
  HtmlTree::ParseOwnedHtml(std::move(placed));
  throw std::logic_error("a piece that failed to parse parsed in place");  // cannot happen
}

}  // namespace

TLinkList ExtractLinks(TLinkKind kind, std::u16string_view source, std::u16string_view address,
                       const TLinkCommandOptions& options) {
  const TLinkParams& params = LinkParams(kind);
  const std::size_t pieceLength = std::max<std::size_t>(options.PieceLength, 16);
  const std::size_t end = source.size();
  const std::size_t firstNul = std::min(source.find(u'\0'), end);
  auto checkCancel = [&options] {
    if (options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed)) throw ELinksCancelled();
  };
  auto step = [&options](bool listing) {
    if (options.OnStep) options.OnStep(listing);
  };

  TLinkList box;
  std::size_t start = 0;
  std::size_t length = pieceLength;
  for (;;) {
    checkCancel();
    // 1. The piece: up to just before a "<" near start + length, or all the rest.
    const bool last = length >= end - start || start + length > firstNul;
    std::size_t cut = end;
    if (!last) {
      cut = source.rfind(u'<', start + length);
      if (cut == std::u16string_view::npos || cut <= start) cut = start + length;
    }
    const std::u16string_view piece = source.substr(start, cut - start);
    step(false);
    HtmlTree::Ref<HtmlTree::IHtmlElement> parsed;
    try {
      parsed = HtmlTree::ParseOwnedHtml(std::u16string(piece));
    } catch (const HtmlTree::Exception&) {
      if (!last) {  // 2. perhaps cut inside a token
        length *= 2;
        continue;
      }
      if (start == 0) throw;
      RaiseInPlace(source, start, piece);  // 5.
    }
    const HtmlTree::TNodeView document = HtmlTree::ViewOf(parsed.Get());
    if (!document) return box;

    // 3. Where the next piece starts.
    HtmlTree::TSourcePosition next{INT32_MAX, INT32_MAX};
    std::size_t nextStart = end;
    if (!last) {
      const std::optional<HtmlTree::TSourcePosition> lastElement = LastElementPosition(document);
      if (lastElement) {
        nextStart = OffsetOf(piece, *lastElement);
        if (nextStart == 0) {  // 2. one element only: no progress
          length *= 2;
          continue;
        }
        next = *lastElement;
        nextStart += start;
      } else {
        // No element: only text, comments and declarations, each whole but
        // perhaps the last run of text; the next piece goes on from the cut.
        nextStart = cut;
      }
    }

    // 4. The links of the elements before it.
    step(true);
    std::size_t sinceCheck = 0;
    ForEachLinkValue(kind, TLinkReach::Window, document, [&](const TLinkValue& value) {
      if (!last && !Before(value.Node->Position(), next)) return;
      if (++sinceCheck % 1024 == 0) checkCancel();
      const std::u16string link = ApplyLinkRules(params, value.Value, address);
      if (HasRequiredText(params, link)) box.AppendUnlessListed(link);
    });
    if (last) return box;
    start = nextStart;
    length = pieceLength;
  }
}

}  // namespace Quorvane
