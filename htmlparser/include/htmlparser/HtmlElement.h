#pragma once
// IHtmlElement: the counted interface of one node of a parsed document.
//
// Ownership. Every node belongs to one document, whose memory holds it; a
// counted reference to a node holds the node and its document. A node is alive while a reference holds it, or
// while it sits in the child list of a living node, or while it is the end-tag node of a living element; a
// node that is none of these has died: it can no longer be reached (GetParent of a node whose parent died
// answers none), and its memory goes with its document's, when the last reference to any node of the document
// goes. So a node held by a caller stays valid with its subtree after the root
// is released, no link ever points at freed memory, and releasing a tree of
// any depth costs no recursion (whether a node's parent lives is asked of
// its ancestors when GetParent is called).

#include <cstdint>
#include <string>
#include <string_view>

#include "HtmlRef.h"
#include "Interface.h"

namespace HtmlTree {

using WideString = std::u16string;

class IHtmlElementList;

// A node of a parsed document. Node names are upper case (ASCII letters
// folded); attribute names are folded to lower case before every lookup.
class IHtmlElement : public IInterface {
 public:
  static constexpr TGUID IID = {0x8C75239C, 0x8CFA, 0x499F, {0xB1, 0x15, 0x7C, 0xEB, 0xED, 0xFB, 0x42, 0x1B}};

  virtual Ref<IHtmlElement> GetParent() = 0;               // the parent, or none
  virtual WideString GetNodeName() = 0;                    // FTagName
  virtual void SetNodeName(std::u16string_view name) = 0;  // also renames the end-tag node
  virtual WideString GetOwnText() = 0;                     // FContent
  virtual WideString GetSourceText() = 0;                  // FOrignal
  virtual int32_t GetChildCount() = 0;
  virtual Ref<IHtmlElement> GetChild(int32_t index) = 0;  // 0-based; EArgumentOutOfRangeException
  virtual Ref<IHtmlElement> GetEndTag() = 0;              // FCloseTag, or none
  virtual WideString GetInnerMarkup() = 0;
  virtual WideString GetOuterMarkup() = 0;
  virtual WideString GetPlainText() = 0;
  virtual void SetOwnText(std::u16string_view text) = 0;
  virtual WideString GetAttribute(std::u16string_view name) = 0;  // empty when absent
  virtual void SetAttribute(std::u16string_view name, std::u16string_view value) = 0;
  virtual void RemoveAttribute(std::u16string_view name) = 0;
  virtual int32_t GetSourceLine() = 0;  // 1-based; 0 for nodes not made from source
  virtual int32_t GetSourceCol() = 0;   // 1-based; 0 likewise
  virtual int32_t DetachChild(const Ref<IHtmlElement>& child) = 0;  // always -1
  virtual void Detach() = 0;
  virtual Ref<IHtmlElement> AddChild(std::u16string_view tagName) = 0;  // none for an empty name
  virtual bool HasAttribute(std::u16string_view name) = 0;
  virtual Ref<IHtmlElementList> Select(std::u16string_view selector) = 0;  // a new list per call
  virtual Ref<IHtmlElementList> Query(std::u16string_view selector) = 0;   // same as Select
  virtual WideString GetAttributeKey(int32_t index) = 0;                   // empty outside 0..count-1

 protected:
  ~IHtmlElement() = default;
};

}  // namespace HtmlTree
