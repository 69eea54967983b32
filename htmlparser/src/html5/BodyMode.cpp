// The "in body" insertion mode: most of a page's tags land here.
#include <algorithm>

#include "CodePoints.h"
#include "TreeBuilder.h"

namespace HtmlTree::Html5 {

namespace {

using K = TokenKind;
using M = InsertionMode;
using E = ParseErrorKind;

template <typename... Tags>
bool IsOneOf(Tag tag, Tags... tags) {
  return ((tag == tags) || ...);
}

// Holds only while kH1 to kH6 stand in order, with nothing else between them, in Tag.
bool IsHeading(Tag tag) { return tag >= Tag::kH1 && tag <= Tag::kH6; }

// The match ignores ASCII case but must be exact: "HIDDEN" passes, while a value with a blank
// around it fails the length test. A missing type attribute counts as not hidden.
bool IsHiddenType(const Token& token) {
  const std::string* type = token.FindAttribute("type");
  if (type == nullptr || type->size() != 6) return false;
  std::string lower;
  for (const char c : *type) lower.push_back(ToAsciiLower(static_cast<unsigned char>(c)));
  return lower == "hidden";
}

}  // namespace

// Eats text_ from the front until it is empty. For "a", U+0000, "b" it inserts "a", reports one
// error, then inserts "b" as a second run.
void TreeBuilder::BodyCharacters() {
  // U+0000 is dropped; the rest is inserted after the open formatting
  // elements are reopened; anything but blanks ends "frameset-ok".
  while (!text_.empty()) {
    if (text_.front() == '\0') {
      Error(E::kUnexpectedCharacters);
      text_.remove_prefix(1);
      continue;
    }
    // Without a U+0000 find gives npos, and min turns that into the rest of the text. The run is
    // never empty, since the front is known not to be U+0000, so each pass moves on.
    const std::size_t end = std::min(text_.find('\0'), text_.size());
    const std::string_view run = text_.substr(0, end);
    ReconstructFormatting();
    InsertCharacters(run);
    if (framesetOk_ && std::any_of(run.begin(), run.end(),
                                   [](char c) { return !IsHtmlSpace(static_cast<unsigned char>(c)); })) {
      framesetOk_ = false;
    }
    text_.remove_prefix(end);
  }
}

// Sorts a token by kind. Character tokens do nothing here because body text goes through
// BodyCharacters, which reads text_ instead of the token.
void TreeBuilder::InBody(const Token& token) {
  switch (token.kind) {
    case K::kComment:
      return InsertComment(token);
    case K::kDoctype:
      return Error(E::kUnexpectedDoctype);
    case K::kEof:
      if (!templateModes_.empty()) return InTemplate(token);
      return;
    case K::kStartTag:
      return InBodyStartTag(token);
    case K::kEndTag:
      return InBodyEndTag(token);
    case K::kCharacters:
      return;
  }
}

// A case that returns has dealt with the tag in full; one that breaks falls through to the ending
// shared with unlisted tags, which reopens the formatting elements and inserts an ordinary
// element.
void TreeBuilder::InBodyStartTag(const Token& token) {
  const Tag tag = token.tag;
  switch (tag) {
    case Tag::kHtml:
      Error(E::kUnexpectedStartTag);
      if (HasOpen(Tag::kTemplate)) return;
      return MergeAttributes(token, open_.front());
    case Tag::kBase:
    case Tag::kBasefont:
    case Tag::kBgsound:
    case Tag::kLink:
    case Tag::kMeta:
    case Tag::kNoframes:
    case Tag::kScript:
    case Tag::kStyle:
    case Tag::kTemplate:
    case Tag::kTitle:
      return InHead(token);
    case Tag::kBody:
      Error(E::kUnexpectedStartTag);
      // The size is tested first so that open_[1] exists. The second entry of the stack must be
      // the body, or there is nothing to merge the attributes into.
      if (open_.size() == 1 || !N(open_[1]).IsHtml(Tag::kBody) || HasOpen(Tag::kTemplate)) return;
      framesetOk_ = false;
      return MergeAttributes(token, open_[1]);
    case Tag::kFrameset:
      Error(E::kUnexpectedStartTag);
      // A frameset may replace the body only while framesetOk_ still holds, that is, before text
      // other than blanks or one of the tags that clear the flag has come.
      if (open_.size() == 1 || !N(open_[1]).IsHtml(Tag::kBody) || !framesetOk_) return;
      // The body leaves the tree before the stack is cut, as its id is read from the stack.
      // Cutting to one entry also drops everything opened inside the body, so the frameset lands
      // under the root.
      document_.Detach(open_[1]);
      open_.resize(1);
      InsertElement(token);
      mode_ = M::kInFrameset;
      return;
    case Tag::kAddress:
    case Tag::kArticle:
    case Tag::kAside:
    case Tag::kBlockquote:
    case Tag::kCenter:
    case Tag::kDetails:
    case Tag::kDialog:
    case Tag::kDir:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kFieldset:
    case Tag::kFigcaption:
    case Tag::kFigure:
    case Tag::kFooter:
    case Tag::kHeader:
    case Tag::kHgroup:
    case Tag::kMain:
    case Tag::kMenu:
    case Tag::kNav:
    case Tag::kOl:
    case Tag::kP:
    case Tag::kSearch:
    case Tag::kSection:
    case Tag::kSummary:
    case Tag::kUl:
      // A block ends an open paragraph: in "<p>a<div>b" the div becomes a sibling of the p, not
      // its child.
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      InsertElement(token);
      return;
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      // Only a heading that is the current node is closed. "<h1>a<h2>b" gives two siblings, but in
      // "<h1><span><h2>" the span is current and the h2 nests.
      if (N(Current()).ns == Namespace::kHtml && IsHeading(N(Current()).tag)) {
        Error(E::kMisnestedTag);
        Pop();
      }
      InsertElement(token);
      return;
    case Tag::kPre:
    case Tag::kListing:
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      InsertElement(token);
      // A newline right after the start tag is not part of the content; the flag carries that over
      // to the next token.
      skipNextNewline_ = true;
      framesetOk_ = false;
      return;
    case Tag::kForm:
      // form_ remembers the open form, so a second one inside it is ignored. Inside a template
      // form_ is neither obeyed nor set, and forms there are tracked by the stack alone.
      if (form_ != kNoNode && !HasOpen(Tag::kTemplate)) return Error(E::kUnexpectedStartTag);
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      {
        const NodeId form = InsertElement(token);
        if (!HasOpen(Tag::kTemplate)) form_ = form;
      }
      return;
    case Tag::kLi:
    case Tag::kDd:
    case Tag::kDt: {
      framesetOk_ = false;
      // Searches from the innermost open element outwards for an item to close. In
      // "<li>a<ul><li>b" the inner ul is special and stops the search, so the outer li stays open;
      // address, div and p are passed over, so "<li><div>a<li>" does close the first li.
      for (std::size_t i = open_.size(); i-- > 0;) {
        const Node& node = N(open_[i]);
        const bool match =
            tag == Tag::kLi ? node.IsHtml(Tag::kLi) : (node.IsHtml(Tag::kDd) || node.IsHtml(Tag::kDt));
        if (match) {
          GenerateImpliedEndTags(node.tag);
          if (!CurrentIs(node.tag)) Error(E::kMisnestedTag);
          PopUntil(node.tag);
          break;
        }
        if (IsSpecial(open_[i]) && !node.IsHtml(Tag::kAddress) && !node.IsHtml(Tag::kDiv) &&
            !node.IsHtml(Tag::kP)) {
          break;
        }
      }
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      InsertElement(token);
      return;
    }
    case Tag::kPlaintext:
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      InsertElement(token);
      // By the HTML standard no end tag leaves this state: the rest of the input is text.
      tokenizer_.SetState(TokenizerState::kPlaintext);
      return;
    case Tag::kButton:
      // Buttons do not nest: the open one is closed, with all that was opened in it, before the
      // new one is inserted.
      if (InScope(Tag::kButton)) {
        Error(E::kMisnestedTag);
        GenerateImpliedEndTags();
        PopUntil(Tag::kButton);
      }
      ReconstructFormatting();
      InsertElement(token);
      framesetOk_ = false;
      return;
    case Tag::kA: {
      // Links do not nest either. An earlier a that is still in the formatting list is closed as
      // if its end tag had come, using made_ as that token.
      const NodeId open = FormattingAfterMarker("a");
      if (open != kNoNode) {
        Error(E::kMisnestedTag);
        made_.kind = K::kEndTag;
        made_.name = "a";
        made_.tag = Tag::kA;
        made_.attributeCount = 0;
        if (!AdoptionAgency(made_)) InBodyOtherEndTag(made_);
        // The adoption agency can leave the element in place, for example when it is in the list
        // but not in scope. Both removals make sure it is gone, or the reopening below could bring
        // it back; they also run when it has already been removed.
        RemoveFormatting(open);
        RemoveFromStack(open);
      }
      ReconstructFormatting();
      PushFormatting(InsertElement(token));
      return;
    }
    case Tag::kB:
    case Tag::kBig:
    case Tag::kCode:
    case Tag::kEm:
    case Tag::kFont:
    case Tag::kI:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kStrike:
    case Tag::kStrong:
    case Tag::kTt:
    case Tag::kU:
      // Being in the formatting list as well as on the stack lets the element outlive its parent:
      // in "<p><b>x</p><p>y" the b is closed with the first p and reopened when "y" arrives.
      ReconstructFormatting();
      PushFormatting(InsertElement(token));
      return;
    case Tag::kNobr:
      // Reopening comes before the scope test, so a nobr that was closed with its parent but is
      // still listed is found and ended too.
      ReconstructFormatting();
      if (InScope(Tag::kNobr)) {
        Error(E::kMisnestedTag);
        made_.kind = K::kEndTag;
        made_.name = "nobr";
        made_.tag = Tag::kNobr;
        made_.attributeCount = 0;
        if (!AdoptionAgency(made_)) InBodyOtherEndTag(made_);
        // Ending the old nobr may have closed other formatting elements with it; they are reopened
        // before the new one goes in.
        ReconstructFormatting();
      }
      PushFormatting(InsertElement(token));
      return;
    case Tag::kApplet:
    case Tag::kMarquee:
    case Tag::kObject:
      ReconstructFormatting();
      InsertElement(token);
      // kNoNode is the marker in the formatting list. Entries before it are not looked up by
      // FormattingAfterMarker, so an end tag inside the object cannot close formatting begun
      // outside. The matching end tag clears the list back to it.
      formatting_.push_back(kNoNode);
      framesetOk_ = false;
      return;
    case Tag::kTable:
      // In quirks mode the table stays inside an open p; otherwise it ends the p.
      if (document_.quirksMode != QuirksMode::kQuirks && InScope(Tag::kP, Scope::kButton)) ClosePElement();
      InsertElement(token);
      framesetOk_ = false;
      mode_ = M::kInTable;
      return;
    case Tag::kArea:
    case Tag::kBr:
    case Tag::kEmbed:
    case Tag::kImg:
    case Tag::kKeygen:
    case Tag::kWbr:
      ReconstructFormatting();
      InsertElement(token);
      // These elements have no content, so each is popped at once and what follows becomes its
      // sibling.
      Pop();
      framesetOk_ = false;
      return;
    case Tag::kInput:
      if (context_ != kNoNode && N(context_).IsHtml(Tag::kSelect)) return Error(E::kUnexpectedStartTag);
      // An input cannot sit in a select: the open select is closed and the input goes after it.
      if (InScope(Tag::kSelect)) {
        Error(E::kUnexpectedStartTag);
        PopUntil(Tag::kSelect);
      }
      ReconstructFormatting();
      InsertElement(token);
      Pop();
      // A hidden input shows nothing, so it does not stop a later frameset from replacing the
      // body.
      if (!IsHiddenType(token)) framesetOk_ = false;
      return;
    case Tag::kParam:
    case Tag::kSource:
    case Tag::kTrack:
      InsertElement(token);
      Pop();
      return;
    case Tag::kHr:
      if (InScope(Tag::kSelect)) {
        // Closes an open option or optgroup so that the hr becomes a child of the select. One
        // still in scope afterwards has another element open inside it, which is reported but not
        // undone.
        GenerateImpliedEndTags();
        if (InScope(Tag::kOption) || InScope(Tag::kOptgroup)) Error(E::kMisnestedTag);
      } else if (InScope(Tag::kP, Scope::kButton)) {
        ClosePElement();
      }
      InsertElement(token);
      Pop();
      framesetOk_ = false;
      return;
    case Tag::kImage: {
      Error(E::kUnexpectedStartTag);
      // Works on a copy because the token is const. With the tag changed, the call lands in the
      // kImg case and goes no deeper.
      Token renamed = token;
      renamed.name = "img";
      renamed.tag = Tag::kImg;
      return InBodyStartTag(renamed);
    }
    case Tag::kTextarea:
      InsertElement(token);
      skipNextNewline_ = true;
      tokenizer_.SetState(TokenizerState::kRcdata);
      // The current mode is saved before mode_ is overwritten, as it is the one to go back to
      // after the text.
      originalMode_ = mode_;
      framesetOk_ = false;
      mode_ = M::kText;
      return;
    case Tag::kXmp:
      if (InScope(Tag::kP, Scope::kButton)) ClosePElement();
      ReconstructFormatting();
      framesetOk_ = false;
      return ParseRawText(token, TokenizerState::kRawtext);
    case Tag::kIframe:
      framesetOk_ = false;
      return ParseRawText(token, TokenizerState::kRawtext);
    case Tag::kNoembed:
      return ParseRawText(token, TokenizerState::kRawtext);
    case Tag::kNoscript:
      // With scripting on the content is kept as raw text; with it off noscript is inserted like
      // any ordinary element.
      if (scripting_) return ParseRawText(token, TokenizerState::kRawtext);
      break;
    case Tag::kSelect:
      if (context_ != kNoNode && N(context_).IsHtml(Tag::kSelect)) return Error(E::kUnexpectedStartTag);
      if (InScope(Tag::kSelect)) {
        Error(E::kUnexpectedStartTag);
        // A select start tag inside a select acts as its end tag: the open one closes and no new
        // one is made.
        PopUntil(Tag::kSelect);
        return;
      }
      ReconstructFormatting();
      InsertElement(token);
      framesetOk_ = false;
      return;
    case Tag::kOption:
      if (InScope(Tag::kSelect)) {
        // Sparing optgroup lets "<optgroup><option>a<option>b" close the first option and keep
        // both in the same group. An optgroup start tag spares nothing, so it ends the open group
        // as well.
        GenerateImpliedEndTags(Tag::kOptgroup);
        if (InScope(Tag::kOption)) Error(E::kMisnestedTag);
      } else if (CurrentIs(Tag::kOption)) {
        Pop();
      }
      ReconstructFormatting();
      InsertElement(token);
      return;
    case Tag::kOptgroup:
      if (InScope(Tag::kSelect)) {
        GenerateImpliedEndTags();
        if (InScope(Tag::kOption) || InScope(Tag::kOptgroup)) Error(E::kMisnestedTag);
      } else if (CurrentIs(Tag::kOption)) {
        Pop();
      }
      ReconstructFormatting();
      InsertElement(token);
      return;
    case Tag::kRb:
    case Tag::kRtc:
      if (InScope(Tag::kRuby)) {
        GenerateImpliedEndTags();
        if (!CurrentIs(Tag::kRuby)) Error(E::kMisnestedTag);
      }
      InsertElement(token);
      return;
    case Tag::kRp:
    case Tag::kRt:
      if (InScope(Tag::kRuby)) {
        // An rtc may hold rt and rp, so it is left open here, while the rb and rtc case above
        // closes it.
        GenerateImpliedEndTags(Tag::kRtc);
        if (!CurrentIs(Tag::kRtc) && !CurrentIs(Tag::kRuby)) Error(E::kMisnestedTag);
      }
      InsertElement(token);
      return;
    case Tag::kMath:
    case Tag::kSvg:
      ReconstructFormatting();
      InsertForeignElement(token, tag == Tag::kMath ? Namespace::kMathMl : Namespace::kSvg);
      if (token.selfClosing) Pop();
      return;
    case Tag::kCaption:
    case Tag::kCol:
    case Tag::kColgroup:
    case Tag::kFrame:
    case Tag::kHead:
    case Tag::kTbody:
    case Tag::kTd:
    case Tag::kTfoot:
    case Tag::kTh:
    case Tag::kThead:
    case Tag::kTr:
      // Only the tag is dropped; its content still goes into the current element.
      return Error(E::kUnexpectedStartTag);
    default:
      break;
  }
  ReconstructFormatting();
  InsertElement(token);
}

// Most cases share one pattern: an element not in scope makes the tag an ignored error; otherwise
// implied end tags are generated, a wrong current node is reported, and the stack is popped
// through the element all the same. For "<div><span></div>" that is one error, and both elements
// close.
void TreeBuilder::InBodyEndTag(const Token& token) {
  const Tag tag = token.tag;
  switch (tag) {
    case Tag::kTemplate:
      return InHead(token);
    case Tag::kBody:
    case Tag::kHtml:
      if (!InScope(Tag::kBody)) return Error(E::kUnexpectedEndTag);
      // Nothing is popped: the body stays on the stack and only the mode changes. An html end tag
      // is then handed on to the new mode.
      mode_ = M::kAfterBody;
      if (tag == Tag::kHtml) AfterBody(token);
      return;
    case Tag::kAddress:
    case Tag::kArticle:
    case Tag::kAside:
    case Tag::kBlockquote:
    case Tag::kButton:
    case Tag::kCenter:
    case Tag::kDetails:
    case Tag::kDialog:
    case Tag::kDir:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kFieldset:
    case Tag::kFigcaption:
    case Tag::kFigure:
    case Tag::kFooter:
    case Tag::kHeader:
    case Tag::kHgroup:
    case Tag::kListing:
    case Tag::kMain:
    case Tag::kMenu:
    case Tag::kNav:
    case Tag::kOl:
    case Tag::kPre:
    case Tag::kSearch:
    case Tag::kSection:
    case Tag::kSelect:
    case Tag::kSummary:
    case Tag::kUl:
      if (!InScope(tag)) return Error(E::kUnexpectedEndTag);
      GenerateImpliedEndTags();
      if (!CurrentIs(tag)) Error(E::kMisnestedTag);
      PopUntil(tag);
      return;
    case Tag::kForm:
      if (!HasOpen(Tag::kTemplate)) {
        const NodeId node = form_;
        // Cleared before the tests, so even an end tag that is then rejected lets a new form
        // start.
        form_ = kNoNode;
        if (node == kNoNode || !NodeInScope(node)) return Error(E::kUnexpectedEndTag);
        GenerateImpliedEndTags();
        if (Current() != node) Error(E::kMisnestedTag);
        // Only the form leaves the stack. In "<form><div></form>x" the div stays open and takes
        // the "x".
        RemoveFromStack(node);
        return;
      }
      if (!InScope(Tag::kForm)) return Error(E::kUnexpectedEndTag);
      GenerateImpliedEndTags();
      if (!CurrentIs(Tag::kForm)) Error(E::kMisnestedTag);
      PopUntil(Tag::kForm);
      return;
    case Tag::kP:
      if (!InScope(Tag::kP, Scope::kButton)) {
        Error(E::kUnexpectedEndTag);
        // An end tag with no p to close still leaves an empty p in the tree: one is inserted here
        // and closed right below.
        InsertElementNamed("p");
      }
      ClosePElement();
      return;
    case Tag::kLi:
      // The list item scope ends at an inner list, so a stray end tag in a nested ul does not
      // close the li around that list.
      if (!InScope(Tag::kLi, Scope::kListItem)) return Error(E::kUnexpectedEndTag);
      GenerateImpliedEndTags(Tag::kLi);
      if (!CurrentIs(Tag::kLi)) Error(E::kMisnestedTag);
      PopUntil(Tag::kLi);
      return;
    case Tag::kDd:
    case Tag::kDt:
      if (!InScope(tag)) return Error(E::kUnexpectedEndTag);
      GenerateImpliedEndTags(tag);
      if (!CurrentIs(tag)) Error(E::kMisnestedTag);
      PopUntil(tag);
      return;
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
      // Any heading end tag closes whichever heading is open: "<h1>a</h2>" ends the h1 and reports
      // the mismatch.
      if (!HeadingInScope()) return Error(E::kUnexpectedEndTag);
      GenerateImpliedEndTags();
      if (!CurrentIs(tag)) Error(E::kMisnestedTag);
      PopUntilHeading();
      return;
    case Tag::kA:
    case Tag::kB:
    case Tag::kBig:
    case Tag::kCode:
    case Tag::kEm:
    case Tag::kFont:
    case Tag::kI:
    case Tag::kNobr:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kStrike:
    case Tag::kStrong:
    case Tag::kTt:
    case Tag::kU:
      // False means that no formatting entry of this name follows the last marker, so the tag is
      // treated like that of an ordinary element.
      if (!AdoptionAgency(token)) InBodyOtherEndTag(token);
      return;
    case Tag::kApplet:
    case Tag::kMarquee:
    case Tag::kObject:
      if (!InScope(tag)) return Error(E::kUnexpectedEndTag);
      GenerateImpliedEndTags();
      if (!CurrentIs(tag)) Error(E::kMisnestedTag);
      PopUntil(tag);
      ClearFormattingToMarker();
      return;
    case Tag::kBr: {
      Error(E::kUnexpectedEndTag);
      made_.kind = K::kStartTag;
      made_.name = "br";
      made_.tag = Tag::kBr;
      made_.attributeCount = 0;
      // made_ is shared with the other made-up tags, so its fields are set anew. The end tag thus
      // yields a plain br without attributes.
      made_.selfClosing = false;
      return InBodyStartTag(made_);
    }
    default:
      return InBodyOtherEndTag(token);
  }
}

void TreeBuilder::InBodyOtherEndTag(const Token& token) {
  // The nearest open element of the end tag's name closes, with everything
  // opened after it; a special element on the way stops the search.
  for (std::size_t i = open_.size(); i-- > 0;) {
    const NodeId id = open_[i];
    const Node& node = N(id);
    if (node.ns == Namespace::kHtml && node.name == token.name) {
      GenerateImpliedEndTags(node.tag);
      if (Current() != id) Error(E::kMisnestedTag);
      // Pops to this very node rather than to the first one with its tag.
      PopUntilNode(id);
      return;
    }
    // In "<span><div></span>" the div stops the search, so the end tag is ignored and the span
    // stays open. The name is compared first, so a special element can still be closed by its own
    // end tag.
    if (IsSpecial(id)) return Error(E::kUnexpectedEndTag);
  }
}

}  // namespace HtmlTree::Html5
