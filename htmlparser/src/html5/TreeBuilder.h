#pragma once
// The HTML5 tree builder: takes the tokenizer's tokens one by one and builds
// the document by HTML's insertion modes: implied elements, the stack of
// open elements and its scopes, the list of active formatting elements (with
// its markers and the limit of three equal entries), the adoption agency,
// foster parenting out of tables, template contents, foreign content (SVG,
// MathML) and the fragment case. It never fails: every error is recovered
// and noted in the error log.
//
// The rules live in several files: TreeBuilder.cpp (the dispatcher and what
// the modes share), InsertionModes.cpp (one routine per mode),
// BodyMode.cpp (the in-body mode), AdoptionAgency.cpp, ForeignContent.cpp
// and DoctypeQuirks.cpp.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "OpenElements.h"
#include "ParseError.h"
#include "Token.h"
#include "Tokenizer.h"

namespace HtmlTree::Html5 {

enum class InsertionMode : std::uint8_t {
  kInitial,
  kBeforeHtml,
  kBeforeHead,
  kInHead,
  kInHeadNoscript,
  kAfterHead,
  kInBody,
  kText,
  kInTable,
  kInTableText,
  kInCaption,
  kInColumnGroup,
  kInTableBody,
  kInRow,
  kInCell,
  kInTemplate,
  kAfterBody,
  kInFrameset,
  kAfterFrameset,
  kAfterAfterBody,
  kAfterAfterFrameset,
};

class TreeBuilder {
 public:
  TreeBuilder(Document& document, Tokenizer& tokenizer, ParseErrorLog* errors, bool scripting);

  // Fragment parsing: the element the fragment is parsed in (its namespace
  // and lower-case local name; for annotation-xml the encoding attribute
  // decides whether it is an HTML integration point). The fragment's nodes
  // become the children of the document's root (kRoot), which is then the
  // fragment's html element's stand-in.
  void SetFragmentContext(Namespace ns, std::string_view localName, std::string_view encoding = {});

  // Reads every token and builds the tree.
  void Run();

  // The encoding the first <meta> of the head names (charset, or
  // http-equiv content-type with its content), or empty.
  std::string_view DeclaredEncoding() const { return declaredEncoding_; }

  // The node whose children are the fragment's nodes (fragment case only).
  NodeId FragmentRoot() const { return fragmentRoot_; }

 private:
  struct Location {
    NodeId parent;
    NodeId before;  // kNoNode: at the end
  };
  enum class Scope : std::uint8_t { kDefault, kListItem, kButton, kTable, kSelect };

  // Dispatch.
  void Process(const Token& token);
  void ProcessCharacters(std::string_view text);
  bool UsesForeignRules(const Token* token) const;
  void ProcessInMode(InsertionMode mode, const Token& token);
  void CharactersInMode(InsertionMode mode);

  // The insertion modes (InsertionModes.cpp, BodyMode.cpp).
  void Initial(const Token& token);
  void BeforeHtml(const Token& token);
  void BeforeHead(const Token& token);
  void InHead(const Token& token);
  void InHeadNoscript(const Token& token);
  void AfterHead(const Token& token);
  void InBody(const Token& token);
  void InBodyStartTag(const Token& token);
  void InBodyEndTag(const Token& token);
  void InBodyOtherEndTag(const Token& token);
  void BodyCharacters();
  void TextMode(const Token& token);
  void InTable(const Token& token);
  void TableCharacters();
  void InTableText(const Token& token);
  void InCaption(const Token& token);
  void InColumnGroup(const Token& token);
  void InTableBody(const Token& token);
  void InRow(const Token& token);
  void InCell(const Token& token);
  void InTemplate(const Token& token);
  void AfterBody(const Token& token);
  void InFrameset(const Token& token);
  void AfterFrameset(const Token& token);
  void AfterAfterBody(const Token& token);
  void AfterAfterFrameset(const Token& token);
  void ForeignContent(const Token& token);
  void ForeignCharacters();

  // Shared steps (TreeBuilder.cpp).
  void Error(ParseErrorKind kind);
  NodeId Current() const { return open_.back(); }
  NodeId AdjustedCurrent() const;
  const Node& N(NodeId id) const { return document_[id]; }
  bool CurrentIs(Tag tag) const { return N(Current()).IsHtml(tag); }
  bool IsSpecial(NodeId id) const;
  bool IsScopeBoundary(NodeId id, Scope scope) const;
  bool InScope(Tag tag, Scope scope = Scope::kDefault) const;
  bool NodeInScope(NodeId node, Scope scope = Scope::kDefault) const;
  bool HeadingInScope() const;
  bool HasOpen(Tag tag) const;
  bool IsOpen(NodeId node) const;
  void Pop() { open_.pop_back(); }
  void PopUntil(Tag tag);
  void PopUntilHeading();
  void PopUntilNode(NodeId node);
  void RemoveFromStack(NodeId node);
  void GenerateImpliedEndTags(Tag except = Tag::kOther);
  void GenerateImpliedEndTagsThoroughly();
  void ClosePElement();
  void CloseCell();
  void ClearStackBackTo(std::initializer_list<Tag> tags);
  void ResetInsertionMode();
  bool IsMathMlTextIntegrationPoint(NodeId id) const;
  bool IsHtmlIntegrationPoint(NodeId id) const;

  Location AppropriatePlace(NodeId target = kNoNode) const;
  NodeId CreateElement(const Token& token, Namespace ns);
  NodeId CreateElementLike(NodeId original);
  NodeId InsertElement(const Token& token, Namespace ns = Namespace::kHtml);
  NodeId InsertElementNamed(std::string_view name);
  NodeId InsertForeignElement(const Token& token, Namespace ns);
  void InsertCharacters(std::string_view text);
  void InsertComment(const Token& token, Location where);
  void InsertComment(const Token& token) { InsertComment(token, AppropriatePlace()); }
  void MergeAttributes(const Token& token, NodeId element);
  void ParseRawText(const Token& token, TokenizerState state);
  void NoteDeclaredEncoding(const Token& meta);

  // The list of active formatting elements; kNoNode is a marker.
  void PushFormatting(NodeId element);
  void ReconstructFormatting();
  void ClearFormattingToMarker();
  std::size_t FindFormatting(NodeId element) const;  // or npos
  NodeId FormattingAfterMarker(std::string_view name) const;
  void RemoveFormatting(NodeId element);
  bool AdoptionAgency(const Token& token);  // false: handle as any other end tag

  // DoctypeQuirks.cpp.
  static QuirksMode QuirksOf(const Token& doctype);

  Document& document_;
  Tokenizer& tokenizer_;
  ParseErrorLog* errors_;
  bool scripting_;
  InsertionMode mode_ = InsertionMode::kInitial;
  InsertionMode originalMode_ = InsertionMode::kInitial;
  OpenElements open_;
  std::vector<NodeId> formatting_;
  std::vector<InsertionMode> templateModes_;
  NodeId head_ = kNoNode;
  NodeId form_ = kNoNode;
  bool framesetOk_ = true;
  bool fosterParenting_ = false;
  bool skipNextNewline_ = false;
  bool done_ = false;
  bool hasSelectedContent_ = false;  // a <selectedcontent> was made
  std::string_view declaredEncoding_;
  // Fragment case: the context element (a node of its own, outside the tree).
  NodeId context_ = kNoNode;
  NodeId fragmentRoot_ = kNoNode;
  // The characters still to be processed of the current character token.
  std::string_view text_;
  // Pending table character tokens (in table text).
  std::string tableText_;
  // A token made by the builder itself ("act as if a start tag had been seen").
  Token made_;
};

}  // namespace HtmlTree::Html5
