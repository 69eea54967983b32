// Selector queries on trees built by hand: attribute tests, words, compounds,
// combinators, result order, deep trees, repeated paths, and a differential
// check against a plain recursive walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/Utf8.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/HtmlParse.h"
#include "htmlparser/src/SelectorMatcher.h"

using namespace HtmlTree;

namespace {

using TAttrs = std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>;

// A node to be made: name, attributes, own text and children.
struct TNodePlan {
  std::u16string_view Name;
  std::vector<std::pair<std::u16string_view, std::u16string_view>> Attrs;
  std::u16string_view Text;
  std::vector<TNodePlan> Children;
};

TNodePlan El(std::u16string_view name, TAttrs attrs = {}, std::initializer_list<TNodePlan> children = {}) {
  return {name, attrs, {}, children};
}

TNodePlan Kind(std::u16string_view name, std::u16string_view text = u"") { return {name, {}, text, {}}; }

void Fill(IHtmlElement& node, const TNodePlan& plan) {
  for (const auto& [key, value] : plan.Attrs) node.SetAttribute(key, value);
  if (!plan.Text.empty()) node.SetOwnText(plan.Text);
}

// The tree of `plan`, made top-down through AddChild.
Ref<THtmlElement> Build(const TNodePlan& plan) {
  Ref<THtmlElement> root = THtmlElement::Create(nullptr, {}, 0, 0);
  root->SetNodeName(plan.Name);
  Fill(*root, plan);
  std::vector<std::pair<Ref<IHtmlElement>, const TNodePlan*>> pending{{root, &plan}};
  while (!pending.empty()) {
    const auto [node, nodePlan] = pending.back();
    pending.pop_back();
    for (const TNodePlan& childPlan : nodePlan->Children) {
      Ref<IHtmlElement> child = node->AddChild(childPlan.Name);
      Fill(*child, childPlan);
      pending.emplace_back(child, &childPlan);
    }
  }
  return root;
}

Ref<IHtmlElement> Child(const Ref<IHtmlElement>& node, int32_t index) { return node->GetChild(index); }

// The nodes of a list by their "id" attribute (or their name), blank-separated.
std::string Ids(const Ref<IHtmlElementList>& list) {
  std::string out;
  for (const Ref<IHtmlElement>& e : list) {
    std::u16string label = e->GetAttribute(u"id");
    if (label.empty()) label = e->GetNodeName();
    if (!out.empty()) out += ' ';
    out.append(label.begin(), label.end());
  }
  return out;
}

// DIV d1 (P p1, DIV d2 (P p2), P p3), then a sibling run with kind nodes.
Ref<THtmlElement> SampleDocument() {
  return Build(El(u"#DOCUMENT", {},
                  {El(u"DIV", {{u"id", u"d1"}},
                      {El(u"P", {{u"id", u"p1"}, {u"class", u"x"}}),
                       El(u"DIV", {{u"id", u"d2"}}, {El(u"P", {{u"id", u"p2"}, {u"class", u"x y"}})}),
                       El(u"P", {{u"id", u"p3"}})}),
                   El(u"SPAN", {{u"id", u"s1"}}), Kind(u"#TEXT", u"t"), Kind(u"#COMMENT", u"<!--c-->"),
                   El(u"P", {{u"id", u"p4"}}), El(u"B", {{u"id", u"b1"}}), El(u"P", {{u"id", u"p5"}})}));
}

// The walk as a plain recursion, with a linear duplicate check: the reference
// for the differential test.
void NaiveWalk(THtmlElement* node, const TCSSSelectorItems& items, size_t k, bool only,
               std::vector<THtmlElement*>& out) {
  const auto children = [](const THtmlElement* parent) {
    std::vector<THtmlElement*> list;
    for (uint32_t i = 0; i < parent->SlotCount(); ++i)
      if (parent->Slot(i)) list.push_back(parent->Slot(i));
    return list;
  };
  if (MatchSelectorItem(*node, items[k])) {
    if (k + 1 == items.size()) {
      if (std::find(out.begin(), out.end(), node) == out.end()) out.push_back(node);
    } else {
      const TSelectorItemRelation relation = items[k + 1].Relation;
      if (relation == sirDescendant || relation == sirChildren) {
        for (THtmlElement* child : children(node))
          NaiveWalk(child, items, k + 1, relation == sirChildren, out);
      } else if ((relation == sirYoungerBrother || relation == sirAllYoungerBrother) && node->Parent()) {
        const std::vector<THtmlElement*> siblings = children(node->Parent());
        auto at = std::find(siblings.begin(), siblings.end(), node);
        if (at != siblings.end()) {
          for (++at; at != siblings.end(); ++at) {
            if ((*at)->Name().starts_with(u'#')) continue;
            NaiveWalk(*at, items, k + 1, true, out);
            if (relation == sirYoungerBrother) break;
          }
        }
      }
    }
  }
  if (!only)
    for (THtmlElement* child : children(node)) NaiveWalk(child, items, k, false, out);
}

std::vector<THtmlElement*> Naive(THtmlElement* start, const TCSSSelectorItemGroup& group) {
  std::vector<THtmlElement*> out;
  for (const TCSSSelectorItems& items : group) NaiveWalk(start, items, 0, false, out);
  return out;
}

std::vector<THtmlElement*> Walked(THtmlElement* start, const TCSSSelectorItemGroup& group) {
  Ref<TIHtmlElementList> list(new TIHtmlElementList);
  CollectGroupMatches(*start, group, *list);
  std::vector<THtmlElement*> out;
  for (THtmlElement* item : list->Items()) out.push_back(item);
  return out;
}

}  // namespace

TEST(SelectorMatcher, SplitWords) {
  const TCharSet blanks = {u'\t', u'\n', u'\r', u' '};
  struct TCase {
    const char* Shows;
    std::u16string Text;
    std::vector<std::u16string_view> Words;
  };
  const std::vector<TCase> cases = {
      {"empty text has no words", u"", {}},
      {"separators only", u" \t\r\n ", {}},
      {"plain words", u"a b", {u"a", u"b"}},
      {"runs of separators and both ends", u"  a \t\nb  ", {u"a", u"b"}},
      {"quoted stretch keeps blanks and its quotes", u"'a b' c", {u"'a b'", u"c"}},
      {"other quote is ordinary inside", u"\"a 'b\" c", {u"\"a 'b\"", u"c"}},
      {"unclosed quote runs to the end", u"x 'a b", {u"x", u"'a b"}},
      {"quotes inside a word", u"x'a b'y z", {u"x'a b'y", u"z"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitWords(blanks, c.Text), c.Words) << c.Shows;
  const TCharSet dashes = {u'-', u'_'};
  EXPECT_EQ(SplitWords(dashes, u"en-US_x"), (std::vector<std::u16string_view>{u"en", u"US", u"x"}));
}

TEST(SelectorMatcher, AttributeTests) {
  struct TCase {
    const char* Shows;
    bool Present;
    std::u16string Attribute;
    TAttrOperator Operator;
    std::u16string Value;
    bool Expected;
    bool IgnoreCase = false;  // the flag "i"
  };
  const std::vector<TCase> cases = {
      {"exist: present and empty", true, u"", aoExist, u"", true},
      {"exist: absent", false, u"", aoExist, u"", false},
      {"equal", true, u"x", aoEqual, u"x", true},
      {"equal is case-sensitive", true, u"X", aoEqual, u"x", false},
      {"equal: absent", false, u"", aoEqual, u"", false},
      {"equal: empty to empty", true, u"", aoEqual, u"", true},
      {"not equal", true, u"x", aoNotEqual, u"y", true},
      {"not equal: same value", true, u"x", aoNotEqual, u"x", false},
      {"not equal: absent does not match", false, u"", aoNotEqual, u"y", false},
      {"word among words", true, u"a b c", aoIncludeWord, u"b", true},
      {"word between tab and line feed", true, u"\tb\n", aoIncludeWord, u"b", true},
      {"word in another case", true, u"a B", aoIncludeWord, u"b", false},
      {"word inside a hyphenated word", true, u"a-b", aoIncludeWord, u"b", false},
      {"word inside quotes", true, u"'b c'", aoIncludeWord, u"b", false},
      {"quoted word whole", true, u"'b c' d", aoIncludeWord, u"'b c'", true},
      {"word: empty value never matches", true, u"a  b", aoIncludeWord, u"", false},
      {"first word alone", true, u"en", aoBeginWord, u"en", true},
      {"first word before hyphen", true, u"en-US", aoBeginWord, u"en", true},
      {"first word before underscore", true, u"en_GB", aoBeginWord, u"en", true},
      {"first word before blank", true, u"en US", aoBeginWord, u"en", true},
      {"first word stops at the hyphen", true, u"en-US", aoBeginWord, u"en-US", false},
      {"only the first word counts", true, u"fr en", aoBeginWord, u"en", false},
      {"first word: empty value", true, u"", aoBeginWord, u"", false},
      {"begins", true, u"abc", aoBegin, u"ab", true},
      {"begins: equal value does not match", true, u"ab", aoBegin, u"ab", false},
      {"begins: empty value, non-empty attribute", true, u"a", aoBegin, u"", true},
      {"begins: empty value, empty attribute", true, u"", aoBegin, u"", false},
      {"begins: elsewhere", true, u"xab", aoBegin, u"ab", false},
      {"ends", true, u"abc", aoEnd, u"bc", true},
      {"ends: equal value does not match", true, u"bc", aoEnd, u"bc", false},
      {"ends: empty value", true, u"a", aoEnd, u"", true},
      {"ends: longer value", true, u"c", aoEnd, u"bc", false},
      {"contains", true, u"abc", aoContain, u"b", true},
      {"contains: whole", true, u"abc", aoContain, u"abc", true},
      {"contains: empty value never matches", true, u"abc", aoContain, u"", false},
      {"contains: absent", false, u"", aoContain, u"a", false},
      // The flag "i": ASCII letters compare with case ignored, others exactly.
      {"i: equal", true, u"Text/HTML", aoEqual, u"text/html", true, true},
      {"i: equal, other letters differ", true, u"abd", aoEqual, u"ABC", false, true},
      {"i: non-ASCII letters keep their case", true, u"\u00c4", aoEqual, u"\u00e4", false, true},
      {"i: not equal", true, u"ABC", aoNotEqual, u"abc", false, true},
      {"i: not equal, absent", false, u"", aoNotEqual, u"abc", false, true},
      {"i: word", true, u"x NoFollow", aoIncludeWord, u"nofollow", true, true},
      {"i: first word", true, u"EN-us", aoBeginWord, u"en", true, true},
      {"i: begins", true, u"HTTPS://x", aoBegin, u"https:", true, true},
      {"i: begins, equal value", true, u"AB", aoBegin, u"ab", false, true},
      {"i: ends", true, u"/Report.PDF", aoEnd, u".pdf", true, true},
      {"i: ends elsewhere", true, u"/Report.PDF.html", aoEnd, u".pdf", false, true},
      {"i: contains", true, u"xxLOGINyy", aoContain, u"login", true, true},
      {"i: contains at the end", true, u"xxLOGIN", aoContain, u"login", true, true},
      {"i: contains, no match", true, u"xxLOGyy", aoContain, u"login", false, true},
      {"i: contains, empty value", true, u"abc", aoContain, u"", false, true},
  };
  for (const TCase& c : cases) {
    Ref<THtmlElement> node = Build(El(u"A"));
    if (c.Present) node->SetAttribute(u"k", c.Attribute);
    const TAttrSelectorItem item{u"k", c.Operator, c.Value, c.IgnoreCase};
    EXPECT_EQ(AttrTests[c.Operator](item, *node), c.Expected) << c.Shows;
  }
}

TEST(SelectorMatcher, QueriesOnTheSampleDocument) {
  Ref<THtmlElement> doc = SampleDocument();
  struct TCase {
    std::u16string Selector;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {u"p", "p1 p2 p3 p4 p5"},
      {u"P", "p1 p2 p3 p4 p5"},
      {u"pP", ""},
      {u"div p", "p1 p2 p3"},
      {u"div > p", "p1 p3 p2"},
      {u"'#document' > p", "p4 p5"},  // "#" alone would be the id shorthand
      {u"div + span", "s1"},
      {u"div + p", "p3"},   // after d2; after d1 the SPAN comes first
      {u"span + p", "p4"},  // text and comment are passed over
      {u"span ~ p", "p4 p5"},
      {u"div ~ *", "s1 p4 b1 p5 p3"},  // d1's siblings before its subtree
      {u"p ~ p", "p3 p5"},
      {u"p + *", "d2 b1"},
      {u"p, div", "p1 p2 p3 p4 p5 d1 d2"},
      {u"div, p", "d1 d2 p1 p2 p3 p4 p5"},
      {u"div > p, p", "p1 p3 p2 p4 p5"},
      {u".x", "p1 p2"},
      {u".y", "p2"},
      {u".X", ""},
      {u"#p3", "p3"},
      {u"#P3", ""},
      {u"p[class]", "p1 p2"},
      {u"p[class!=x]", "p2"},
      {u"[id^=p]", "p1 p2 p3 p4 p5"},
      {u"div div p.x.y", "p2"},
      {u"#d1 > * > p", "p2"},
      {u"div > p + div > p", "p2"},
      {u"#TEXT", ""},  // an id
      {u"'#TEXT'", "#TEXT"},
      {u"b ~ p, span ~ b", "p5 b1"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Ids(doc->Select(c.Selector)), c.Expected) << std::string(c.Selector.begin(), c.Selector.end());
}

TEST(SelectorMatcher, EmptySelectorAndStarAnswerEveryNodeInPreOrder) {
  Ref<THtmlElement> doc = Build(
      El(u"#DOCUMENT", {},
         {Kind(u"#DOCTYPE", u"html"), El(u"HTML", {},
                                         {El(u"HEAD", {}, {El(u"SCRIPT", {}, {Kind(u"#SCRIPT", u"x")})}),
                                          Kind(u"#COMMENT", u"<!--c-->"), Kind(u"#TEXT", u"t")})}));
  const std::string all = "#DOCUMENT #DOCTYPE HTML HEAD SCRIPT #SCRIPT #COMMENT #TEXT";
  EXPECT_EQ(Ids(doc->Select(u"")), all);
  EXPECT_EQ(Ids(doc->Select(u"*")), all);
  EXPECT_EQ(Ids(doc->Select(u" , *")), all);
  Ref<IHtmlElement> text = Child(Child(doc, 1), 2);
  EXPECT_EQ(Ids(text->Select(u"*")), "#TEXT");
}

TEST(SelectorMatcher, SelectAndQueryAnswerNewListsWithTheSameNodes) {
  Ref<IHtmlElement> doc = SampleDocument();
  Ref<IHtmlElementList> a = doc->Select(u"div > p");
  Ref<IHtmlElementList> b = doc->Query(u"div > p");
  Ref<IHtmlElementList> c = doc->Select(u"div > p");
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  ASSERT_EQ(a->GetCount(), b->GetCount());
  for (int32_t i = 0; i < a->GetCount(); ++i) EXPECT_EQ(a->GetItems(i), b->GetItems(i));
}

TEST(SelectorMatcher, ParseErrorsReachTheCaller) {
  Ref<IHtmlElement> doc = SampleDocument();
  try {
    doc->Select(u"p[a b]");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message() == u"无法解析CSS Attribute操作符[1,5]");
  }
  EXPECT_THROW(doc->Query(u"[a=b c]"), Exception);
}

// A quoted key may be empty; the selector's empty key names it like any other,
// whether the compound is the one answered or one on the way to it.
TEST(SelectorMatcher, AnAttributeWithAnEmptyKeyIsTestedLikeAnyOther) {
  Ref<IHtmlElement> doc = ParseHtml(u"<a id=a ''=v><b id=b x=1></b></a>");
  EXPECT_EQ(doc->GetChild(0)->GetAttribute(u""), u"v");
  EXPECT_EQ(Ids(doc->Select(u"[=v]")), "a");
  EXPECT_EQ(Ids(doc->Select(u"[!=f]")), "a");
  EXPECT_EQ(Ids(doc->Select(u"[x]")), "b");
  EXPECT_EQ(Ids(doc->Select(u"[=v] b")), "b");
  EXPECT_EQ(Ids(doc->Select(u"[!=f] > [x]")), "b");
  EXPECT_EQ(Ids(doc->Select(u"[=w] b")), "");
}

// The flag "i" through a query: one compound (read from the tags in place),
// compounds joined by a combinator, and a list that holds the selector with
// and without the flag, which are two selectors.
TEST(SelectorMatcher, CaseFlagInQueries) {
  Ref<IHtmlElement> doc = ParseHtml(
      u"<div id=d CLASS=Box><a id=a href=/A.PDF></a><a id=b href=/b.pdf></a><a id=c href=/c.pdfx></a></div>");
  const std::pair<std::u16string_view, std::string> cases[] = {
      {u"a[href$=\".pdf\" i]", "a b"},
      {u"a[href$=\".PDF\" I]", "a b"},
      {u"a[href$=\".pdf\" s]", "b"},
      {u"a[href$=\".pdf\"]", "b"},
      {u"[class=box i] > a[href$=.pdf i]", "a b"},
      {u"[class=box] > a", ""},
      {u"a[href$=\".pdf\"], a[href$=\".pdf\" i]", "b a"},
  };
  for (const auto& [selector, expected] : cases)
    EXPECT_EQ(Ids(doc->Select(selector)), expected) << Base::Utf16ToUtf8(selector);
}

TEST(SelectorMatcher, SiblingCombinatorsLeaveTheSubtree) {
  Ref<THtmlElement> doc = SampleDocument();
  Ref<IHtmlElement> span = Child(doc, 1);
  EXPECT_EQ(Ids(span->Select(u"span + p")), "p4");
  EXPECT_EQ(Ids(span->Select(u"span ~ p")), "p4 p5");
  EXPECT_EQ(Ids(span->Select(u"p")), "");  // one compound stays in the subtree
  Ref<IHtmlElement> d1 = Child(doc, 0);
  EXPECT_EQ(Ids(d1->Select(u"p")), "p1 p2 p3");
}

TEST(SelectorMatcher, NoSiblingsWithoutALiveParentOrOutsideItsList) {
  Ref<THtmlElement> doc = SampleDocument();
  Ref<IHtmlElement> span = Child(doc, 1);
  Ref<IHtmlElement> d1 = Child(doc, 0);
  Ref<IHtmlElement> p3 = d1->GetChild(2);
  // A detached node still names its parent but is no longer in its list.
  d1->DetachChild(p3);
  EXPECT_EQ(p3->GetParent(), d1);
  EXPECT_EQ(Ids(p3->Select(u"p ~ *")), "");
  EXPECT_EQ(Ids(p3->Select(u"p")), "p3");
  // Once the parent is gone, there are no siblings at all.
  d1.Reset();
  doc.Reset();
  EXPECT_EQ(span->GetParent(), nullptr);
  EXPECT_EQ(Ids(span->Select(u"span + p")), "");
  EXPECT_EQ(Ids(span->Select(u"span ~ *, span")), "s1");
}

TEST(SelectorMatcher, ResultsOutliveTheRoot) {
  Ref<IHtmlElement> doc = SampleDocument();
  Ref<IHtmlElementList> found = doc->Select(u"p.x");
  doc.Reset();
  ASSERT_EQ(found->GetCount(), 2);
  EXPECT_EQ(found->GetItems(1)->GetAttribute(u"class"), u"x y");
  EXPECT_EQ(found->GetItems(0)->GetParent(), nullptr);
}

TEST(SelectorMatcher, MillionDeepTree) {
  constexpr int kDepth = 1000000;
  Ref<THtmlElement> doc = Build(El(u"#DOCUMENT"));
  Ref<IHtmlElement> node = doc;
  for (int i = 0; i < kDepth; ++i) node = node->AddChild(u"DIV");
  node->AddChild(u"P");
  node->AddChild(u"#TEXT")->SetOwnText(u"t");
  node->AddChild(u"B");

  Ref<IHtmlElementList> divs = doc->Select(u"div");
  ASSERT_EQ(divs->GetCount(), kDepth);
  EXPECT_EQ(divs->GetItems(0), Child(doc, 0));
  EXPECT_EQ(divs->GetItems(kDepth - 1), node);
  EXPECT_EQ(doc->Select(u"div > div")->GetCount(), kDepth - 1);
  EXPECT_EQ(doc->Select(u"*")->GetCount(), kDepth + 4);
  EXPECT_EQ(Ids(doc->Select(u"div p + b")), "B");
  EXPECT_EQ(Ids(doc->Select(u"div > p ~ b, '#text'")), "B #TEXT");
}

TEST(SelectorMatcher, RepeatedPathsDoNotMultiplyTheWork) {
  // 40 descendant compounds on a chain of 60 DIVs: a walk that tests every
  // path would run for ages; every node from depth 40 on is found, in order.
  Ref<THtmlElement> doc = Build(El(u"#DOCUMENT"));
  Ref<IHtmlElement> node = doc;
  std::vector<Ref<IHtmlElement>> chain;
  for (int i = 0; i < 60; ++i) {
    node = node->AddChild(u"DIV");
    chain.push_back(node);
  }
  std::u16string selector = u"div";
  for (int i = 1; i < 40; ++i) selector += u" div";
  Ref<IHtmlElementList> found = doc->Select(selector);
  ASSERT_EQ(found->GetCount(), 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(found->GetItems(i), chain[39 + i]);

  // Every DIV a following sibling of every earlier one: "div ~ div ~ div"
  // over 30,000 siblings.
  Ref<THtmlElement> wide = Build(El(u"BODY"));
  for (int i = 0; i < 30000; ++i) wide->AddChild(u"DIV");
  Ref<IHtmlElementList> later = wide->Select(u"div ~ div ~ div");
  ASSERT_EQ(later->GetCount(), 29998);
  EXPECT_EQ(later->GetItems(0), Child(wide, 2));
  EXPECT_EQ(later->GetItems(29997), Child(wide, 29999));
}

TEST(SelectorMatcher, AgreesWithAPlainRecursiveWalkOnRandomTrees) {
  std::mt19937 random(20240611);
  auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  const std::u16string_view names[] = {u"DIV", u"P", u"A", u"#TEXT", u"#COMMENT", u"DIV", u"P"};
  const std::u16string_view classes[] = {u"x", u"y", u"x y"};
  const std::u16string tags[] = {u"", u"*", u"DIV", u"P", u"A", u"#TEXT"};
  size_t totalFound = 0;
  for (int round = 0; round < 3000; ++round) {
    // A random tree: each new node goes under a random earlier element,
    // most often one of the latest, so that some trees grow deep.
    std::vector<Ref<THtmlElement>> nodes{Build(El(u"#DOCUMENT"))};
    std::vector<THtmlElement*> containers{nodes[0].Get()};
    const size_t count = 1 + pick(30);
    for (size_t i = 0; i < count; ++i) {
      const std::u16string_view name = names[pick(std::size(names))];
      const size_t back = std::min(containers.size(), 1 + pick(4));
      THtmlElement* parent =
          pick(2) ? containers[containers.size() - back] : containers[pick(containers.size())];
      Ref<THtmlElement> node(THtmlElement::From(parent->AddChild(name).Get()));
      if (pick(3) == 0) node->SetAttribute(u"class", classes[pick(3)]);
      if (name[0] != u'#') containers.push_back(node.Get());
      nodes.push_back(node);
    }
    // A random group of one to three complex selectors of one to five compounds.
    TCSSSelectorItemGroup group(1 + pick(3) / 2);
    for (TCSSSelectorItems& items : group) {
      items.resize(1 + pick(5));
      for (size_t k = 0; k < items.size(); ++k) {
        items[k].Relation = k == 0 ? sirNONE : static_cast<TSelectorItemRelation>(1 + pick(4));
        items[k].szTag = tags[pick(std::size(tags))];
        if (pick(4) == 0)
          items[k].Attributes.push_back({u"class", aoIncludeWord, std::u16string(classes[pick(2)])});
      }
    }
    THtmlElement* start = pick(4) == 0 ? nodes[pick(nodes.size())].Get() : nodes[0].Get();
    const std::vector<THtmlElement*> expected = Naive(start, group);
    ASSERT_EQ(Walked(start, group), expected) << "round " << round;
    totalFound += expected.size();
  }
  EXPECT_GT(totalFound, 3000u);  // the rounds did find things
}

TEST(SelectorMatcher, ParsedPages) {
  Ref<IHtmlElement> doc =
      ParseHtml(u"<div><p>1</p><div><p>2</p></div><p>3</p></div><A href=x>a</A><p>4<a>b</a>");
  std::u16string texts;
  for (const Ref<IHtmlElement>& p : doc->Select(u"div > p")) texts += p->GetPlainText();
  EXPECT_TRUE(texts == u"132");
  texts.clear();
  for (const Ref<IHtmlElement>& p : doc->Select(u"div p")) texts += p->GetPlainText();
  EXPECT_TRUE(texts == u"123");
  texts.clear();
  for (const Ref<IHtmlElement>& a : doc->Select(u"A")) texts += a->GetPlainText();
  EXPECT_TRUE(texts == u"ab");
  EXPECT_EQ(doc->Select(u"a[href]")->GetCount(), 1);
}

TEST(SelectorMatcher, CorpusPagesListEveryLinkOnceInDocumentOrder) {
  const std::filesystem::path corpus(QUORVANE_CORPUS_DIR);
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  size_t pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ref<IHtmlElement> doc;
    try {
      doc = ParseHtml(Base::Utf8ToUtf16(bytes));
    } catch (const Exception&) {
      continue;  // a page the lenient parser still refuses
    }
    ++pages;
    // The A elements in document order, by a walk of our own over the interface.
    std::vector<THtmlElement*> expected;
    std::vector<Ref<IHtmlElement>> pending{doc};
    while (!pending.empty()) {
      Ref<IHtmlElement> node = pending.back();
      pending.pop_back();
      if (node->GetNodeName() == u"A") expected.push_back(THtmlElement::From(node.Get()));
      for (int32_t i = node->GetChildCount(); i-- > 0;) pending.push_back(node->GetChild(i));
    }
    std::vector<THtmlElement*> found;
    for (const Ref<IHtmlElement>& a : doc->Select(u"a")) found.push_back(THtmlElement::From(a.Get()));
    EXPECT_EQ(found, expected) << entry.path();
    EXPECT_FALSE(doc->GetOuterMarkup().empty());
  }
  EXPECT_GT(pages, 0u);
}
