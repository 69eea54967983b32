// The node tree built by hand: names, attributes, children, lists, lifetime.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/Utf8.h"
#include "htmlparser/HtmlElement.h"
#include "htmlparser/HtmlElementList.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/HtmlParse.h"
#include "htmlparser/Interface.h"
#include "htmlparser/NodeView.h"
#include "htmlparser/TreeWalker.h"
#include "htmlparser/src/HtmlElement.h"
#include "htmlparser/src/HtmlElementList.h"

using namespace HtmlTree;

namespace {

// Tests trees built by hand with MakeNode and AddChild, and trees parsed from short markup. Much
// of it concerns lifetime: a caller's reference keeps a node and what lies below it, but not its
// parent, so GetParent answers null once the parent has died. Lists hold their entries separately
// from the tree, so removing from a list and detaching from a parent are different acts. The last
// tests reach one answer by two routes, UTF-16 against UTF-8 input and a full walk against a
// search by name, and require them to agree.
Ref<THtmlElement> MakeNode(std::u16string_view name) {
  Ref<THtmlElement> node = THtmlElement::Create(nullptr, {}, 0, 0);
  node->SetNodeName(name);
  return node;
}

// Joins the names without a separator, so the result is unambiguous only for one-letter names:
// children A, C and E give "ACE".
std::u16string ChildNames(const Ref<IHtmlElement>& parent) {
  std::u16string names;
  for (int32_t i = 0; i < parent->GetChildCount(); ++i) names += parent->GetChild(i)->GetNodeName();
  return names;
}

// The counted references `node` answers to (callers' and lists').
int32_t Holds(IHtmlElement& node) {
  // The count returned includes the reference just added, hence the 1 taken off; the release
  // leaves the node as it was.
  const int32_t count = node._AddRef();
  node._Release();
  return count - 1;
}

// A list of the three children of `root`.
Ref<TIHtmlElementList> ListOfThree(const Ref<IHtmlElement>& root) {
  Ref<TIHtmlElementList> list(new TIHtmlElementList);
  // GetChild throws when the root has fewer than three children, so callers must supply at least
  // that many.
  for (int32_t i = 0; i < 3; ++i) list->Add(THtmlElement::From(root->GetChild(i).Get()));
  return list;
}

}  // namespace

TEST(ElementTree, AttributesFoldNamesAndKeepFirstInsertionOrder) {
  Ref<IHtmlElement> e = MakeNode(u"A");
  e->SetAttribute(u"HREF", u"x");
  e->SetAttribute(u"title", u"t");
  // The three calls leave two attributes: href, still at index 0 but now with value y, and title
  // at index 1.
  e->SetAttribute(u"Href", u"y");  // replaces in place
  EXPECT_EQ(e->GetAttribute(u"href"), u"y");
  EXPECT_EQ(e->GetAttribute(u"hReF"), u"y");
  EXPECT_TRUE(e->HasAttribute(u"TITLE"));
  EXPECT_EQ(e->GetAttributeKey(0), u"href");
  EXPECT_EQ(e->GetAttributeKey(1), u"title");
  // An attribute index outside the range answers an empty key on either side, whereas GetChild
  // throws for a bad index.
  EXPECT_EQ(e->GetAttributeKey(2), u"");
  EXPECT_EQ(e->GetAttributeKey(-1), u"");
  EXPECT_EQ(e->GetAttribute(u"absent"), u"");
  EXPECT_FALSE(e->HasAttribute(u"absent"));
  e->RemoveAttribute(u"HREF");
  e->RemoveAttribute(u"absent");
  EXPECT_FALSE(e->HasAttribute(u"href"));
  EXPECT_EQ(e->GetAttributeKey(0), u"title");
}

TEST(ElementTree, ManyAttributesStayFastAndOrdered) {
  Ref<IHtmlElement> e = MakeNode(u"A");
  // The names run from ka0 (i = 0) through kz0 (i = 25) and ka1 (i = 26) to kv3 (i = 99: 99 % 26 =
  // 21 gives v, 99 / 26 = 3), so all 100 are distinct.
  for (int i = 0; i < 100; ++i)
    e->SetAttribute(u"k" + std::u16string(1, u'a' + i % 26) + char16_t(u'0' + i / 26), u"v");
  e->SetAttribute(u"ka0", u"changed");
  EXPECT_EQ(e->GetAttribute(u"KA0"), u"changed");
  EXPECT_EQ(e->GetAttributeKey(0), u"ka0");
  // Removing the first entry moves the others down one place. kb0 must now answer at index 0, and
  // kv3, the last one set, must still be found by name.
  e->RemoveAttribute(u"ka0");
  EXPECT_EQ(e->GetAttributeKey(0), u"kb0");
  EXPECT_EQ(e->GetAttribute(u"kv3"), u"v");
}

TEST(ElementTree, AddChildMakesAnElementWithItsEndTag) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  root->AddChild(u"p");
  root->AddChild(u"b");
  // An empty name adds nothing and answers null, which is why the count below is 3 after four
  // calls.
  EXPECT_EQ(root->AddChild(u""), nullptr);
  Ref<IHtmlElement> div = root->AddChild(u"div");
  ASSERT_EQ(root->GetChildCount(), 3);
  EXPECT_EQ(root->GetChild(2), div);
  EXPECT_EQ(div->GetNodeName(), u"DIV");
  ASSERT_TRUE(div->GetEndTag());
  EXPECT_EQ(div->GetEndTag()->GetNodeName(), u"DIV");
  // The end-tag node is a sibling in terms of parentage: its parent is the root, not the DIV it
  // closes.
  EXPECT_EQ(div->GetEndTag()->GetParent(), root);
  EXPECT_EQ(div->GetParent(), root);
  // Renaming the element must rename its existing end-tag node as well, or the two would no longer
  // pair up.
  div->SetNodeName(u"span");
  EXPECT_EQ(div->GetNodeName(), u"SPAN");
  EXPECT_EQ(div->GetEndTag()->GetNodeName(), u"SPAN");
}

TEST(ElementTree, BadIndexRaisesArgumentOutOfRange) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  root->AddChild(u"p");
  // With one child only index 0 is valid, so -1 and 1 test the places just outside each end.
  EXPECT_THROW(root->GetChild(-1), EArgumentOutOfRangeException);
  EXPECT_THROW(root->GetChild(1), EArgumentOutOfRangeException);
  try {
    root->GetChild(5);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Argument out of range");
  }
}

TEST(ElementTree, DetachedChildKeepsItsParentUntilTheParentDies) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  Ref<IHtmlElement> p = root->AddChild(u"p");
  Ref<IHtmlElement> endTag = p->GetEndTag();
  // The result is -1 here, where the child is detached, and again below, where nothing happens; it
  // cannot be used to tell whether a detach took place.
  EXPECT_EQ(root->DetachChild(p), -1);
  EXPECT_EQ(root->GetChildCount(), 0);
  EXPECT_EQ(p->GetParent(), root);
  EXPECT_EQ(root->DetachChild(p), -1);  // not a child any more: nothing
  // This was the only reference to the root, as a child does not keep its parent alive. Its death
  // must clear the parent of P, although P is no longer among its children, and of P's end-tag
  // node.
  root.Reset();
  EXPECT_EQ(p->GetParent(), nullptr);
  EXPECT_EQ(endTag->GetParent(), nullptr);
}

TEST(ElementTree, SurvivingChildrenAnswerNoParent) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  Ref<IHtmlElement> div = root->AddChild(u"div");
  Ref<IHtmlElement> inner = div->AddChild(u"b");
  // Only the caller's reference goes; the root still holds the DIV, so the path down to B stays
  // intact.
  div.Reset();
  EXPECT_EQ(root->GetChild(0)->GetChild(0), inner);
  // The DIV now dies with the root, while B survives through inner and must not be left pointing
  // at a dead parent.
  root.Reset();
  EXPECT_EQ(inner->GetParent(), nullptr);
  EXPECT_EQ(inner->GetNodeName(), u"B");
}

TEST(ElementTree, InterfacesAnswerOnlyTheirIdentifiers) {
  Ref<IHtmlElement> e = MakeNode(u"A");
  EXPECT_TRUE(Supports<IHtmlElement>(e));
  EXPECT_TRUE(Supports<IInterface>(e));
  EXPECT_FALSE(Supports<IHtmlElementList>(e));
  Ref<IHtmlElementList> list(new TIHtmlElementList);
  EXPECT_TRUE(Supports<IHtmlElementList>(list));
  EXPECT_FALSE(Supports<IHtmlElement>(list));
}

TEST(ElementTree, ListsEnumerateRemoveAndDetach) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  Ref<TIHtmlElementList> list(new TIHtmlElementList);
  for (auto name : {u"a", u"b", u"c"}) list->Add(THtmlElement::From(root->AddChild(name).Get()));

  std::u16string names;
  auto enumerator = list->GetEnumerator();
  while (enumerator->MoveNext()) names += enumerator->Current()->GetNodeName();
  // Asking again after the end must keep answering false rather than start over.
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_EQ(names, u"ABC");

  names.clear();
  for (const Ref<IHtmlElement>& e : Ref<IHtmlElementList>(list)) names += e->GetNodeName();
  EXPECT_EQ(names, u"ABC");

  std::vector<int32_t> indexes;
  list->ForEach([&](int32_t i, const Ref<IHtmlElement>&) { indexes.push_back(i); });
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2}));

  // Takes B off the list only; it stays a child of the root. C therefore moves from list index 2
  // to 1 but is still the root's child 2.
  list->Remove(root->GetChild(1));
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->IndexOf(THtmlElement::From(root->GetChild(2).Get())), 1);

  // Detaches the listed nodes, A and C, from their parent without emptying the list, so both
  // counts below have to be checked.
  list->DetachAll();
  EXPECT_EQ(root->GetChildCount(), 1);  // B was no longer listed
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_THROW(list->GetItems(2), EArgumentOutOfRangeException);
}

TEST(ElementTree, EnumeratorOverEmptyList) {
  Ref<IHtmlElementList> list(new TIHtmlElementList);
  auto enumerator = list->GetEnumerator();
  EXPECT_FALSE(enumerator->MoveNext());
  // With no entry to stand on, reading the current one throws instead of answering null.
  EXPECT_THROW(enumerator->GetCurrent(), EArgumentOutOfRangeException);
  int calls = 0;
  list->ForEach([&](int32_t, const Ref<IHtmlElement>&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// A range-for over a list holds the list: a loop body that lets the caller's
// only reference go ends the walk at the list's end, reading no freed memory.
TEST(ElementTree, RangeForHoldsTheListItWalks) {
  Ref<IHtmlElement> root = ParseHtml(u"<a>1</a><b>2</b><c>3</c>");
  Ref<IHtmlElementList> list = ListOfThree(root);
  std::u16string seen;
  for (const Ref<IHtmlElement>& entry : list) {
    seen += entry->GetNodeName();
    // The first pass drops the caller's only reference; the later passes reset a Ref that is
    // already empty.
    list.Reset();
  }
  EXPECT_EQ(seen, u"ABC");
  EXPECT_FALSE(list);
}

// Whatever the callback does to the list, each of the three original entries must be visited once,
// with its original index. The expected record is therefore the same for every case, and only what
// is left in the list differs.
TEST(ElementTree, ForEachWalksTheListAsItWasWhileTheCallbackEditsOrReleasesIt) {
  using TEdit = void (*)(Ref<IHtmlElementList> & list, int32_t index, const Ref<IHtmlElement>& entry);
  struct TCase {
    const char* Shows;
    TEdit Edit;            // gets the caller's reference to the list, and may release it
    const char16_t* Left;  // the names listed afterwards; nullptr: the list is gone
  };
  const TCase cases[] = {
      {"removes the entry it is given",
       [](Ref<IHtmlElementList>& list, int32_t, const Ref<IHtmlElement>& entry) { list->Remove(entry); },
       u""},
      {"removes a later entry",
       [](Ref<IHtmlElementList>& list, int32_t i, const Ref<IHtmlElement>&) {
         // C is removed before the walk reaches it, yet must still be visited as entry 2.
         if (i == 0) list->Remove(list->GetItems(2));
       },
       u"AB"},
      {"removes every entry",
       [](Ref<IHtmlElementList>& list, int32_t, const Ref<IHtmlElement>&) {
         while (list->GetCount() > 0) list->Remove(list->GetItems(0));
       },
       u""},
      {"releases the list",
       [](Ref<IHtmlElementList>& list, int32_t i, const Ref<IHtmlElement>&) {
         if (i == 0) list.Reset();
       },
       nullptr},
      {"removes its entry, then releases the list",
       [](Ref<IHtmlElementList>& list, int32_t i, const Ref<IHtmlElement>& entry) {
         // Acts on the middle entry only. On the third call the list reference is already empty,
         // so going on to Remove would go through a null Ref.
         if (i != 1) return;
         list->Remove(entry);
         list.Reset();
       },
       nullptr},
  };
  for (const TCase& c : cases) {
    Ref<IHtmlElement> root = ParseHtml(u"<a>1</a><b>2</b><c>3</c>");
    Ref<IHtmlElementList> list = ListOfThree(root);
    // A plain pointer adds no hold, so once the callback resets the caller's reference nothing but
    // the walk itself can keep the list alive.
    IHtmlElementList* const walked = list.Get();
    Ref<IHtmlElement> last = root->GetChild(2);
    std::u16string seen;
    EXPECT_NO_THROW(walked->ForEach([&](int32_t i, const Ref<IHtmlElement>& entry) {
      // Taken before the edit, as a baseline for C. If releasing the list destroyed it at once,
      // its hold on C would go and the second count would be lower.
      const int32_t held = Holds(*last);
      c.Edit(list, i, entry);
      if (!list) {
        EXPECT_EQ(Holds(*last), held) << c.Shows << ": the list lives until the walk ends";
      }
      // Reads the entry after the edit, so the reference passed in must stay good even when its
      // node has just been removed from the list. The second call appends "1B".
      seen += static_cast<char16_t>(u'0' + i) + entry->GetNodeName();
    })) << c.Shows;
    EXPECT_EQ(seen, u"0A1B2C") << c.Shows;
    if (c.Left) {
      ASSERT_TRUE(list) << c.Shows;
      std::u16string left;
      for (const Ref<IHtmlElement>& entry : list) left += entry->GetNodeName();
      EXPECT_EQ(left, c.Left) << c.Shows;
    } else {
      EXPECT_FALSE(list) << c.Shows;
      // Only the variable last is counted, although the root still has C as a child: a parent's
      // hold on its children is not part of this count.
      EXPECT_EQ(Holds(*last), 1) << c.Shows << ": the walk let its holds go";
    }
  }
}

TEST(ElementTree, AListRefusesANullEntry) {
  using TStore = void (*)(TIHtmlElementList & list);
  const std::pair<const char*, TStore> cases[] = {
      {"SetItems", [](TIHtmlElementList& list) { list.SetItems(0, nullptr); }},
      {"SetItems of the last entry", [](TIHtmlElementList& list) { list.SetItems(2, nullptr); }},
      {"Add", [](TIHtmlElementList& list) { list.Add(nullptr); }},
  };
  for (const auto& [shows, store] : cases) {
    Ref<IHtmlElement> root = ParseHtml(u"<a>1</a><b>2</b><c>3</c>");
    Ref<TIHtmlElementList> list = ListOfThree(root);
    // The throw must come before any change: the count, the entries at both ends and the joined
    // text are then checked to be as they were.
    EXPECT_THROW(store(*list), EArgumentOutOfRangeException) << shows;
    EXPECT_EQ(list->GetCount(), 3) << shows;
    EXPECT_EQ(list->GetItems(0)->GetNodeName(), u"A") << shows;
    EXPECT_EQ(list->GetItems(2)->GetNodeName(), u"C") << shows;
    EXPECT_EQ(list->GetPlainText(), u"123") << shows;
  }
}

TEST(ElementTree, MillionDeepTreeReleasesWithoutRecursion) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  Ref<IHtmlElement> leaf = root;
  // Each step moves leaf to the new child and drops the reference to the previous node, so in the
  // end only the root's chain holds the nodes between root and leaf. Releasing them by nested
  // calls would need about a million stack levels.
  for (int i = 0; i < 1000000; ++i) leaf = leaf->AddChild(u"b");
  root.Reset();  // the chain above the leaf dies: one walk, no recursion
  EXPECT_EQ(leaf->GetParent(), nullptr);
  EXPECT_EQ(leaf->GetNodeName(), u"B");
}

TEST(ElementTree, ManyNodesDyingWhileOthersLiveAnswerNoParent) {
  std::u16string source = u"<div id=outer>";
  for (int i = 0; i < 10000; ++i) source += u"<p><b>x</b></p>";
  Ref<IHtmlElement> document = ParseHtml(source);
  Ref<IHtmlElementList> bolds = document->Select(u"b");
  Ref<IHtmlElement> outer = document->GetChild(0);
  // The DIV outlives the document through outer, and the B elements are held by the list as well.
  document.Reset();
  // Thousands of nodes let go while their document lives on.
  for (int32_t i = bolds->GetCount(); i-- > 1;) bolds->Remove(bolds->GetItems(i));
  // The countdown removed indexes 9999 down to 1. Going from the end keeps the remaining indexes
  // valid and leaves just the first B.
  ASSERT_EQ(bolds->GetCount(), 1);
  Ref<IHtmlElement> first = bolds->GetItems(0);
  EXPECT_EQ(first->GetParent()->GetParent(), outer);  // the DIV is held, and holds its P
  EXPECT_EQ(outer->GetParent(), nullptr);
  // Nothing but the DIV held the first P, so both die here; B lives on through first and the list,
  // and keeps its text.
  outer.Reset();
  EXPECT_EQ(first->GetParent(), nullptr);
  EXPECT_EQ(first->GetPlainText(), u"x");
}

TEST(ElementTree, DetachedChildrenLeaveTheOthersInOrder) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  for (auto name : {u"a", u"b", u"c", u"d", u"e"}) root->AddChild(name);
  Ref<IHtmlElement> b = root->GetChild(1);
  Ref<IHtmlElement> d = root->GetChild(3);
  // Detaching D and then B turns ABCDE into ABCE and then ACE, leaving two separate gaps to close.
  // The second goes through the child's own Detach, which must find its place after the first
  // removal.
  root->DetachChild(d);
  b->Detach();
  EXPECT_EQ(root->GetChildCount(), 3);
  EXPECT_EQ(ChildNames(root), u"ACE");
  root->AddChild(u"f");
  EXPECT_EQ(ChildNames(root), u"ACEF");
  root->GetChild(0)->Detach();  // after the gaps closed, indexes are right again
  EXPECT_EQ(ChildNames(root), u"CEF");
  // A detached node still names its old parent, so GetParent does not prove membership; the search
  // from the root below no longer finds B.
  EXPECT_EQ(b->GetParent(), root);
  EXPECT_EQ(root->Select(u"b")->GetCount(), 0);
}

TEST(ElementTree, RemoveTakesTheFirstPlaceOfANodeListedTwice) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  Ref<TIHtmlElementList> list(new TIHtmlElementList);
  for (auto name : {u"a", u"b", u"c"}) list->Add(THtmlElement::From(root->AddChild(name).Get()));
  list->SetItems(2, THtmlElement::From(root->GetChild(0).Get()));  // A B A
  // The list A B A becomes B A: the first match goes, not the last one, and only one of them.
  list->Remove(root->GetChild(0));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItems(0)->GetNodeName(), u"B");
  EXPECT_EQ(list->GetItems(1)->GetNodeName(), u"A");
  list->Remove(root->GetChild(0));
  list->Remove(root->GetChild(0));  // not listed any more: nothing
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItems(0)->GetNodeName(), u"B");
}

TEST(ElementTree, EndTagNodeOfAParsedElementIsReadFromItsSource) {
  Ref<IHtmlElement> document = ParseHtml(u"<div>x\n</div class=y>");
  Ref<IHtmlElement> div = document->GetChild(0);
  Ref<IHtmlElement> endTag = div->GetEndTag();
  ASSERT_TRUE(endTag);
  EXPECT_EQ(div->GetEndTag(), endTag);  // made once
  EXPECT_EQ(endTag->GetNodeName(), u"DIV");
  // Has to be read before the document is rendered, because rendering changes what this node
  // answers.
  EXPECT_EQ(endTag->GetSourceText(), u"</div class=y>");
  EXPECT_EQ(endTag->GetAttribute(u"class"), u"y");
  EXPECT_EQ(endTag->GetSourceLine(), 2);
  EXPECT_EQ(endTag->GetSourceCol(), 1);
  // Unlike the end-tag node of an element made by AddChild, this one has no parent.
  EXPECT_EQ(endTag->GetParent(), nullptr);
  // Rendering writes the plain close form, without the line's class=y, and the end-tag node made
  // earlier answers that form from then on.
  EXPECT_EQ(document->GetOuterMarkup(), u"<div>x\n</div>");
  EXPECT_EQ(endTag->GetSourceText(), u"</div>");

  // Rendered before its node was made: the node then carries the close form.
  Ref<IHtmlElement> other = ParseHtml(u"<P>a</P >");
  EXPECT_EQ(other->GetOuterMarkup(), u"<p>a</p>");
  EXPECT_EQ(other->GetChild(0)->GetEndTag()->GetSourceText(), u"</p>");
}

TEST(ElementTree, EndTagNodeLivesWithItsElement) {
  // The document is a temporary and dies at the end of this statement; div alone keeps its
  // subtree.
  Ref<IHtmlElement> div = ParseHtml(u"<div><b>x</b></div>")->GetChild(0);
  Ref<IHtmlElement> endTag = div->GetChild(0)->GetEndTag();
  EXPECT_EQ(endTag->GetNodeName(), u"B");
  div.Reset();  // the document, the DIV and the B die; the end-tag node lives on
  EXPECT_EQ(endTag->GetSourceText(), u"</b>");
}

// Lines and columns count UTF-16 units whatever the source's form: a parse
// of the UTF-8 bytes answers what a parse of the UTF-16 text answers, on
// lines short and long (thousands of bytes), ASCII or not.
TEST(ElementTree, PositionsCountUtf16UnitsInEveryLineLength) {
  // One filler takes 1, 1, 1, 2 or 5 UTF-16 units but 1, 2, 3, 4 or 10 bytes of UTF-8, so counting
  // bytes or code points would give wrong columns.
  const std::u16string fillers[] = {u"a", u"\u00E9", u"\u4E2D", u"\U0001F600", u"a\u00E9\u4E2D\U0001F600"};
  std::u16string text;
  std::vector<TSourcePosition> expected;
  int32_t line = 1, col = 1;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string& filler = fillers[i % std::size(fillers)];
    // Adds 0 to 6 copies. For i = 0 there are none and the tag stands at 1:1; it takes three
    // units, so for i = 1 one two-byte filler at column 4 puts the next tag at 1:5.
    for (int k = 0; k < i % 7; ++k) {
      text += filler;
      col += static_cast<int32_t>(filler.size());
    }
    // Recorded before the tag is appended, since an element's position is that of its opening
    // bracket.
    expected.push_back({line, col});
    text += u"<b>";
    col += 3;
    // Ends a line after every 500 tags, which spreads the 3000 tags over six lines.
    if (i % 500 == 499) {  // a few lines of many thousand bytes
      text += u'\n';
      ++line;
      col = 1;
    }
  }
  const Ref<IHtmlElement> fromUtf16 = ParseHtml(text);
  const Ref<IHtmlElement> fromUtf8 = ParseHtmlUtf8(Base::Utf16ToUtf8(text));
  for (const Ref<IHtmlElement>& document : {fromUtf16, fromUtf8}) {
    struct TCollector final : TNodeVisitor {
      std::vector<TSourcePosition> Positions;
      bool Enter(const TNodeView& node, uint32_t) override {
        if (node.Name() == u"B") Positions.push_back(node.Position());
        return true;
      }
      void Leave(const TNodeView&, uint32_t) override {}
    } collector;
    WalkTree(ViewOf(document.Get()), collector);
    const std::vector<TSourcePosition>& positions = collector.Positions;
    // Must stop the test on a mismatch, because the loop below indexes positions by the size of
    // expected.
    ASSERT_EQ(positions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(positions[i], expected[i]) << "element " << i;
    }
  }
}

// The search by name visits what the walk visits, in the same order, and
// reads the same attributes (Attribute, without the nodes' objects, against
// FindAttribute, through them) and positions:
// nested and unclosed elements, stray end tags, repeated keys, references
// in values, and a tree whose children were added and detached after the
// parse.
TEST(ElementTree, ForEachNodeNamedFindsWhatTheWalkFinds) {
  const Ref<IHtmlElement> document = ParseHtml(
      u"<div><A href=1 HREF=one><b><a href='2&amp;3'></b></a><!-- <a> --><p><img src=3></div></a><a>"
      u"<script>var a = '<a href=5>';</script>\n  <IMG src=6>");
  const TNodeView root = ViewOf(document.Get());
  // Present is kept apart from Href so that a missing attribute and an empty value do not compare
  // equal.
  struct TSeen {
    std::u16string Href;
    bool Present;
    TSourcePosition Position;
    TNodeView Node;
    bool operator==(const TSeen&) const = default;
  };
  auto byWalk = [](const TNodeView& start, std::vector<TNameId> names) {
    struct TCollector final : TNodeVisitor {
      explicit TCollector(std::vector<TNameId> names) : Names(std::move(names)) {}
      std::vector<TNameId> Names;
      std::vector<TSeen> Seen;
      bool Enter(const TNodeView& node, uint32_t) override {
        // Other names are passed over but still answer true, as matching elements may be nested
        // below them.
        if (std::find(Names.begin(), Names.end(), node.NameId()) == Names.end()) return true;
        const TAttribute* href = node.FindAttribute(u"href");
        Seen.push_back({href ? std::u16string(href->Value()) : u"", href != nullptr, node.Position(), node});
        return true;
      }
      void Leave(const TNodeView&, uint32_t) override {}
    } collector{std::move(names)};
    WalkTree(start, collector);
    return collector.Seen;
  };
  auto bySearch = [](const TNodeView& start, const std::vector<TNameId>& names) {
    std::vector<TSeen> seen;
    ForEachNodeNamed(start, names, [&seen](const TNodeView& node) {
      TSeen one{u"", false, node.Position(), node};
      // Href starts empty and is filled by the call, so an absent attribute leaves the same empty
      // text that the walk records.
      one.Present = node.Attribute(u"href", one.Href);
      seen.push_back(one);
    });
    return seen;
  };
  const TNameId a = root.FindName(u"A"), img = root.FindName(u"IMG"), p = root.FindName(u"P");
  // Covers one name, several names given in a different order from the document's, a name met
  // once, the no-name id and an empty request.
  const std::vector<std::vector<TNameId>> searches = {{a}, {img, a}, {p}, {kNoName}, {}};
  // The tree is changed only at the end of round 0, so round 1 repeats the same comparisons,
  // through the same root view and name ids, on the edited tree.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as parsed" : "changed");
    for (const std::vector<TNameId>& names : searches) {
      const std::vector<TSeen> searched = bySearch(root, names);
      EXPECT_EQ(searched, byWalk(root, names));
    }
    if (round == 0) {
      // Fixes the answers themselves, as agreement alone would not show both routes wrong
      // together: the later of two href values wins, the reference in 2&amp;3 is decoded, and the
      // last A has no href.
      const std::vector<TSeen> links = bySearch(root, {a});
      ASSERT_EQ(links.size(), 3u);  // not the one in the script
      EXPECT_EQ(links[0].Href, u"one");
      EXPECT_EQ(links[1].Href, u"2&3");
      EXPECT_FALSE(links[2].Present);
    }
    // A subtree alone, then a changed tree.
    const Ref<IHtmlElement> div = document->GetChild(0);
    // Started at the DIV, the search must stay within that subtree and leave out the A and IMG
    // that follow it.
    EXPECT_EQ(bySearch(ViewOf(div.Get()), {a, img}), byWalk(ViewOf(div.Get()), {a, img}));
    if (round == 0) {
      // Takes out the first A together with what is nested in it, then adds a new A at the end of
      // the document, so the search must skip nodes that were parsed and find one that was not.
      div->DetachChild(div->GetChild(0));
      document->AddChild(u"A")->SetAttribute(u"href", u"added");
    }
  }
}
