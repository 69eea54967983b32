/*
 * Takes tokens from the tokenizer, picks HTML or foreign rules for each one, and holds the steps
 * the insertion modes share. Run is the driver: it passes a token to Process or its text to
 * ProcessCharacters, and these go on to the routine for the current mode. The shared steps work on
 * the stack of open elements, the list of formatting elements, the current mode and the document,
 * where nodes are named by id. New nodes go where AppropriatePlace says, which depends on the top
 * of the stack, so a place is worked out before the new element is pushed. For a fragment,
 * SetFragmentContext comes before Run.
 */
#include "TreeBuilder.h"

#include <algorithm>

#include "CodePoints.h"
#include "ForeignNames.h"
#include "SelectedContent.h"

namespace HtmlTree::Html5 {

namespace {

// Compares whole strings and folds ASCII letters only. The size test comes first because
// std::equal reads as many characters from b as a has.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ToAsciiLower(static_cast<unsigned char>(x)) == ToAsciiLower(static_cast<unsigned char>(y));
         });
}

}  // namespace

TreeBuilder::TreeBuilder(Document& document, Tokenizer& tokenizer, ParseErrorLog* errors, bool scripting)
    : document_(document), tokenizer_(tokenizer), errors_(errors), scripting_(scripting), open_(document) {}

// Offset is one past the last byte read, so a token that ends at offset 12 is noted at 11. Offset
// 0 stays 0, since the unsigned subtraction would wrap round.
void TreeBuilder::Error(ParseErrorKind kind) {
  // At the end of the token that broke the rule.
  if (errors_ != nullptr) errors_->Add(kind, tokenizer_.Offset() == 0 ? 0 : tokenizer_.Offset() - 1);
}

// Call it before Run: the tokenizer state and the insertion mode set here must be in place when
// the first token is cut. The context element never goes on the stack; an html element does, and
// AdjustedCurrent and ResetInsertionMode put the context in its place where the rules ask for it.
void TreeBuilder::SetFragmentContext(Namespace ns, std::string_view localName, std::string_view encoding) {
  std::string lower;
  for (const char c : localName) lower.push_back(ToAsciiLower(static_cast<unsigned char>(c)));
  // The tag is looked up from the lowered name, while the node keeps the name as it was given.
  const Tag tag = TagOf(lower);
  context_ = document_.CreateElement(ns, localName, tag);
  if (!encoding.empty())
    document_[context_].attributes.push_back(
        {AttributeNamespace::kNone, "", "encoding", std::string(encoding)});
  // Only an HTML context changes how the text is cut. The content of an SVG title is still read as
  // ordinary data.
  if (ns == Namespace::kHtml) {
    switch (tag) {
      case Tag::kTitle:
      case Tag::kTextarea:
        tokenizer_.SetState(TokenizerState::kRcdata);
        break;
      case Tag::kStyle:
      case Tag::kXmp:
      case Tag::kIframe:
      case Tag::kNoembed:
      case Tag::kNoframes:
        tokenizer_.SetState(TokenizerState::kRawtext);
        break;
      case Tag::kScript:
        tokenizer_.SetState(TokenizerState::kScriptData);
        break;
      case Tag::kNoscript:
        // With scripting off the content of noscript is parsed as markup, so the tokenizer stays
        // in its data state.
        if (scripting_) tokenizer_.SetState(TokenizerState::kRawtext);
        break;
      case Tag::kPlaintext:
        tokenizer_.SetState(TokenizerState::kPlaintext);
        break;
      default:
        break;
    }
    // Without this no end tag could match the context: for a title context, "</title>" counts as
    // an end tag in RCDATA only if the last start tag is "title".
    tokenizer_.SetLastStartTag(localName);
  }
  fragmentRoot_ = document_.CreateElement(Namespace::kHtml, "html", Tag::kHtml);
  document_.Append(Document::kRoot, fragmentRoot_);
  open_.push_back(fragmentRoot_);
  // ResetInsertionMode reads the top of templateModes_ when it meets the template context, so the
  // entry has to be pushed first.
  if (N(context_).IsHtml(Tag::kTemplate)) templateModes_.push_back(InsertionMode::kInTemplate);
  ResetInsertionMode();
}

void TreeBuilder::Run() {
  while (!done_) {
    // Set anew before each token, because the token before may have opened or closed a foreign
    // element. An empty stack counts as HTML, and testing it first keeps AdjustedCurrent from
    // reading the back of an empty stack.
    tokenizer_.SetCdataAllowed(!open_.empty() && N(AdjustedCurrent()).ns != Namespace::kHtml);
    const Token& token = tokenizer_.Next();
    if (token.kind == TokenKind::kCharacters) {
      std::string_view text = token.data;
      // Drops one newline at most, and only from the token right after the one that set the flag.
      // If the text was just that newline, nothing is left to process.
      if (skipNextNewline_ && text.front() == '\n') text.remove_prefix(1);
      skipNextNewline_ = false;
      if (!text.empty()) ProcessCharacters(text);
      continue;
    }
    // Cleared before Process and not after it, so that a flag set while this token is processed
    // lasts until the next one.
    skipNextNewline_ = false;
    Process(token);
    if (token.kind == TokenKind::kEof) done_ = true;
  }
  // Done after the last token, when the options and their content are complete in the tree.
  if (hasSelectedContent_) MirrorSelectedOptions(document_);
}

// While only the fragment's html element is open, the context element answers for it. The stack
// must not be empty.
NodeId TreeBuilder::AdjustedCurrent() const {
  return context_ != kNoNode && open_.size() == 1 ? context_ : open_.back();
}

// A null token stands for characters. Foreign rules apply when the adjusted current node is not
// HTML, save for the exceptions tested in turn. Inside a MathML mi, for example, text and a <b>
// start tag go by HTML rules, while <mglyph> and end tags go by the foreign ones.
bool TreeBuilder::UsesForeignRules(const Token* token) const {
  if (open_.empty()) return false;
  const NodeId adjusted = AdjustedCurrent();
  const Node& node = N(adjusted);
  if (node.ns == Namespace::kHtml) return false;
  if (token != nullptr && token->kind == TokenKind::kEof) return false;
  const bool startTag = token != nullptr && token->kind == TokenKind::kStartTag;
  const bool characters = token == nullptr;
  if (IsMathMlTextIntegrationPoint(adjusted)) {
    if (characters) return false;
    if (startTag && token->name != "mglyph" && token->name != "malignmark") return false;
  }
  // An svg start tag leaves the foreign rules here whatever the encoding attribute says; other
  // start tags need the integration point test below.
  if (node.Is(Namespace::kMathMl, Tag::kAnnotationXml) && startTag && token->name == "svg") return false;
  // End tags and comments are not let through, so they keep to the foreign rules even inside an
  // integration point.
  if (IsHtmlIntegrationPoint(adjusted) && (startTag || characters)) return false;
  return true;
}

void TreeBuilder::Process(const Token& token) {
  if (UsesForeignRules(&token)) {
    ForeignContent(token);
  } else {
    ProcessInMode(mode_, token);
  }
}

// The handlers take what they deal with from the front of text_. The rules are chosen again on
// each turn, because a handler may have changed the mode or the stack. A handler must shorten
// text_ or change that state, or the loop does not end.
void TreeBuilder::ProcessCharacters(std::string_view text) {
  text_ = text;
  while (!text_.empty()) {
    if (UsesForeignRules(nullptr)) {
      ForeignCharacters();
    } else {
      CharactersInMode(mode_);
    }
  }
}

// The mode is a parameter and not read from mode_, so a token can be run by another mode's rules
// without leaving the current mode.
void TreeBuilder::ProcessInMode(InsertionMode mode, const Token& token) {
  switch (mode) {
    case InsertionMode::kInitial:
      return Initial(token);
    case InsertionMode::kBeforeHtml:
      return BeforeHtml(token);
    case InsertionMode::kBeforeHead:
      return BeforeHead(token);
    case InsertionMode::kInHead:
      return InHead(token);
    case InsertionMode::kInHeadNoscript:
      return InHeadNoscript(token);
    case InsertionMode::kAfterHead:
      return AfterHead(token);
    case InsertionMode::kInBody:
      return InBody(token);
    case InsertionMode::kText:
      return TextMode(token);
    case InsertionMode::kInTable:
      return InTable(token);
    case InsertionMode::kInTableText:
      return InTableText(token);
    case InsertionMode::kInCaption:
      return InCaption(token);
    case InsertionMode::kInColumnGroup:
      return InColumnGroup(token);
    case InsertionMode::kInTableBody:
      return InTableBody(token);
    case InsertionMode::kInRow:
      return InRow(token);
    case InsertionMode::kInCell:
      return InCell(token);
    case InsertionMode::kInTemplate:
      return InTemplate(token);
    case InsertionMode::kAfterBody:
      return AfterBody(token);
    case InsertionMode::kInFrameset:
      return InFrameset(token);
    case InsertionMode::kAfterFrameset:
      return AfterFrameset(token);
    case InsertionMode::kAfterAfterBody:
      return AfterAfterBody(token);
    case InsertionMode::kAfterAfterFrameset:
      return AfterAfterFrameset(token);
  }
}

bool TreeBuilder::IsMathMlTextIntegrationPoint(NodeId id) const {
  const Node& node = N(id);
  if (node.type != NodeType::kElement || node.ns != Namespace::kMathMl) return false;
  return node.tag == Tag::kMi || node.tag == Tag::kMo || node.tag == Tag::kMn || node.tag == Tag::kMs ||
         node.tag == Tag::kMtext;
}

// For annotation-xml the answer hangs on its attributes, so the same tag can be an integration
// point in one place and not in another.
bool TreeBuilder::IsHtmlIntegrationPoint(NodeId id) const {
  const Node& node = N(id);
  if (node.type != NodeType::kElement) return false;
  if (node.ns == Namespace::kSvg) {
    return node.tag == Tag::kForeignObject || node.tag == Tag::kDesc || node.tag == Tag::kTitle;
  }
  if (node.Is(Namespace::kMathMl, Tag::kAnnotationXml)) {
    for (const Attribute& attribute : node.attributes) {
      if (attribute.ns == AttributeNamespace::kNone && attribute.name == "encoding") {
        // The first encoding attribute decides, and its whole value must match: "TEXT/HTML" does,
        // "text/html; charset=utf-8" does not.
        return EqualsIgnoringCase(attribute.value, "text/html") ||
               EqualsIgnoringCase(attribute.value, "application/xhtml+xml");
      }
    }
  }
  return false;
}

// The namespace counts as well as the tag: an SVG title is special, an SVG p is not. In HTML,
// formatting elements such as b and names without a tag of their own fall to the default and are
// not special.
bool TreeBuilder::IsSpecial(NodeId id) const {
  const Node& node = N(id);
  if (node.type != NodeType::kElement) return false;
  switch (node.ns) {
    case Namespace::kMathMl:
      return IsMathMlTextIntegrationPoint(id) || node.tag == Tag::kAnnotationXml;
    case Namespace::kSvg:
      return node.tag == Tag::kForeignObject || node.tag == Tag::kDesc || node.tag == Tag::kTitle;
    case Namespace::kHtml:
      break;
  }
  switch (node.tag) {
    case Tag::kAddress:
    case Tag::kApplet:
    case Tag::kArea:
    case Tag::kArticle:
    case Tag::kAside:
    case Tag::kBase:
    case Tag::kBasefont:
    case Tag::kBgsound:
    case Tag::kBlockquote:
    case Tag::kBody:
    case Tag::kBr:
    case Tag::kButton:
    case Tag::kCaption:
    case Tag::kCenter:
    case Tag::kCol:
    case Tag::kColgroup:
    case Tag::kDd:
    case Tag::kDetails:
    case Tag::kDir:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kDt:
    case Tag::kEmbed:
    case Tag::kFieldset:
    case Tag::kFigcaption:
    case Tag::kFigure:
    case Tag::kFooter:
    case Tag::kForm:
    case Tag::kFrame:
    case Tag::kFrameset:
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
    case Tag::kHead:
    case Tag::kHeader:
    case Tag::kHgroup:
    case Tag::kHr:
    case Tag::kHtml:
    case Tag::kIframe:
    case Tag::kImg:
    case Tag::kInput:
    case Tag::kKeygen:
    case Tag::kLi:
    case Tag::kLink:
    case Tag::kListing:
    case Tag::kMain:
    case Tag::kMarquee:
    case Tag::kMenu:
    case Tag::kMeta:
    case Tag::kNav:
    case Tag::kNoembed:
    case Tag::kNoframes:
    case Tag::kNoscript:
    case Tag::kObject:
    case Tag::kOl:
    case Tag::kP:
    case Tag::kParam:
    case Tag::kPlaintext:
    case Tag::kPre:
    case Tag::kScript:
    case Tag::kSearch:
    case Tag::kSection:
    case Tag::kSelect:
    case Tag::kSource:
    case Tag::kStyle:
    case Tag::kSummary:
    case Tag::kTable:
    case Tag::kTbody:
    case Tag::kTd:
    case Tag::kTemplate:
    case Tag::kTextarea:
    case Tag::kTfoot:
    case Tag::kTh:
    case Tag::kThead:
    case Tag::kTitle:
    case Tag::kTr:
    case Tag::kTrack:
    case Tag::kUl:
    case Tag::kWbr:
    case Tag::kXmp:
      return true;
    default:
      return false;
  }
}

// Tells whether a search of the stack has to stop at this element. An ol, for instance, ends a
// list item search but not a default one, and a td ends every HTML search but the table one.
bool TreeBuilder::IsScopeBoundary(NodeId id, Scope scope) const {
  const Node& node = N(id);
  // Select scope is the other way round: everything is a boundary except optgroup and option.
  if (scope == Scope::kSelect) return !(node.IsHtml(Tag::kOptgroup) || node.IsHtml(Tag::kOption));
  if (node.ns == Namespace::kHtml) {
    switch (node.tag) {
      case Tag::kHtml:
      case Tag::kTable:
      case Tag::kTemplate:
        return true;
      case Tag::kApplet:
      case Tag::kCaption:
      case Tag::kTd:
      case Tag::kTh:
      case Tag::kMarquee:
      case Tag::kObject:
        return scope != Scope::kTable;
      case Tag::kOl:
      case Tag::kUl:
        return scope == Scope::kListItem;
      case Tag::kButton:
        return scope == Scope::kButton;
      default:
        return false;
    }
  }
  // Table scope is bounded by html, table and template alone, so foreign elements never end it.
  if (scope == Scope::kTable) return false;
  if (node.ns == Namespace::kMathMl)
    return IsMathMlTextIntegrationPoint(id) || node.tag == Tag::kAnnotationXml;
  return node.tag == Tag::kForeignObject || node.tag == Tag::kDesc || node.tag == Tag::kTitle;
}

// Walks from the innermost element outwards. With html, body, p, table, td open, a search for p in
// default scope stops at td and fails, though a p is open.
bool TreeBuilder::InScope(Tag tag, Scope scope) const {
  // A count of zero settles the question without a walk.
  if (open_.Open(tag) == 0) return false;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    // The target is tested before the boundary, so a table can be found in table scope although it
    // is itself a boundary there.
    if (N(*it).IsHtml(tag)) return true;
    if (IsScopeBoundary(*it, scope)) return false;
  }
  return false;
}

// Looks for this very node; another open element of the same tag does not count.
bool TreeBuilder::NodeInScope(NodeId node, Scope scope) const {
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if (*it == node) return true;
    if (IsScopeBoundary(*it, scope)) return false;
  }
  return false;
}

bool TreeBuilder::HeadingInScope() const {
  if (open_.Open(Tag::kH1) + open_.Open(Tag::kH2) + open_.Open(Tag::kH3) + open_.Open(Tag::kH4) +
          open_.Open(Tag::kH5) + open_.Open(Tag::kH6) ==
      0) {
    return false;
  }
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    const Node& node = N(*it);
    // The range test needs kH1 to kH6 to stand next to each other in Tag. Any level will do, so an
    // open h2 is found when the end tag says h3.
    if (node.ns == Namespace::kHtml && node.tag >= Tag::kH1 && node.tag <= Tag::kH6) return true;
    if (IsScopeBoundary(*it, Scope::kDefault)) return false;
  }
  return false;
}

// Takes no account of scopes: an element beyond a boundary counts too.
bool TreeBuilder::HasOpen(Tag tag) const { return open_.Open(tag) > 0; }

bool TreeBuilder::IsOpen(NodeId node) const {
  return std::find(open_.rbegin(), open_.rend(), node) != open_.rend();
}

// The matching element is popped as well. If there is none the whole stack is emptied, so make
// sure that the tag is open before calling. Only an HTML element matches.
void TreeBuilder::PopUntil(Tag tag) {
  while (!open_.empty()) {
    const bool found = CurrentIs(tag);
    Pop();
    if (found) return;
  }
}

void TreeBuilder::PopUntilHeading() {
  while (!open_.empty()) {
    const Node& node = N(Current());
    const bool found = node.ns == Namespace::kHtml && node.tag >= Tag::kH1 && node.tag <= Tag::kH6;
    Pop();
    if (found) return;
  }
}

void TreeBuilder::PopUntilNode(NodeId node) {
  while (!open_.empty()) {
    const bool found = Current() == node;
    Pop();
    if (found) return;
  }
}

// Takes out one entry and leaves those above it open; a node that is not on the stack is ignored.
void TreeBuilder::RemoveFromStack(NodeId node) {
  const auto found = std::find(open_.rbegin(), open_.rend(), node);
  // The base of a reverse iterator points one past its element, so the step forward is what makes
  // erase hit the found entry.
  if (found != open_.rend()) open_.erase(std::next(found).base());
}

// Pops elements whose end tag may be left out until another kind is on top. An element of the tag
// `except` stops the loop, so the caller can still check that it is the current one. The stack
// needs an element that stops the loop, because emptiness is not tested.
void TreeBuilder::GenerateImpliedEndTags(Tag except) {
  for (;;) {
    const Node& node = N(Current());
    if (node.ns != Namespace::kHtml || node.tag == except) return;
    switch (node.tag) {
      case Tag::kDd:
      case Tag::kDt:
      case Tag::kLi:
      case Tag::kOptgroup:
      case Tag::kOption:
      case Tag::kP:
      case Tag::kRb:
      case Tag::kRp:
      case Tag::kRt:
      case Tag::kRtc:
        Pop();
        break;
      default:
        return;
    }
  }
}

// Also closes captions and the parts of a table, and has no exception; a foreign element or any
// other HTML element stops it.
void TreeBuilder::GenerateImpliedEndTagsThoroughly() {
  for (;;) {
    const Node& node = N(Current());
    if (node.ns != Namespace::kHtml) return;
    switch (node.tag) {
      case Tag::kCaption:
      case Tag::kColgroup:
      case Tag::kDd:
      case Tag::kDt:
      case Tag::kLi:
      case Tag::kOptgroup:
      case Tag::kOption:
      case Tag::kP:
      case Tag::kRb:
      case Tag::kRp:
      case Tag::kRt:
      case Tag::kRtc:
      case Tag::kTbody:
      case Tag::kTd:
      case Tag::kTfoot:
      case Tag::kTh:
      case Tag::kThead:
      case Tag::kTr:
        Pop();
        break;
      default:
        return;
    }
  }
}

// A p must be open. With body, p, b open, the b stops the implied end tags, so an error is noted
// and both b and p are popped. With p on top there is no error.
void TreeBuilder::ClosePElement() {
  GenerateImpliedEndTags(Tag::kP);
  if (!CurrentIs(Tag::kP)) Error(ParseErrorKind::kMisnestedTag);
  PopUntil(Tag::kP);
}

// A td or th must be open, or the loop would run off the stack. A p left open in the cell is
// closed by the implied end tags without an error, a div is not.
void TreeBuilder::CloseCell() {
  GenerateImpliedEndTags();
  if (!CurrentIs(Tag::kTd) && !CurrentIs(Tag::kTh)) Error(ParseErrorKind::kMisnestedTag);
  while (!CurrentIs(Tag::kTd) && !CurrentIs(Tag::kTh)) Pop();
  Pop();
  // Drops the formatting entries made inside the cell together with its marker, so they are not
  // opened again in the next cell.
  ClearFormattingToMarker();
  mode_ = InsertionMode::kInRow;
}

// Leaves the matching element on top. One of the tags has to be open, since only a match ends the
// loop.
void TreeBuilder::ClearStackBackTo(std::initializer_list<Tag> tags) {
  for (;;) {
    const Node& node = N(Current());
    if (node.ns == Namespace::kHtml && std::find(tags.begin(), tags.end(), node.tag) != tags.end()) return;
    Pop();
  }
}

// Finds the mode from the innermost element that decides one: with html, body, table, tbody, tr
// open it is kInRow. The bottom entry is read as the context element in a fragment.
void TreeBuilder::ResetInsertionMode() {
  for (std::size_t i = open_.size(); i-- > 0;) {
    const bool last = i == 0;
    const NodeId id = last && context_ != kNoNode ? context_ : open_[i];
    const Node& node = N(id);
    if (node.ns != Namespace::kHtml) {
      if (last) break;
      continue;
    }
    switch (node.tag) {
      case Tag::kTd:
      case Tag::kTh:
        // A td or th that is the fragment's context does not give the cell mode, as no cell is
        // open that could be closed; the loop ends and the body mode is taken. A head context ends
        // the same way.
        if (!last) {
          mode_ = InsertionMode::kInCell;
          return;
        }
        break;
      case Tag::kTr:
        mode_ = InsertionMode::kInRow;
        return;
      case Tag::kTbody:
      case Tag::kThead:
      case Tag::kTfoot:
        mode_ = InsertionMode::kInTableBody;
        return;
      case Tag::kCaption:
        mode_ = InsertionMode::kInCaption;
        return;
      case Tag::kColgroup:
        mode_ = InsertionMode::kInColumnGroup;
        return;
      case Tag::kTable:
        mode_ = InsertionMode::kInTable;
        return;
      case Tag::kTemplate:
        mode_ = templateModes_.empty() ? InsertionMode::kInBody : templateModes_.back();
        return;
      case Tag::kHead:
        if (!last) {
          mode_ = InsertionMode::kInHead;
          return;
        }
        break;
      case Tag::kBody:
        mode_ = InsertionMode::kInBody;
        return;
      case Tag::kFrameset:
        mode_ = InsertionMode::kInFrameset;
        return;
      case Tag::kHtml:
        mode_ = head_ == kNoNode ? InsertionMode::kBeforeHead : InsertionMode::kAfterHead;
        return;
      default:
        break;
    }
    if (last) break;
  }
  mode_ = InsertionMode::kInBody;
}

// Gives a parent and the child to insert before. This is the target itself, or the current node if
// none is named, except for foster parenting and templates.
TreeBuilder::Location TreeBuilder::AppropriatePlace(NodeId target) const {
  if (target == kNoNode) target = Current();
  Location where{target, kNoNode};
  const Node& node = N(target);
  if (fosterParenting_ && (node.IsHtml(Tag::kTable) || node.IsHtml(Tag::kTbody) || node.IsHtml(Tag::kTfoot) ||
                           node.IsHtml(Tag::kThead) || node.IsHtml(Tag::kTr))) {
    // The last template and the last table: only the later one matters.
    std::size_t lastTemplate = open_.size(), lastTable = open_.size();
    // Stops at the first template or table from the top, so at most one of the two indexes is set;
    // the size of the stack means not found.
    for (std::size_t i = open_.size(); i-- > 0;) {
      if (N(open_[i]).IsHtml(Tag::kTemplate)) {
        lastTemplate = i;
        break;
      }
      if (N(open_[i]).IsHtml(Tag::kTable)) {
        lastTable = i;
        break;
      }
    }
    // With html, body, table, tr open, lastTable is 2 and the place is in the table's parent, just
    // before the table. A table without a parent gives the end of the element below it on the
    // stack, and with neither found it is the html element at the bottom.
    if (lastTemplate != open_.size() && (lastTable == open_.size() || lastTemplate > lastTable)) {
      where = {open_[lastTemplate], kNoNode};
    } else if (lastTable == open_.size()) {
      where = {open_[0], kNoNode};
    } else if (N(open_[lastTable]).parent != kNoNode) {
      where = {N(open_[lastTable]).parent, open_[lastTable]};
    } else {
      where = {open_[lastTable - 1], kNoNode};
    }
  }
  // A template's children live in its separate contents node. This comes last so that it also
  // holds for a place found by foster parenting.
  if (N(where.parent).IsHtml(Tag::kTemplate)) where = {N(where.parent).templateContents, kNoNode};
  return where;
}

// Makes the node and copies the token's attributes, but neither inserts nor opens it.
NodeId TreeBuilder::CreateElement(const Token& token, Namespace ns) {
  const Tag tag = token.tag;
  std::string_view name = token.name;
  if (ns == Namespace::kSvg) name = AdjustSvgTagName(name);
  const NodeId id = document_.CreateElement(ns, name, tag);
  // This element has no Tag of its own and is known by name. The flag tells Run to do the
  // mirroring at the end.
  if (tag == Tag::kOther && ns == Namespace::kHtml && name == "selectedcontent") hasSelectedContent_ = true;
  std::vector<Attribute>& attributes = document_[id].attributes;
  attributes.reserve(token.attributeCount);
  for (const TokenAttribute& attribute : token.Attributes()) {
    attributes.push_back({AttributeNamespace::kNone, "", attribute.name, attribute.value});
  }
  if (ns == Namespace::kSvg) AdjustSvgAttributes(attributes);
  if (ns == Namespace::kMathMl) AdjustMathMlAttributes(attributes);
  // Common to SVG and MathML, and run after the changes of each; HTML attributes stay as the
  // tokenizer gave them.
  if (ns != Namespace::kHtml) AdjustForeignAttributes(attributes);
  return id;
}

// Copies name, namespace, tag and attributes but no children; the new node has no place in the
// tree yet.
NodeId TreeBuilder::CreateElementLike(NodeId original) {
  const Node& from = N(original);
  const NodeId id = document_.CreateElement(from.ns, from.name, from.tag);
  document_[id].attributes = document_[original].attributes;
  return id;
}

NodeId TreeBuilder::InsertElement(const Token& token, Namespace ns) {
  // Must come before the push below, or the element would be chosen as its own parent.
  const Location where = AppropriatePlace();
  const NodeId element = CreateElement(token, ns);
  document_.Insert(where.parent, element, where.before);
  open_.push_back(element);
  return element;
}

// Fills the one token made_ again for each call. All fields InsertElement relies on are set, so
// nothing from an earlier call carries over; a count of zero is enough to hide old attributes.
NodeId TreeBuilder::InsertElementNamed(std::string_view name) {
  made_.kind = TokenKind::kStartTag;
  made_.name.assign(name);
  made_.tag = TagOf(name);
  made_.attributeCount = 0;
  made_.selfClosing = false;
  return InsertElement(made_);
}

NodeId TreeBuilder::InsertForeignElement(const Token& token, Namespace ns) {
  return InsertElement(token, ns);
}

void TreeBuilder::InsertCharacters(std::string_view text) {
  const Location where = AppropriatePlace();
  // Text directly under a document node is dropped.
  if (N(where.parent).type == NodeType::kDocument) return;
  // Text joins a text node that ends where it would go, so "a" and then "b" put before the same
  // table become one node "ab".
  const NodeId previous = where.before == kNoNode ? N(where.parent).lastChild : N(where.before).previous;
  if (previous != kNoNode && N(previous).type == NodeType::kText) {
    document_[previous].data.append(text);
    return;
  }
  const NodeId node = document_.Create(NodeType::kText);
  document_[node].data.assign(text);
  document_.Insert(where.parent, node, where.before);
}

void TreeBuilder::InsertComment(const Token& token, Location where) {
  const NodeId node = document_.Create(NodeType::kComment);
  document_[node].data = token.data;
  document_.Insert(where.parent, node, where.before);
}

// Values already on the element win; only missing names are added. As the list is searched again
// for each attribute, one added here counts as present for the rest.
void TreeBuilder::MergeAttributes(const Token& token, NodeId element) {
  for (const TokenAttribute& attribute : token.Attributes()) {
    std::vector<Attribute>& attributes = document_[element].attributes;
    const bool present = std::any_of(attributes.begin(), attributes.end(), [&](const Attribute& existing) {
      return existing.ns == AttributeNamespace::kNone && existing.name == attribute.name;
    });
    if (!present) attributes.push_back({AttributeNamespace::kNone, "", attribute.name, attribute.value});
  }
}

void TreeBuilder::ParseRawText(const Token& token, TokenizerState state) {
  InsertElement(token);
  tokenizer_.SetState(state);
  // The mode has to be kept before the next line overwrites it.
  originalMode_ = mode_;
  mode_ = InsertionMode::kText;
}

void TreeBuilder::PushFormatting(NodeId element) {
  // At most three entries after the last marker may be equal (same name,
  // namespace and attributes): a fourth removes the earliest of them.
  const Node& node = N(element);
  // With a marker and three equal b entries at 1, 2 and 3, a fourth b gives equal 3 and earliest
  // 1; entry 1 goes and the new one is added at the end. The walk runs backwards, so earliest ends
  // at the lowest index.
  std::size_t equal = 0, earliest = 0;
  for (std::size_t i = formatting_.size(); i-- > 0;) {
    const NodeId entry = formatting_[i];
    // Entries before a marker are not counted.
    if (entry == kNoNode) break;
    const Node& other = N(entry);
    if (other.ns != node.ns || other.name != node.name || other.attributes.size() != node.attributes.size())
      continue;
    // The order of attributes does not matter; the sizes are already known to be equal, so a
    // one-way search is enough.
    const bool sameAttributes =
        std::all_of(node.attributes.begin(), node.attributes.end(), [&](const Attribute& a) {
          return std::any_of(other.attributes.begin(), other.attributes.end(), [&](const Attribute& b) {
            return a.ns == b.ns && a.name == b.name && a.value == b.value;
          });
        });
    if (sameAttributes) {
      ++equal;
      earliest = i;
    }
  }
  if (equal >= 3) formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(earliest));
  formatting_.push_back(element);
}

// Opens again the formatting elements that were closed without their own end tag. With entries a,
// b, i where only a is still open, i is rewound to 1, b is cloned into the current node, and the
// clone of i goes inside the clone of b.
void TreeBuilder::ReconstructFormatting() {
  if (formatting_.empty()) return;
  std::size_t i = formatting_.size() - 1;
  // If the last entry is a marker or still open, there is nothing to open again.
  if (formatting_[i] == kNoNode || IsOpen(formatting_[i])) return;
  // Rewind to the entry after the last marker or open element.
  while (i > 0 && formatting_[i - 1] != kNoNode && !IsOpen(formatting_[i - 1])) --i;
  for (; i < formatting_.size(); ++i) {
    const NodeId element = CreateElementLike(formatting_[i]);
    const Location where = AppropriatePlace();
    document_.Insert(where.parent, element, where.before);
    open_.push_back(element);
    // The clone takes the entry's place, so the list names the open element and the next call
    // finds nothing to do.
    formatting_[i] = element;
  }
}

// The marker itself is removed too. Without a marker the list is emptied.
void TreeBuilder::ClearFormattingToMarker() {
  while (!formatting_.empty()) {
    const NodeId entry = formatting_.back();
    formatting_.pop_back();
    if (entry == kNoNode) return;
  }
}

std::size_t TreeBuilder::FindFormatting(NodeId element) const {
  for (std::size_t i = formatting_.size(); i-- > 0;) {
    if (formatting_[i] == element) return i;
  }
  return std::string::npos;
}

// Searches backwards for the latest entry of that name, and does not look past a marker: an a
// opened outside a table cell is not found from inside it.
NodeId TreeBuilder::FormattingAfterMarker(std::string_view name) const {
  for (std::size_t i = formatting_.size(); i-- > 0;) {
    const NodeId entry = formatting_[i];
    if (entry == kNoNode) return kNoNode;
    if (N(entry).ns == Namespace::kHtml && N(entry).name == name) return entry;
  }
  return kNoNode;
}

// An element that is not in the list is ignored. The stack is not touched, so the element may stay
// open.
void TreeBuilder::RemoveFormatting(NodeId element) {
  const std::size_t at = FindFormatting(element);
  if (at != std::string::npos) formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace HtmlTree::Html5
