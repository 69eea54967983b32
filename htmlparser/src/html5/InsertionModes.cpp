// The insertion modes other than "in body" (BodyMode.cpp) and the rules for
// foreign content (ForeignContent.cpp): one routine per mode for tags,
// comments, DOCTYPEs and the end of the input, and CharactersInMode for the
// characters, which it takes from the front of text_ (a mode that hands the
// characters on leaves them there and changes the mode).
#include <algorithm>

#include "CodePoints.h"
#include "EncodingLabels.h"
#include "EncodingSniffer.h"
#include "TreeBuilder.h"

namespace HtmlTree::Html5 {

namespace {

using K = TokenKind;
using M = InsertionMode;
using E = ParseErrorKind;

// Returns 0 for an empty text or one that starts with a non-blank, and the full size when the
// whole text is blank, which is what InTableText tests for.
std::size_t LeadingSpaces(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsHtmlSpace(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

bool IsStart(const Token& token, Tag tag) { return token.kind == K::kStartTag && token.tag == tag; }
bool IsEnd(const Token& token, Tag tag) { return token.kind == K::kEndTag && token.tag == tag; }

template <typename... Tags>
bool IsOneOf(Tag tag, Tags... tags) {
  return ((tag == tags) || ...);
}

bool IsHiddenInput(const Token& token) {
  const std::string* type = token.FindAttribute("type");
  if (type == nullptr || type->size() != 6) return false;
  std::string lower;
  for (const char c : *type) lower.push_back(ToAsciiLower(static_cast<unsigned char>(c)));
  return lower == "hidden";
}

}  // namespace

// Takes one step per call: it consumes characters from text_, or changes mode_ and leaves the text
// for the next mode, so a run may need several calls. The text "Hi" at the very start passes
// kInitial, kBeforeHtml (which adds html), kBeforeHead (adds head), kInHead (pops it) and
// kAfterHead (adds body), and reaches kInBody with both letters still unread.
void TreeBuilder::CharactersInMode(InsertionMode mode) {
  const std::size_t spaces = LeadingSpaces(text_);
  switch (mode) {
    case M::kInitial:
    case M::kBeforeHtml:
    case M::kBeforeHead:
      if (spaces > 0) {
        text_.remove_prefix(spaces);
        return;
      }
      if (mode == M::kInitial) {
        Error(E::kUnexpectedCharacters);
        document_.quirksMode = QuirksMode::kQuirks;
        mode_ = M::kBeforeHtml;
      } else if (mode == M::kBeforeHtml) {
        const NodeId html = document_.CreateElement(Namespace::kHtml, "html", Tag::kHtml);
        document_.Append(Document::kRoot, html);
        open_.push_back(html);
        mode_ = M::kBeforeHead;
      } else {
        head_ = InsertElementNamed("head");
        mode_ = M::kInHead;
      }
      return;
    case M::kInHead:
    case M::kInHeadNoscript:
    case M::kAfterHead:
      if (spaces > 0) {
        InsertCharacters(text_.substr(0, spaces));
        text_.remove_prefix(spaces);
        return;
      }
      if (mode == M::kInHead) {
        Pop();
        mode_ = M::kAfterHead;
      } else if (mode == M::kInHeadNoscript) {
        Error(E::kUnexpectedCharacters);
        Pop();
        mode_ = M::kInHead;
      } else {
        InsertElementNamed("body");
        mode_ = M::kInBody;
      }
      return;
    case M::kInBody:
    case M::kInCaption:
    case M::kInCell:
    case M::kInTemplate:
      BodyCharacters();
      return;
    case M::kText:
      InsertCharacters(text_);
      text_ = {};
      return;
    case M::kInTable:
    case M::kInTableBody:
    case M::kInRow: {
      const Node& current = N(Current());
      // Which node takes the run depends on the whole of it, so nothing is inserted yet. text_
      // stays as it is for kInTableText to gather, and InTableText decides when the next token
      // comes.
      if (current.IsHtml(Tag::kTable) || current.IsHtml(Tag::kTbody) || current.IsHtml(Tag::kTemplate) ||
          current.IsHtml(Tag::kTfoot) || current.IsHtml(Tag::kThead) || current.IsHtml(Tag::kTr)) {
        tableText_.clear();
        originalMode_ = mode_;
        mode_ = M::kInTableText;
        return;
      }
      TableCharacters();
      return;
    }
    case M::kInTableText:
      for (const char c : text_) {
        // NULs are left out before the blank test in InTableText, so a NUL between two blanks
        // still leaves a blank run, which is not foster parented.
        if (c == '\0') {
          Error(E::kUnexpectedCharacters);
        } else {
          tableText_.push_back(c);
        }
      }
      text_ = {};
      return;
    case M::kInColumnGroup:
      if (spaces > 0) {
        InsertCharacters(text_.substr(0, spaces));
        text_.remove_prefix(spaces);
        return;
      }
      // With no colgroup to close, as in a template's contents, the mode stays and one byte is
      // dropped per call: in "x y" the blank between the two letters is still inserted.
      if (!CurrentIs(Tag::kColgroup)) {
        Error(E::kUnexpectedCharacters);
        text_.remove_prefix(1);
        return;
      }
      Pop();
      mode_ = M::kInTable;
      return;
    case M::kAfterBody:
    case M::kAfterAfterBody:
      if (spaces > 0) {
        // BodyCharacters reads text_ itself, so text_ is cut to the blanks for the call and then
        // set to the rest. The mode is kept, since blanks after the body do not reopen it.
        const std::string_view rest = text_.substr(spaces);
        text_ = text_.substr(0, spaces);
        BodyCharacters();
        text_ = rest;
        return;
      }
      Error(E::kUnexpectedCharacters);
      mode_ = M::kInBody;
      return;
    case M::kInFrameset:
    case M::kAfterFrameset:
    case M::kAfterAfterFrameset:
      // Only the blanks count; every other character is dropped.
      for (const char c : text_) {
        if (IsHtmlSpace(static_cast<unsigned char>(c))) {
          const char one[1] = {c};
          if (mode == M::kAfterAfterFrameset) {
            ReconstructFormatting();
          }
          InsertCharacters(std::string_view(one, 1));
        } else {
          Error(E::kUnexpectedCharacters);
        }
      }
      text_ = {};
      return;
  }
}

void TreeBuilder::NoteDeclaredEncoding(const Token& meta) {
  // The first <meta> in the head that names an encoding: what the page
  // says it is in, for a decoder that only guessed.
  if (!declaredEncoding_.empty()) return;
  // A charset attribute settles the matter for this tag: http-equiv is not looked at even if the
  // label gives an empty result, but the test above then lets a later meta try.
  if (const std::string* charset = meta.FindAttribute("charset")) {
    declaredEncoding_ = EncodingForLabel(*charset);
    return;
  }
  const std::string* equiv = meta.FindAttribute("http-equiv");
  const std::string* content = meta.FindAttribute("content");
  if (equiv != nullptr && content != nullptr && equiv->size() == 12) {
    std::string lower;
    for (const char c : *equiv) lower.push_back(ToAsciiLower(static_cast<unsigned char>(c)));
    if (lower == "content-type") declaredEncoding_ = EncodingFromContentAttribute(*content);
  }
}

void TreeBuilder::TableCharacters() {
  // Characters where a table takes none: foster parented, as in body.
  Error(E::kUnexpectedCharacters);
  // The flag covers this one call, so nodes inserted afterwards go to their usual place. The call
  // may leave part of text_ unread, so InTableText repeats it until text_ is empty.
  fosterParenting_ = true;
  BodyCharacters();
  fosterParenting_ = false;
}

// Settles the quirks mode before any element exists. A comment leaves the mode unchanged, so a
// DOCTYPE after it still counts, and its place in the root is given outright because nothing is on
// the stack yet.
void TreeBuilder::Initial(const Token& token) {
  switch (token.kind) {
    case K::kComment:
      return InsertComment(token, {Document::kRoot, kNoNode});
    case K::kDoctype: {
      const NodeId doctype = document_.Create(NodeType::kDoctype);
      Node& node = document_[doctype];
      node.name = token.name;
      node.data = token.publicId;
      node.systemId = token.systemId;
      document_.Append(Document::kRoot, doctype);
      document_.quirksMode = QuirksOf(token);
      if (document_.quirksMode != QuirksMode::kNoQuirks) Error(E::kQuirksDoctype);
      mode_ = M::kBeforeHtml;
      return;
    }
    default:
      // Any other token means there is no DOCTYPE. It is not used up but passed down: a p start
      // tag here runs through BeforeHtml, BeforeHead, InHead and AfterHead, which build html, head
      // and body, before InBody gets it.
      Error(E::kUnexpectedStartTag);
      document_.quirksMode = QuirksMode::kQuirks;
      mode_ = M::kBeforeHtml;
      return BeforeHtml(token);
  }
}

void TreeBuilder::BeforeHtml(const Token& token) {
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kComment) return InsertComment(token, {Document::kRoot, kNoNode});
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag && tag == Tag::kHtml) {
    const NodeId html = CreateElement(token, Namespace::kHtml);
    document_.Append(Document::kRoot, html);
    open_.push_back(html);
    mode_ = M::kBeforeHead;
    return;
  }
  if (token.kind == K::kEndTag && !IsOneOf(tag, Tag::kHead, Tag::kBody, Tag::kHtml, Tag::kBr)) {
    return Error(E::kUnexpectedEndTag);
  }
  const NodeId html = document_.CreateElement(Namespace::kHtml, "html", Tag::kHtml);
  document_.Append(Document::kRoot, html);
  open_.push_back(html);
  mode_ = M::kBeforeHead;
  BeforeHead(token);
}

void TreeBuilder::BeforeHead(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag && tag == Tag::kHtml) return InBody(token);
  if (token.kind == K::kStartTag && tag == Tag::kHead) {
    head_ = InsertElement(token);
    mode_ = M::kInHead;
    return;
  }
  if (token.kind == K::kEndTag && !IsOneOf(tag, Tag::kHead, Tag::kBody, Tag::kHtml, Tag::kBr)) {
    return Error(E::kUnexpectedEndTag);
  }
  head_ = InsertElementNamed("head");
  mode_ = M::kInHead;
  InHead(token);
}

// Other modes borrow this routine while something other than the head is current. They then pass
// only tokens that return from one of the cases, because the code at the bottom pops the current
// node as the head and would remove the wrong element.
void TreeBuilder::InHead(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag) {
    switch (tag) {
      case Tag::kHtml:
        return InBody(token);
      case Tag::kMeta:
        NoteDeclaredEncoding(token);
        [[fallthrough]];
      case Tag::kBase:
      case Tag::kBasefont:
      case Tag::kBgsound:
      case Tag::kLink:
        InsertElement(token);
        Pop();
        return;
      case Tag::kTitle:
        return ParseRawText(token, TokenizerState::kRcdata);
      case Tag::kNoscript:
        if (!scripting_) {
          InsertElement(token);
          mode_ = M::kInHeadNoscript;
          return;
        }
        return ParseRawText(token, TokenizerState::kRawtext);
      case Tag::kNoframes:
      case Tag::kStyle:
        return ParseRawText(token, TokenizerState::kRawtext);
      case Tag::kScript:
        return ParseRawText(token, TokenizerState::kScriptData);
      case Tag::kTemplate:
        InsertElement(token);
        // kNoNode is a marker that fences off formatting elements opened outside the template. The
        // marker and the templateModes_ entry belong to this one open template, and the end tag,
        // or the end of the input in InTemplate, takes both away again.
        formatting_.push_back(kNoNode);
        framesetOk_ = false;
        mode_ = M::kInTemplate;
        templateModes_.push_back(M::kInTemplate);
        return;
      case Tag::kHead:
        return Error(E::kUnexpectedStartTag);
      default:
        break;
    }
  } else if (token.kind == K::kEndTag) {
    switch (tag) {
      case Tag::kHead:
        Pop();
        mode_ = M::kAfterHead;
        return;
      case Tag::kBody:
      case Tag::kHtml:
      case Tag::kBr:
        break;
      case Tag::kTemplate:
        if (!HasOpen(Tag::kTemplate)) return Error(E::kUnexpectedEndTag);
        GenerateImpliedEndTagsThoroughly();
        if (!CurrentIs(Tag::kTemplate)) Error(E::kMisnestedTag);
        PopUntil(Tag::kTemplate);
        ClearFormattingToMarker();
        templateModes_.pop_back();
        // Comes last because the new mode is worked out from the stack and templateModes_, which
        // must no longer hold this template.
        ResetInsertionMode();
        return;
      default:
        return Error(E::kUnexpectedEndTag);
    }
  }
  // The head is the current node here; it is closed and the same token is tried again after it.
  Pop();
  mode_ = M::kAfterHead;
  AfterHead(token);
}

void TreeBuilder::InHeadNoscript(const Token& token) {
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kComment) return InHead(token);
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag) {
    if (tag == Tag::kHtml) return InBody(token);
    if (IsOneOf(tag, Tag::kBasefont, Tag::kBgsound, Tag::kLink, Tag::kMeta, Tag::kNoframes, Tag::kStyle)) {
      return InHead(token);
    }
    if (IsOneOf(tag, Tag::kHead, Tag::kNoscript)) return Error(E::kUnexpectedStartTag);
  } else if (token.kind == K::kEndTag) {
    if (tag == Tag::kNoscript) {
      Pop();
      mode_ = M::kInHead;
      return;
    }
    if (tag != Tag::kBr) return Error(E::kUnexpectedEndTag);
  }
  // Other content, the br end tag and the end of the input close the noscript early. A p start tag
  // then closes the head in InHead as well and ends up in a body.
  Error(E::kUnexpectedStartTag);
  Pop();
  mode_ = M::kInHead;
  InHead(token);
}

void TreeBuilder::AfterHead(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag) {
    switch (tag) {
      case Tag::kHtml:
        return InBody(token);
      case Tag::kBody:
        InsertElement(token);
        // A written body tag rules out a later frameset; the implied body below leaves framesetOk_
        // as it was.
        framesetOk_ = false;
        mode_ = M::kInBody;
        return;
      case Tag::kFrameset:
        InsertElement(token);
        mode_ = M::kInFrameset;
        return;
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
        Error(E::kUnexpectedStartTag);
        // Late head content still belongs in the head, so the head is put back on the stack for
        // just this call. It is then removed by its id and not by Pop, because a script or
        // template just opened may lie above it.
        open_.push_back(head_);
        InHead(token);
        RemoveFromStack(head_);
        return;
      case Tag::kHead:
        return Error(E::kUnexpectedStartTag);
      default:
        break;
    }
  } else if (token.kind == K::kEndTag) {
    if (tag == Tag::kTemplate) return InHead(token);
    if (!IsOneOf(tag, Tag::kBody, Tag::kHtml, Tag::kBr)) return Error(E::kUnexpectedEndTag);
  }
  InsertElementNamed("body");
  mode_ = M::kInBody;
  InBody(token);
}

// The text itself goes through CharactersInMode, so this sees what ends a raw text element. An end
// tag closes it with no name check, as the tokenizer yields only the matching one in these states.
void TreeBuilder::TextMode(const Token& token) {
  if (token.kind == K::kEof) {
    Error(E::kUnexpectedEof);
    Pop();
    mode_ = originalMode_;
    return ProcessInMode(mode_, token);
  }
  if (token.kind == K::kEndTag) {
    Pop();
    mode_ = originalMode_;
  }
}

// Supplies the levels a page leaves out and passes the token inwards: for a td directly in a
// table, this adds tbody, InTableBody adds tr and InRow inserts the cell. Tokens that fit no table
// part reach the foot of the routine and are foster parented.
void TreeBuilder::InTable(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kEof) return InBody(token);
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag) {
    switch (tag) {
      case Tag::kCaption:
        // The list names where popping stops; template and html are in it so that table contents
        // without a table around them, in a template or a fragment, keep their container.
        ClearStackBackTo({Tag::kTable, Tag::kTemplate, Tag::kHtml});
        formatting_.push_back(kNoNode);
        InsertElement(token);
        mode_ = M::kInCaption;
        return;
      case Tag::kColgroup:
        ClearStackBackTo({Tag::kTable, Tag::kTemplate, Tag::kHtml});
        InsertElement(token);
        mode_ = M::kInColumnGroup;
        return;
      case Tag::kCol:
        ClearStackBackTo({Tag::kTable, Tag::kTemplate, Tag::kHtml});
        InsertElementNamed("colgroup");
        mode_ = M::kInColumnGroup;
        return InColumnGroup(token);
      case Tag::kTbody:
      case Tag::kTfoot:
      case Tag::kThead:
        ClearStackBackTo({Tag::kTable, Tag::kTemplate, Tag::kHtml});
        InsertElement(token);
        mode_ = M::kInTableBody;
        return;
      case Tag::kTd:
      case Tag::kTh:
      case Tag::kTr:
        ClearStackBackTo({Tag::kTable, Tag::kTemplate, Tag::kHtml});
        InsertElementNamed("tbody");
        mode_ = M::kInTableBody;
        return InTableBody(token);
      case Tag::kTable:
        Error(E::kUnexpectedStartTag);
        // A table tag directly inside a table closes the outer one first, then the token is
        // processed again in the mode found by the reset. With no table in scope it is dropped.
        if (!InScope(Tag::kTable, Scope::kTable)) return;
        PopUntil(Tag::kTable);
        ResetInsertionMode();
        return ProcessInMode(mode_, token);
      case Tag::kStyle:
      case Tag::kScript:
      case Tag::kTemplate:
        return InHead(token);
      case Tag::kInput:
        if (!IsHiddenInput(token)) break;
        Error(E::kUnexpectedStartTag);
        InsertElement(token);
        Pop();
        return;
      case Tag::kForm:
        Error(E::kUnexpectedStartTag);
        // Only one form may be open outside templates. The element is popped at once, so what
        // follows does not become its child, while form_ keeps hold of it.
        if (HasOpen(Tag::kTemplate) || form_ != kNoNode) return;
        form_ = InsertElement(token);
        Pop();
        return;
      default:
        break;
    }
  } else if (token.kind == K::kEndTag) {
    switch (tag) {
      case Tag::kTable:
        if (!InScope(Tag::kTable, Scope::kTable)) return Error(E::kUnexpectedEndTag);
        PopUntil(Tag::kTable);
        ResetInsertionMode();
        return;
      case Tag::kBody:
      case Tag::kCaption:
      case Tag::kCol:
      case Tag::kColgroup:
      case Tag::kHtml:
      case Tag::kTbody:
      case Tag::kTd:
      case Tag::kTfoot:
      case Tag::kTh:
      case Tag::kThead:
      case Tag::kTr:
        return Error(E::kUnexpectedEndTag);
      case Tag::kTemplate:
        return InHead(token);
      default:
        break;
    }
  }
  Error(E::kUnexpectedStartTag);
  // While the flag is set, insertions aimed at the table land in front of it: a p start tag right
  // after a table start tag makes a paragraph before the table.
  fosterParenting_ = true;
  InBody(token);
  fosterParenting_ = false;
}

// Runs on the first token after a run of table text and flushes the run before that token is
// processed. The run is all or nothing: two blanks are inserted in place, while "a" with a blank
// on either side is moved out together with both blanks.
void TreeBuilder::InTableText(const Token& token) {
  // The characters gathered: foster parented when any is not a blank.
  if (LeadingSpaces(tableText_) != tableText_.size()) {
    // TableCharacters reads from text_, so text_ is pointed at the gathered run and restored after
    // it. tableText_ must not change during the loop, because text_ is a view into it.
    const std::string_view saved = text_;
    text_ = tableText_;
    while (!text_.empty()) TableCharacters();
    text_ = saved;
  } else if (!tableText_.empty()) {
    InsertCharacters(tableText_);
  }
  tableText_.clear();
  mode_ = originalMode_;
  Process(token);
}

void TreeBuilder::InCaption(const Token& token) {
  // Tokens that are not tags count as kOther, so the tag tests below cannot match on them.
  const Tag tag = token.kind == K::kStartTag || token.kind == K::kEndTag ? token.tag : Tag::kOther;
  const bool endCaption = token.kind == K::kEndTag && tag == Tag::kCaption;
  const bool closes =
      (token.kind == K::kStartTag && IsOneOf(tag, Tag::kCaption, Tag::kCol, Tag::kColgroup, Tag::kTbody,
                                             Tag::kTd, Tag::kTfoot, Tag::kTh, Tag::kThead, Tag::kTr)) ||
      (token.kind == K::kEndTag && tag == Tag::kTable);
  if (endCaption || closes) {
    if (!InScope(Tag::kCaption, Scope::kTable)) return Error(E::kUnexpectedEndTag);
    GenerateImpliedEndTags();
    if (!CurrentIs(Tag::kCaption)) Error(E::kMisnestedTag);
    PopUntil(Tag::kCaption);
    ClearFormattingToMarker();
    mode_ = M::kInTable;
    if (closes) InTable(token);
    return;
  }
  if (token.kind == K::kEndTag && IsOneOf(tag, Tag::kBody, Tag::kCol, Tag::kColgroup, Tag::kHtml, Tag::kTbody,
                                          Tag::kTd, Tag::kTfoot, Tag::kTh, Tag::kThead, Tag::kTr)) {
    return Error(E::kUnexpectedEndTag);
  }
  InBody(token);
}

void TreeBuilder::InColumnGroup(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kEof) return InBody(token);
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag) {
    if (tag == Tag::kHtml) return InBody(token);
    if (tag == Tag::kCol) {
      InsertElement(token);
      Pop();
      return;
    }
    if (tag == Tag::kTemplate) return InHead(token);
  } else {
    if (tag == Tag::kColgroup) {
      if (!CurrentIs(Tag::kColgroup)) return Error(E::kUnexpectedEndTag);
      Pop();
      mode_ = M::kInTable;
      return;
    }
    if (tag == Tag::kCol) return Error(E::kUnexpectedEndTag);
    if (tag == Tag::kTemplate) return InHead(token);
  }
  // Other tokens end the colgroup and are tried again in the table. When the current node is not a
  // colgroup, as in a template, there is nothing to end and the token is dropped.
  if (!CurrentIs(Tag::kColgroup)) return Error(E::kUnexpectedStartTag);
  Pop();
  mode_ = M::kInTable;
  InTable(token);
}

void TreeBuilder::InTableBody(const Token& token) {
  const Tag tag = token.kind == K::kStartTag || token.kind == K::kEndTag ? token.tag : Tag::kOther;
  if (token.kind == K::kStartTag) {
    if (tag == Tag::kTr) {
      ClearStackBackTo({Tag::kTbody, Tag::kTfoot, Tag::kThead, Tag::kTemplate, Tag::kHtml});
      InsertElement(token);
      mode_ = M::kInRow;
      return;
    }
    if (tag == Tag::kTh || tag == Tag::kTd) {
      Error(E::kUnexpectedStartTag);
      ClearStackBackTo({Tag::kTbody, Tag::kTfoot, Tag::kThead, Tag::kTemplate, Tag::kHtml});
      InsertElementNamed("tr");
      mode_ = M::kInRow;
      return InRow(token);
    }
  }
  if (token.kind == K::kEndTag && IsOneOf(tag, Tag::kTbody, Tag::kTfoot, Tag::kThead)) {
    // The scope test is on the named section, so a tfoot end tag inside a tbody is dropped instead
    // of closing the tbody.
    if (!InScope(tag, Scope::kTable)) return Error(E::kUnexpectedEndTag);
    ClearStackBackTo({Tag::kTbody, Tag::kTfoot, Tag::kThead, Tag::kTemplate, Tag::kHtml});
    Pop();
    mode_ = M::kInTable;
    return;
  }
  if ((token.kind == K::kStartTag &&
       IsOneOf(tag, Tag::kCaption, Tag::kCol, Tag::kColgroup, Tag::kTbody, Tag::kTfoot, Tag::kThead)) ||
      (token.kind == K::kEndTag && tag == Tag::kTable)) {
    // One of the three sections is enough, since the token closes whichever is open. Without one,
    // Pop below would take the template or html element where the clearing stopped.
    if (!InScope(Tag::kTbody, Scope::kTable) && !InScope(Tag::kThead, Scope::kTable) &&
        !InScope(Tag::kTfoot, Scope::kTable)) {
      return Error(E::kUnexpectedStartTag);
    }
    ClearStackBackTo({Tag::kTbody, Tag::kTfoot, Tag::kThead, Tag::kTemplate, Tag::kHtml});
    Pop();
    mode_ = M::kInTable;
    return InTable(token);
  }
  if (token.kind == K::kEndTag && IsOneOf(tag, Tag::kBody, Tag::kCaption, Tag::kCol, Tag::kColgroup,
                                          Tag::kHtml, Tag::kTd, Tag::kTh, Tag::kTr)) {
    return Error(E::kUnexpectedEndTag);
  }
  InTable(token);
}

void TreeBuilder::InRow(const Token& token) {
  const Tag tag = token.kind == K::kStartTag || token.kind == K::kEndTag ? token.tag : Tag::kOther;
  // Callers test first that a tr is in table scope; then the clearing stops at that tr and Pop
  // removes it. Without the test Pop could take a template or the html element.
  const auto closeRow = [&]() {
    ClearStackBackTo({Tag::kTr, Tag::kTemplate, Tag::kHtml});
    Pop();
    mode_ = M::kInTableBody;
  };
  if (token.kind == K::kStartTag && (tag == Tag::kTh || tag == Tag::kTd)) {
    ClearStackBackTo({Tag::kTr, Tag::kTemplate, Tag::kHtml});
    InsertElement(token);
    mode_ = M::kInCell;
    // Marker that keeps formatting elements opened in this cell from reaching the next; InCell
    // clears back to it when the cell closes.
    formatting_.push_back(kNoNode);
    return;
  }
  if (token.kind == K::kEndTag && tag == Tag::kTr) {
    if (!InScope(Tag::kTr, Scope::kTable)) return Error(E::kUnexpectedEndTag);
    return closeRow();
  }
  if ((token.kind == K::kStartTag && IsOneOf(tag, Tag::kCaption, Tag::kCol, Tag::kColgroup, Tag::kTbody,
                                             Tag::kTfoot, Tag::kThead, Tag::kTr)) ||
      (token.kind == K::kEndTag && tag == Tag::kTable)) {
    if (!InScope(Tag::kTr, Scope::kTable)) return Error(E::kUnexpectedStartTag);
    closeRow();
    return InTableBody(token);
  }
  if (token.kind == K::kEndTag && IsOneOf(tag, Tag::kTbody, Tag::kTfoot, Tag::kThead)) {
    if (!InScope(tag, Scope::kTable)) return Error(E::kUnexpectedEndTag);
    if (!InScope(Tag::kTr, Scope::kTable)) return;
    closeRow();
    return InTableBody(token);
  }
  if (token.kind == K::kEndTag &&
      IsOneOf(tag, Tag::kBody, Tag::kCaption, Tag::kCol, Tag::kColgroup, Tag::kHtml, Tag::kTd, Tag::kTh)) {
    return Error(E::kUnexpectedEndTag);
  }
  InTable(token);
}

void TreeBuilder::InCell(const Token& token) {
  const Tag tag = token.kind == K::kStartTag || token.kind == K::kEndTag ? token.tag : Tag::kOther;
  if (token.kind == K::kEndTag && (tag == Tag::kTd || tag == Tag::kTh)) {
    if (!InScope(tag, Scope::kTable)) return Error(E::kUnexpectedEndTag);
    GenerateImpliedEndTags();
    if (!CurrentIs(tag)) Error(E::kMisnestedTag);
    PopUntil(tag);
    ClearFormattingToMarker();
    mode_ = M::kInRow;
    return;
  }
  if (token.kind == K::kStartTag && IsOneOf(tag, Tag::kCaption, Tag::kCol, Tag::kColgroup, Tag::kTbody,
                                            Tag::kTd, Tag::kTfoot, Tag::kTh, Tag::kThead, Tag::kTr)) {
    if (!InScope(Tag::kTd, Scope::kTable) && !InScope(Tag::kTh, Scope::kTable)) {
      return Error(E::kUnexpectedStartTag);
    }
    CloseCell();
    return InRow(token);
  }
  if (token.kind == K::kEndTag &&
      IsOneOf(tag, Tag::kBody, Tag::kCaption, Tag::kCol, Tag::kColgroup, Tag::kHtml)) {
    return Error(E::kUnexpectedEndTag);
  }
  if (token.kind == K::kEndTag &&
      IsOneOf(tag, Tag::kTable, Tag::kTbody, Tag::kTfoot, Tag::kThead, Tag::kTr)) {
    // The test is on the tag named, so a tbody end tag in a cell of a thead is dropped. A table
    // end tag unwinds level by level: CloseCell ends the cell, InRow the row, InTableBody the
    // section and InTable the table.
    if (!InScope(tag, Scope::kTable)) return Error(E::kUnexpectedEndTag);
    CloseCell();
    return InRow(token);
  }
  InBody(token);
}

void TreeBuilder::InTemplate(const Token& token) {
  if (token.kind == K::kComment || token.kind == K::kDoctype) return InBody(token);
  if (token.kind == K::kEof) {
    // Each pass closes the innermost open template and hands the end of the input to the mode
    // found by the reset, so nested templates close from the inside out. It stops when none is
    // open.
    if (!HasOpen(Tag::kTemplate)) return;
    Error(E::kUnexpectedEof);
    PopUntil(Tag::kTemplate);
    ClearFormattingToMarker();
    templateModes_.pop_back();
    ResetInsertionMode();
    return ProcessInMode(mode_, token);
  }
  const Tag tag = token.tag;
  if (token.kind == K::kEndTag) {
    if (tag == Tag::kTemplate) return InHead(token);
    return Error(E::kUnexpectedEndTag);
  }
  InsertionMode next;
  switch (tag) {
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
    case Tag::kCaption:
    case Tag::kColgroup:
    case Tag::kTbody:
    case Tag::kTfoot:
    case Tag::kThead:
      next = M::kInTable;
      break;
    case Tag::kCol:
      next = M::kInColumnGroup;
      break;
    case Tag::kTr:
      next = M::kInTableBody;
      break;
    case Tag::kTd:
    case Tag::kTh:
      next = M::kInRow;
      break;
    default:
      next = M::kInBody;
      break;
  }
  // The entry is replaced, not added to, so there stays one per open template, and a reset inside
  // this template comes back to the chosen mode. A tr start tag, for example, leaves kInTableBody
  // here.
  templateModes_.back() = next;
  mode_ = next;
  ProcessInMode(mode_, token);
}

void TreeBuilder::AfterBody(const Token& token) {
  // The comment goes into the html element, which is the bottom of the stack, and not into the
  // body.
  if (token.kind == K::kComment) return InsertComment(token, {open_.front(), kNoNode});
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kEof) return;
  if (IsStart(token, Tag::kHtml)) return InBody(token);
  if (IsEnd(token, Tag::kHtml)) {
    if (context_ != kNoNode) return Error(E::kUnexpectedEndTag);
    mode_ = M::kAfterAfterBody;
    return;
  }
  Error(E::kUnexpectedStartTag);
  mode_ = M::kInBody;
  InBody(token);
}

void TreeBuilder::InFrameset(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kEof) {
    if (Current() != open_.front()) Error(E::kUnexpectedEof);
    return;
  }
  const Tag tag = token.tag;
  if (token.kind == K::kStartTag) {
    switch (tag) {
      case Tag::kHtml:
        return InBody(token);
      case Tag::kFrameset:
        InsertElement(token);
        return;
      case Tag::kFrame:
        InsertElement(token);
        Pop();
        return;
      case Tag::kNoframes:
        return InHead(token);
      default:
        return Error(E::kUnexpectedStartTag);
    }
  }
  if (tag == Tag::kFrameset) {
    // The root must stay on the stack; it is the current node when no frameset is open, as can
    // happen in a fragment parse.
    if (Current() == open_.front()) return Error(E::kUnexpectedEndTag);
    Pop();
    // The mode moves on only when the outermost frameset closes. With one frameset inside another,
    // the first end tag leaves a frameset current and the mode unchanged; a fragment parse stays
    // in this mode.
    if (context_ == kNoNode && !CurrentIs(Tag::kFrameset)) mode_ = M::kAfterFrameset;
    return;
  }
  Error(E::kUnexpectedEndTag);
}

// Nothing here goes back to a body: tokens other than those handled are dropped and the mode
// stays.
void TreeBuilder::AfterFrameset(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token);
  if (token.kind == K::kDoctype) return Error(E::kUnexpectedDoctype);
  if (token.kind == K::kEof) return;
  if (IsStart(token, Tag::kHtml)) return InBody(token);
  if (IsEnd(token, Tag::kHtml)) {
    mode_ = M::kAfterAfterFrameset;
    return;
  }
  if (IsStart(token, Tag::kNoframes)) return InHead(token);
  Error(E::kUnexpectedStartTag);
}

// Comments now go beside the html element, in the document root, whereas AfterBody puts them
// inside it. Stray content still returns to the body.
void TreeBuilder::AfterAfterBody(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token, {Document::kRoot, kNoNode});
  if (token.kind == K::kDoctype || IsStart(token, Tag::kHtml)) return InBody(token);
  if (token.kind == K::kEof) return;
  Error(E::kUnexpectedStartTag);
  mode_ = M::kInBody;
  InBody(token);
}

// Unlike in AfterAfterBody, stray content is dropped and does not change the mode; a noframes
// start tag is still taken, through InHead.
void TreeBuilder::AfterAfterFrameset(const Token& token) {
  if (token.kind == K::kComment) return InsertComment(token, {Document::kRoot, kNoNode});
  if (token.kind == K::kDoctype || IsStart(token, Tag::kHtml)) return InBody(token);
  if (token.kind == K::kEof) return;
  if (IsStart(token, Tag::kNoframes)) return InHead(token);
  Error(E::kUnexpectedStartTag);
}

}  // namespace HtmlTree::Html5
