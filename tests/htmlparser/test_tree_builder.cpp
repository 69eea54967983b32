// The tree builder and ParseHtml: nesting, closing rules, end tags, void
// elements, deep documents and real pages. The closing rules run through both
// ways a text becomes a tree (a token list and BuildTree, and ParseHtml, which
// places each token as the tokenizer hands it over), and the stack-based
// builder is checked against a direct transcription of the look-back rules on
// random tag soup and on the sample pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/HtmlParse.h"
#include "htmlparser/TreeWalker.h"
#include "htmlparser/src/TagClasses.h"
#include "htmlparser/src/TokenList.h"

using namespace HtmlTree;

namespace {

// A node as the description below sees it.
struct TShape {
  std::u16string Name;
  bool Closed = false;
  bool HasEndTag = false;
  std::u16string Text;  // of a text node
  // Pointers that own nothing: whoever builds the shapes must keep them alive, and at the same
  // addresses, until Render has returned.
  std::vector<const TShape*> Children;
};

// A compact description of the children of `root`, walked without recursion:
// elements as NAME, "~" when still open, "+" when an end tag matched them
// directly, children in [ ]; text nodes as their text in quotes; other
// nodes by name. Siblings are separated by one blank.
std::string Render(const TShape& root) {
  std::string out;
  // One level of the walk: the node and the index of its next child. The explicit stack replaces
  // recursion, so the depth of a tree is not limited by the call stack.
  struct TFrame {
    const TShape* Node;
    size_t Next;
  };
  std::vector<TFrame> stack{{&root, 0}};
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next == frame.Node->Children.size()) {
      stack.pop_back();
      // Closes the bracket opened when this node was pushed. The root was pushed without one, and
      // the stack is empty after it is popped, so it gets none.
      if (!stack.empty()) out += ']';
      continue;
    }
    const TShape& child = *frame.Node->Children[frame.Next];
    if (frame.Next > 0) out += ' ';
    // Advanced before the child may be pushed, so the walk resumes with the next sibling. The push
    // must also stay the last use of frame in this pass, since it can reallocate the stack and
    // leave the reference dangling.
    ++frame.Next;
    if (child.Name == u"#TEXT") {
      out += '"';
      for (char16_t c : child.Text) out += static_cast<char>(c);
      out += '"';
      continue;
    }
    for (char16_t c : child.Name) out += static_cast<char>(c);
    if (!child.Closed) out += '~';
    if (child.HasEndTag) out += '+';
    if (!child.Children.empty()) {
      out += '[';
      stack.push_back({&child, 0});
    }
  }
  return out;
}

// The shapes of a built tree, read through the node view.
std::string RenderTree(const TNodeView& root) {
  // Held through unique_ptr so that a shape keeps its address while the vector grows; the parents'
  // child lists and the open stack point at the shapes.
  std::vector<std::unique_ptr<TShape>> shapes;
  std::vector<TShape*> open;
  struct TReader final : TNodeVisitor {
    TReader(std::vector<std::unique_ptr<TShape>>& shapes, std::vector<TShape*>& open)
        : Shapes(shapes), Open(open) {}
    std::vector<std::unique_ptr<TShape>>& Shapes;
    std::vector<TShape*>& Open;
    bool Enter(const TNodeView& node, uint32_t) override {
      auto shape = std::make_unique<TShape>();
      shape->Name = node.Name();
      shape->Closed = node.IsClosed();
      shape->HasEndTag = node.HasEndTag();
      shape->Text = node.Content();
      // The last open shape is the parent of the node being entered. Only the root finds the stack
      // empty, and being entered first it is also shapes.front(), from which the rendering starts.
      if (!Open.empty()) Open.back()->Children.push_back(shape.get());
      Open.push_back(shape.get());
      Shapes.push_back(std::move(shape));
      return true;
    }
    // Undoes the push made in Enter; without it, later siblings would be hung below this node.
    void Leave(const TNodeView&, uint32_t) override { Open.pop_back(); }
  } reader{shapes, open};
  WalkTree(root, reader);
  return Render(*shapes.front());
}

std::string BuildFromList(std::u16string_view source) {
  TTokenList list;
  Tokenize(source, list);
  // BuildTree also rewrites the list it is given: the root is put in front and the end tags are
  // taken out.
  Ref<THtmlElement> root = BuildTree(list);
  return RenderTree(root->View());
}

std::string BuildByParse(std::u16string_view source) {
  Ref<IHtmlElement> root = ParseHtml(source);
  return RenderTree(ViewOf(root.Get()));
}

// The two ways a text becomes a tree; every closing-rule check runs through both.
struct TPath {
  const char* Name;
  std::string (*Build)(std::u16string_view source);
};
constexpr TPath kPaths[] = {{"Tokenize and BuildTree", BuildFromList}, {"ParseHtml", BuildByParse}};

// The closing rules exactly as first written, looking back through the list
// from every token (quadratic, kept only to check the builder against). It
// works on shapes of its own, not on nodes.
std::string LookBack(std::u16string_view source) {
  TTokenList list;
  Tokenize(source, list);
  struct TToken {
    TShape Shape;
    bool IsEndTag;
  };
  // Index 0 is the root, open from the start, so the search for a parent always ends somewhere.
  std::vector<TToken> tokens(1);
  tokens[0].Shape.Name = u"#DOCUMENT";
  tokens[0].IsEndTag = false;
  // All tokens are added before any are linked. Children hold addresses inside this vector, so it
  // must not grow once the main loop has begun; only the index list below changes.
  for (const Ref<THtmlElement>& token : list)
    tokens.push_back(
        {{std::u16string(token->Name()), token->IsClosed(), false, std::u16string(token->Content()), {}},
         token->IsEndTag()});
  std::vector<size_t> order(tokens.size());  // indexes into tokens, as the list evolves
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  size_t i = 1;
  while (i < order.size()) {
    TToken& e = tokens[order[i]];
    if (e.IsEndTag) {
      size_t j = i;
      bool found = false;
      // Walks from the token before the end tag back to the root at 0. If nothing matches, the
      // decrement wraps j round to a huge value, so j may be used only when found is set.
      while (j-- > 0) {
        const TToken& p = tokens[order[j]];
        if (!p.Shape.Closed && !p.IsEndTag && p.Shape.Name == e.Shape.Name) {
          found = true;
          break;
        }
      }
      // A match at 0 is the root, which no end tag may close, so </#document> has no effect.
      if (found && j >= 1) {
        // Closes the matched element and everything after it up to the end tag. In <a><b></a></b>
        // the </a> closes both A and B, so the </b> finds nothing open and the result is A+[B].
        for (size_t k = j; k < i; ++k) tokens[order[k]].Shape.Closed = true;
        tokens[order[j]].Shape.HasEndTag = true;
      }
      // The end tag leaves the list whether it matched or not. The next token slides into position
      // i, so i is not advanced.
      order.erase(order.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    size_t j = i;
    while (j-- > 0) {
      TToken& p = tokens[order[j]];
      if (p.Shape.Closed) continue;
      if (std::any_of(TagClassTable.begin(), TagClassTable.end(), [&](const TTagClassEntry& entry) {
            return Base::EqualsUpperAscii(p.Shape.Name, entry.Name);
          })) {
        // A listed element is closed when a later token looks past it, not when it is read. Hence
        // <br>text gives BR and a sibling text, while in <br><br> the second BR has been passed by
        // nothing and is still open.
        p.Shape.Closed = true;
        continue;
      }
      p.Shape.Children.push_back(&e.Shape);
      break;
    }
    ++i;
  }
  return Render(tokens[0].Shape);
}

std::u16string ReadCorpusFile(const std::filesystem::path& path) {
  // Binary mode keeps the page's line ends exactly as stored on every platform.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return Base::Utf8ToUtf16(bytes.str());
}

}  // namespace

TEST(TreeBuilder, ClosingRules) {
  struct TCase {
    const char* Shows;
    std::u16string_view Source;
    const char* Tree;
  };
  const TCase cases[] = {
      {"empty text", u"", ""},
      {"a P does not close an open P", u"<p>a<p>b", "P~[\"a\" P~[\"b\"]]"},
      {"an end tag closes everything opened after its element", u"<ul><li>1<li>2</ul>",
       "UL+[LI[\"1\" LI[\"2\"]]]"},
      {"only the matched element gets the end tag", u"<div><span>x</div>y", "DIV+[SPAN[\"x\"]] \"y\""},
      {"a void element takes no children", u"<br>text", "BR \"text\""},
      {"a void element nothing passed stays open", u"<img src=a>", "IMG~"},
      {"a void element's own end tag right after it", u"<br></br>", "BR+"},
      {"a passed void element no longer matches", u"<br>x</br>", "BR \"x\""},
      {"a lone end tag is dropped", u"</p>", ""},
      {"crossed end tags", u"<a><b></a></b>", "A+[B]"},
      {"names compare after upper-casing", u"<DIV></div>", "DIV+"},
      {"every way of writing a name is one name", u"<div><DIV><Div>x</dIV></Div></div>",
       "DIV+[DIV+[DIV+[\"x\"]]]"},
      {"the same for a name of the page's own", u"<my-x><MY-X><My-x>y</my-X></MY-x></my-x>",
       "MY-X+[MY-X+[MY-X+[\"y\"]]]"},
      {"title text", u"<title>a</title>", "TITLE+[\"a\"]"},
      {"script body", u"<script>x</script>", "SCRIPT+[#SCRIPT]"},
      {"comments and doctype are children like text", u"<!DOCTYPE html><html><!--c--> <body></body></html>",
       "#DOCTYPE HTML+[#COMMENT \" \" BODY+]"},
      {"void elements in a row", u"<br><br>", "BR BR~"},
      {"an end tag closes an open void element inside", u"<div><br></div>", "DIV+[BR]"},
      {"the root is never closed by an end tag", u"</#document>x", "\"x\""},
      {"a second end tag finds nothing", u"<b></b></b>", "B+"},
      {"a self-closed tag takes no children", u"<x/><y>", "X Y~"},
      {"a self-closed end tag still closes", u"<br></br/>", "BR+"},
      {"void names only", u"<area>x", "AREA~[\"x\"]"},
      {"void element then the parent's end tag", u"<p><img></p>x", "P+[IMG] \"x\""},
      {"an end tag skips closed elements", u"<div><p></p><span></div>", "DIV+[P+ SPAN]"},
      {"the nearest of several open elements", u"<b><b>x</b>y</b>", "B+[B+[\"x\"] \"y\"]"},
      {"an end tag for an outer element closes inner ones", u"<b><i>x</b><i>y", "B+[I[\"x\"]] I~[\"y\"]"},
      {"unmatched end tags inside leave the nest open", u"<div></span>x", "DIV~[\"x\"]"},
      {"empty-named tags match each other", u"< >x</>", "+[\"x\"]"},
  };
  // Every row goes through both paths, so the expected tree is written once and a difference
  // between the two shows as a failure that names the path.
  for (const TCase& c : cases)
    for (const TPath& path : kPaths)
      EXPECT_EQ(path.Build(c.Source), c.Tree) << c.Shows << ", by " << path.Name;
}

TEST(TreeBuilder, LinksAndListAfterBuilding) {
  TTokenList list;
  Tokenize(u"<div id=a><p>x</p></div></nothing>", list);
  ASSERT_EQ(list.size(), 6u);
  Ref<THtmlElement> root = BuildTree(list);
  // Six tokens went in. The three end tags leave the list, the unmatched </nothing> among them,
  // and the root is added in front: 6 - 3 + 1 = 4.
  ASSERT_EQ(list.size(), 4u);  // the root, then DIV, P, text: no end tags
  EXPECT_EQ(list[0], root);
  EXPECT_EQ(root->Name(), u"#DOCUMENT");
  EXPECT_TRUE(root->IsClosed());
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->GetSourceLine(), 0);
  THtmlElement* div = list[1].Get();
  THtmlElement* p = list[2].Get();
  EXPECT_EQ(div->Parent(), root.Get());
  EXPECT_EQ(p->Parent(), div);
  EXPECT_EQ(list[3]->Parent(), p);
  // A matching end tag is kept by the element it closed but stays outside the tree, so it has no
  // parent and is no one's child.
  ASSERT_TRUE(p->GetEndTag());
  EXPECT_TRUE(THtmlElement::From(p->GetEndTag().Get())->IsEndTag());
  EXPECT_EQ(p->GetEndTag()->GetParent(), nullptr);
  EXPECT_EQ(p->GetEndTag()->GetSourceText(), u"</p>");
  EXPECT_EQ(div->GetEndTag()->GetSourceText(), u"</div>");
}

TEST(TreeBuilder, MatchesTheLookBackRulesOnRandomTagSoup) {
  // Each piece is complete by itself and has no double quote, so they can be joined in any order
  // without a tokenizer error, which would end the test early. The mix aims at the edges: void
  // elements with end tags, empty names, other letter cases and an end tag naming the root.
  const std::u16string_view pieces[] = {
      u"<p>",    u"</p>", u"<div>",    u"</div>",  u"<br>",     u"</br>",        u"<img/>",  u"x",
      u"<b>",    u"</b>", u"<!--c-->", u"<input>", u"</input>", u"<span>",       u"</span>", u"<br/>",
      u"</br/>", u" ",    u"<DIV>",    u"</Div>",  u"<hr>",     u"</#document>", u"<li>",    u"</li>",
      u"</>",    u"<>a>", u"<meta>",
  };
  // A fixed seed repeats the same sources on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::u16string source;
    for (int k = length(random); k > 0; --k) source += pieces[pick(random)];
    const std::string expected = LookBack(source);
    // Stops at the first difference and prints its source; thousands of further rounds would
    // mostly repeat it.
    for (const TPath& path : kPaths)
      ASSERT_EQ(path.Build(source), expected)
          << std::string(source.begin(), source.end()) << ", by " << path.Name;
  }
}

TEST(TreeBuilder, MatchesTheLookBackRulesOnTheSamplePages) {
  size_t pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVANE_CORPUS_DIR)) {
    if (entry.path().extension() != ".html") continue;
    const std::u16string source = ReadCorpusFile(entry.path());
    const std::string expected = LookBack(source);
    for (const TPath& path : kPaths)
      EXPECT_EQ(path.Build(source), expected) << entry.path() << ", by " << path.Name;
    ++pages;
  }
  // Without this, a wrong or empty directory would let the test pass with nothing compared.
  EXPECT_GT(pages, 0u);
}

TEST(ParseHtml, AnswersTheDocumentAndRaisesTokenizerErrors) {
  Ref<IHtmlElement> document = ParseHtml(u"<p class=x>a</p>");
  ASSERT_TRUE(document);
  EXPECT_EQ(document->GetNodeName(), u"#DOCUMENT");
  ASSERT_EQ(document->GetChildCount(), 1);
  // The page writes class and the lookup asks for CLASS, so attribute names must match whatever
  // their case.
  EXPECT_EQ(document->GetChild(0)->GetAttribute(u"CLASS"), u"x");
  EXPECT_EQ(document->GetChild(0)->GetChild(0)->GetOwnText(), u"a");
  EXPECT_EQ(ParseHtml(u"")->GetChildCount(), 0);

  try {
    ParseHtml(u"a < b");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"LineNum:1无法找到Tag结束点:");
  }
}

TEST(ParseHtml, TextsOutliveTheSourceAndTheRoot) {
  Ref<IHtmlElement> paragraph;
  {
    std::u16string source = u"<p title=\"a&amp;b\" data-x=y>text</p>";
    Ref<IHtmlElement> document = ParseHtml(source);
    paragraph = document->GetChild(0);
    // Overwrites the characters in place, as the size stays the same. Any text that still pointed
    // into the source would now read as # signs, so the checks below prove that the nodes have
    // their own copy.
    source.assign(source.size(), u'#');
  }
  EXPECT_EQ(paragraph->GetSourceText(), u"<p title=\"a&amp;b\" data-x=y>");
  EXPECT_EQ(paragraph->GetAttribute(u"title"), u"a&b");
  EXPECT_EQ(paragraph->GetAttribute(u"data-x"), u"y");
  EXPECT_EQ(paragraph->GetChild(0)->GetOwnText(), u"text");
  EXPECT_EQ(paragraph->GetParent(), nullptr);  // the root is gone
}

TEST(ParseHtml, AMillionNestedDivsParseAndRelease) {
  constexpr int kDepth = 1000000;
  std::u16string source;
  source.reserve(kDepth * 5 + 1);
  for (int i = 0; i < kDepth; ++i) source += u"<div>";
  source += u"x";
  Ref<IHtmlElement> document = ParseHtml(source);
  const THtmlElement* node = THtmlElement::From(document.Get());
  int depth = 0;
  while (node->ChildCount() != 0) {
    // Fatal, because the step below takes slot 0 as the only way down and the depth would mean
    // nothing in a branching tree.
    ASSERT_EQ(node->ChildCount(), 1u);
    node = node->Slot(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth + 1);  // the divs and the text
  EXPECT_EQ(node->Content(), u"x");
  document.Reset();  // releasing must not recurse

  // The same nest closed from the inside out, then many end tags matching nothing.
  std::u16string closed;
  for (int i = 0; i < 10000; ++i) closed += u"<div>";
  // None of these matches an open element. Looking back through the 10,000 open DIVs for each of
  // the 100,000 would take a billion steps, so this test also shows that an unmatched end tag is
  // recognized without such a search.
  for (int i = 0; i < 100000; ++i) closed += u"</p>";
  for (int i = 0; i < 10000; ++i) closed += u"</div>";
  document = ParseHtml(closed);
  ASSERT_EQ(document->GetChildCount(), 1);
  EXPECT_TRUE(document->GetChild(0)->GetEndTag());
}
