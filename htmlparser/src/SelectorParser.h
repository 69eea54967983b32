#pragma once
// The selector parser: a CSS-style selector text into a selector group.

#include <string>
#include <string_view>
#include <vector>

namespace HtmlTree {

// The attribute tests, in the order by which the matcher indexes its table.
enum TAttrOperator { aoExist, aoEqual, aoNotEqual, aoIncludeWord, aoBeginWord, aoBegin, aoEnd, aoContain };

// One bracketed attribute selector (or an id or class shorthand).
struct TAttrSelectorItem {
  std::u16string Key;  // attribute name, lower case
  TAttrOperator AttrOperator = aoEqual;
  std::u16string Value;     // comparison value; empty for aoExist
  bool IgnoreCase = false;  // the value is compared ASCII case ignored (flag "i")
};

// How a compound relates to the compound before it.
enum TSelectorItemRelation { sirNONE, sirDescendant, sirChildren, sirYoungerBrother, sirAllYoungerBrother };

// One compound selector.
struct TCSSSelectorItem {
  TSelectorItemRelation Relation = sirNONE;
  std::u16string szTag;                       // upper-case type name, "*", or empty
  std::vector<TAttrSelectorItem> Attributes;  // all must hold
};

using TCSSSelectorItems = std::vector<TCSSSelectorItem>;       // one complex selector
using TCSSSelectorItemGroup = std::vector<TCSSSelectorItems>;  // the selector list

struct TSourceContext;

// Parses `selector` and appends its complex selectors to `group`. Raises the
// parse error for a malformed attribute selector ("无法解析CSS Attribute操作符[line,column]"
// or "无法解析Attribute值[line,column]", 1-based); `group` then holds a partial result.
void ParseSelector(std::u16string_view selector, TCSSSelectorItemGroup& group);

// The two steps of ParseSelector, on its reader. ParseSelectorItem parses one
// compound into `item`; ParseAttrSelector parses one bracketed attribute
// selector, the reader standing on its "[".
void ParseSelectorItem(TSourceContext& src, TCSSSelectorItem& item);
TAttrSelectorItem ParseAttrSelector(TSourceContext& src);

}  // namespace HtmlTree
