// The node tree built by hand: names, attributes, children, lists, lifetime.

#include <gtest/gtest.h>

#include "HtmlElement.h"
#include "HtmlError.h"

using namespace HtmlTree;

namespace {

Ref<THtmlElement> MakeNode(std::u16string_view name) {
  Ref<THtmlElement> node(new THtmlElement(nullptr, {}, 0, 0));
  node->FTagName = HtmlString(name);
  return node;
}

}  // namespace

TEST(ElementTree, AttributesFoldNamesAndKeepFirstInsertionOrder) {
  Ref<IHtmlElement> e = MakeNode(u"A");
  e->SetAttribute(u"HREF", u"x");
  e->SetAttribute(u"title", u"t");
  e->SetAttribute(u"Href", u"y");  // replaces in place
  EXPECT_EQ(e->GetAttribute(u"href"), u"y");
  EXPECT_EQ(e->GetAttribute(u"hReF"), u"y");
  EXPECT_TRUE(e->HasAttribute(u"TITLE"));
  EXPECT_EQ(e->GetAttributeKey(0), u"href");
  EXPECT_EQ(e->GetAttributeKey(1), u"title");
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
  for (int i = 0; i < 100; ++i) e->SetAttribute(u"k" + std::u16string(1, u'a' + i % 26) + char16_t(u'0' + i / 26), u"v");
  e->SetAttribute(u"ka0", u"changed");
  EXPECT_EQ(e->GetAttribute(u"KA0"), u"changed");
  EXPECT_EQ(e->GetAttributeKey(0), u"ka0");
  e->RemoveAttribute(u"ka0");
  EXPECT_EQ(e->GetAttributeKey(0), u"kb0");
  EXPECT_EQ(e->GetAttribute(u"kv3"), u"v");
}

TEST(ElementTree, AddChildMakesAnElementWithItsEndTag) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  root->AddChild(u"p");
  root->AddChild(u"b");
  EXPECT_EQ(root->AddChild(u""), nullptr);
  Ref<IHtmlElement> div = root->AddChild(u"div");
  ASSERT_EQ(root->GetChildCount(), 3);
  EXPECT_EQ(root->GetChild(2), div);
  EXPECT_EQ(div->GetNodeName(), u"DIV");
  ASSERT_TRUE(div->GetEndTag());
  EXPECT_EQ(div->GetEndTag()->GetNodeName(), u"DIV");
  EXPECT_EQ(div->GetEndTag()->GetParent(), root);
  EXPECT_EQ(div->GetParent(), root);
  div->SetNodeName(u"span");
  EXPECT_EQ(div->GetNodeName(), u"SPAN");
  EXPECT_EQ(div->GetEndTag()->GetNodeName(), u"SPAN");
}

TEST(ElementTree, BadIndexRaisesArgumentOutOfRange) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  root->AddChild(u"p");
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
  EXPECT_EQ(root->DetachChild(p), -1);
  EXPECT_EQ(root->GetChildCount(), 0);
  EXPECT_EQ(p->GetParent(), root);
  EXPECT_EQ(root->DetachChild(p), -1);  // not a child any more: nothing
  root.Reset();
  EXPECT_EQ(p->GetParent(), nullptr);
  EXPECT_EQ(endTag->GetParent(), nullptr);
}

TEST(ElementTree, SurvivingChildrenAnswerNoParent) {
  Ref<IHtmlElement> root = MakeNode(u"#DOCUMENT");
  Ref<IHtmlElement> div = root->AddChild(u"div");
  Ref<IHtmlElement> inner = div->AddChild(u"b");
  div.Reset();
  EXPECT_EQ(root->GetChild(0)->GetChild(0), inner);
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
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_EQ(names, u"ABC");

  names.clear();
  for (const Ref<IHtmlElement>& e : Ref<IHtmlElementList>(list)) names += e->GetNodeName();
  EXPECT_EQ(names, u"ABC");

  std::vector<int32_t> indexes;
  list->ForEach([&](int32_t i, const Ref<IHtmlElement>&) { indexes.push_back(i); });
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 1, 2}));

  list->Remove(root->GetChild(1));
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->IndexOf(THtmlElement::From(root->GetChild(2).Get())), 1);

  list->DetachAll();
  EXPECT_EQ(root->GetChildCount(), 1);  // B was no longer listed
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_THROW(list->GetItems(2), EArgumentOutOfRangeException);
}

TEST(ElementTree, EnumeratorOverEmptyList) {
  Ref<IHtmlElementList> list(new TIHtmlElementList);
  auto enumerator = list->GetEnumerator();
  EXPECT_FALSE(enumerator->MoveNext());
  EXPECT_THROW(enumerator->GetCurrent(), EArgumentOutOfRangeException);
  int calls = 0;
  list->ForEach([&](int32_t, const Ref<IHtmlElement>&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ElementTree, MillionDeepTreeReleasesWithoutRecursion) {
  Ref<THtmlElement> root = MakeNode(u"#DOCUMENT");
  THtmlElement* node = root.Get();
  for (int i = 0; i < 1000000; ++i) {
    auto* child = new THtmlElement(nullptr, {}, 0, 0);
    node->AppendChild(child);
    node = child;
  }
  Ref<IHtmlElement> leaf(node);
  root.Reset();
  EXPECT_EQ(leaf->GetParent(), nullptr);
}
