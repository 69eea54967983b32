// Tokens inside SVG and MathML: elements take the namespace of the adjusted
// current node, self-closing tags close at once, and an HTML tag that cannot
// live there (a <p>, a <table>, a <font> with presentational attributes)
// closes the foreign elements up to the nearest HTML element or integration
// point and is handled there.
#include <algorithm>

#include "CodePoints.h"
#include "TreeBuilder.h"

namespace HtmlTree::Html5 {

namespace {

bool BreaksOut(const Token& token) {
  switch (token.tag) {
    case Tag::kB:
    case Tag::kBig:
    case Tag::kBlockquote:
    case Tag::kBody:
    case Tag::kBr:
    case Tag::kCenter:
    case Tag::kCode:
    case Tag::kDd:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kDt:
    case Tag::kEm:
    case Tag::kEmbed:
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
    case Tag::kHead:
    case Tag::kHr:
    case Tag::kI:
    case Tag::kImg:
    case Tag::kLi:
    case Tag::kListing:
    case Tag::kMenu:
    case Tag::kMeta:
    case Tag::kNobr:
    case Tag::kOl:
    case Tag::kP:
    case Tag::kPre:
    case Tag::kRuby:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kSpan:
    case Tag::kStrong:
    case Tag::kStrike:
    case Tag::kSub:
    case Tag::kSup:
    case Tag::kTable:
    case Tag::kTt:
    case Tag::kU:
    case Tag::kUl:
    case Tag::kVar:
      return true;
    case Tag::kFont:
      return token.FindAttribute("color") != nullptr || token.FindAttribute("face") != nullptr ||
             token.FindAttribute("size") != nullptr;
    default:
      return false;
  }
}

bool EqualsLowered(std::string_view name, std::string_view lower) {
  return name.size() == lower.size() &&
         std::equal(name.begin(), name.end(), lower.begin(),
                    [](char a, char b) { return ToAsciiLower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

void TreeBuilder::ForeignCharacters() {
  while (!text_.empty()) {
    if (text_.front() == '\0') {
      Error(ParseErrorKind::kUnexpectedCharacters);
      InsertCharacters("\xEF\xBF\xBD");
      text_.remove_prefix(1);
      continue;
    }
    const std::size_t end = std::min(text_.find('\0'), text_.size());
    const std::string_view run = text_.substr(0, end);
    InsertCharacters(run);
    if (std::any_of(run.begin(), run.end(),
                    [](char c) { return !IsHtmlSpace(static_cast<unsigned char>(c)); })) {
      framesetOk_ = false;
    }
    text_.remove_prefix(end);
  }
}

void TreeBuilder::ForeignContent(const Token& token) {
  switch (token.kind) {
    case TokenKind::kComment:
      return InsertComment(token);
    case TokenKind::kDoctype:
      return Error(ParseErrorKind::kUnexpectedDoctype);
    case TokenKind::kStartTag: {
      if (BreaksOut(token)) {
        Error(ParseErrorKind::kUnexpectedStartTag);
        while (N(Current()).ns != Namespace::kHtml && !IsMathMlTextIntegrationPoint(Current()) &&
               !IsHtmlIntegrationPoint(Current())) {
          Pop();
        }
        return ProcessInMode(mode_, token);
      }
      const Namespace ns = N(AdjustedCurrent()).ns;
      InsertForeignElement(token, ns);
      if (token.selfClosing) Pop();
      return;
    }
    case TokenKind::kEndTag: {
      if (token.name == "br" || token.name == "p") {
        Error(ParseErrorKind::kUnexpectedEndTag);
        while (N(Current()).ns != Namespace::kHtml && !IsMathMlTextIntegrationPoint(Current()) &&
               !IsHtmlIntegrationPoint(Current())) {
          Pop();
        }
        return ProcessInMode(mode_, token);
      }
      if (token.name == "script" && N(Current()).Is(Namespace::kSvg, Tag::kScript)) {
        Pop();
        return;
      }
      // The nearest open element of that name (in any case) closes; an HTML
      // element on the way hands the tag to the insertion mode.
      std::size_t i = open_.size() - 1;
      if (!EqualsLowered(N(open_[i]).name, token.name)) Error(ParseErrorKind::kUnexpectedEndTag);
      for (;;) {
        if (i == 0) return;
        const NodeId node = open_[i];
        if (EqualsLowered(N(node).name, token.name)) {
          open_.resize(i);
          return;
        }
        --i;
        if (N(open_[i]).ns == Namespace::kHtml) return ProcessInMode(mode_, token);
      }
    }
    default:
      return;
  }
}

}  // namespace HtmlTree::Html5
