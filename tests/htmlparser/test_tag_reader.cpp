// The tag reader: flags, name and attributes of one tag token, as the
// tokenizer reads it; and which names the name table marks void.

#include <gtest/gtest.h>

#include <string>

#include "base/AsciiCase.h"
#include "htmlparser/HtmlError.h"
#include "htmlparser/src/DocumentMemory.h"
#include "htmlparser/src/NameTable.h"
#include "htmlparser/src/TagClasses.h"
#include "htmlparser/src/TagReader.h"
#include "htmlparser/src/TokenList.h"

using namespace HtmlTree;

namespace {

// The node the tokenizer makes of the tag token `tag`, standing on the
// second line of a text after two blanks.
Ref<THtmlElement> ReadTag(std::u16string_view tag) {
  TTokenList list;
  Tokenize(u"x\n  " + std::u16string(tag), list);
  return list.size() == 2 ? list[1] : nullptr;
}

// "NAME [end] [closed] key=value key=value" in map order.
std::u16string Describe(const THtmlElement& node) {
  // An empty name leaves the blank before the first flag in place, so "</>" gives " end closed"
  // with a leading blank. A bare attribute and an empty value both end in '='.
  std::u16string out(node.Name());
  if (node.IsEndTag()) out += u" end";
  if (node.IsClosed()) out += u" closed";
  for (const TAttribute& attribute : node.Attributes()) {
    out += u' ';
    out += attribute.Key();
    out += u'=';
    out += attribute.Value();
  }
  return out;
}

// Each unit from 0x80 up becomes one '?', so messages stay printable and keep their length: U+00E9
// and L come out as "?L".
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace

TEST(TagReader, Cases) {
  struct TCase {
    const char* Shows;
    std::u16string_view Tag;
    std::u16string_view Description;
  };
  // In the early-ending quote case, the value stops at the second apostrophe with "it", and the
  // rest, s', is read as a new key without a value. In "</>" the one slash is both the first and
  // the last character inside the brackets, so it sets both flags. In "<a =v>" the leading '=' is
  // taken into the key, as ReadStr takes a leading stop character.
  const TCase cases[] = {
      {"quoted, unquoted and bare attributes", u"<a href='x' TITLE=y disabled>",
       u"A href=x title=y disabled="},
      {"double quotes like apostrophes", u"<a href=\"x\" TITLE=\"y\">", u"A href=x title=y"},
      {"name upper-cased", u"<Div>", u"DIV"},
      {"blank before the name", u"< div>", u"DIV"},
      {"end tag", u"</div>", u"DIV end"},
      {"end tag with a closing slash", u"</br/>", u"BR end closed"},
      {"self-closed", u"<br/>", u"BR closed"},
      {"self-closed after a blank", u"<br />", u"BR closed"},
      {"the last slash of an unquoted value closes the tag", u"<img src=a.png/>", u"IMG closed src=a.png"},
      {"a slash inside an unquoted value stays", u"<a href=/x/>", u"A closed href=/x"},
      {"blanks around the equals sign", u"<a href = 'x'>", u"A href=x"},
      {"a later duplicate key replaces the value", u"<a b=1 B=2>", u"A b=2"},
      {"values are decoded, keys are not", u"<a t='&lt;&amp;' k&amp;=1>", u"A t=<& k&amp;=1"},
      {"empty values", u"<a x='' y>", u"A x= y="},
      {"a key may start with an equals sign", u"<a =v>", u"A =v="},
      {"a slash after the name starts a key", u"<a/b>", u"A /b="},
      {"an apostrophe ends the quoted value early", u"<a x='it's'>", u"A x=it s'="},
      {"the other quote inside a quoted value", u"<a x=\"it's\" y='say \"hi\"'>", u"A x=it's y=say \"hi\""},
      {"double-quoted value holding > and =", u"<a x=\"a>b=c\">", u"A x=a>b=c"},
      {"quoted key", u"<a 'k ey'=v>", u"A k ey=v"},
      {"blanks of every kind", u"<a\tx=1\ny=2\r\nz=3 >", u"A x=1 y=2 z=3"},
      {"unquoted value runs to the next blank", u"<a x=a'b\"c\" d>", u"A x=a'b\"c\" d="},
      {"a lone slash is end tag and self-closed at once", u"</>", u" end closed"},
      {"non-ASCII letters keep their case", u"<\u00E9l \u00C9=\u00E9>", u"\u00E9L \u00C9=\u00E9"},
      {"uncommon names keep the ASCII folding", u"<My-Widget Data-Foo=1>", u"MY-WIDGET data-foo=1"},
  };
  for (const TCase& c : cases) {
    const Ref<THtmlElement> node = ReadTag(c.Tag);
    ASSERT_TRUE(node) << c.Shows;
    EXPECT_EQ(Narrow(Describe(*node)), Narrow(c.Description)) << c.Shows;
    // Folding and decoding change the name and the attributes only; the source stays as written,
    // brackets included.
    EXPECT_EQ(node->Source(), c.Tag) << c.Shows;
    EXPECT_EQ(node->GetSourceLine(), 2);
    EXPECT_EQ(node->GetSourceCol(), 3);
    EXPECT_TRUE(node->Content().empty());
  }
}

// The text comes without its brackets, and the leading blank is passed. The list keeps both SRC
// entries, at 0 and 3, in written case; a node made from a tag has one entry per folded key, with
// the later value.
TEST(TagReader, ParseTagTextAnswersTheNameAsWrittenAndTheAttributesInOrder) {
  TAttributeList attributes;
  EXPECT_EQ(ParseTagText(u" img SRC=\"a b\" alt x=1 SRC=2", attributes), u"img");
  ASSERT_EQ(attributes.size(), 4u);
  EXPECT_EQ(attributes[0].Key, u"SRC");
  EXPECT_EQ(attributes[0].Value, u"a b");
  EXPECT_EQ(attributes[1].Key, u"alt");
  EXPECT_EQ(attributes[1].Value, u"");
  EXPECT_EQ(attributes[3].Key, u"SRC");
  EXPECT_EQ(attributes[3].Value, u"2");
}

// This call takes the whole tag with its brackets. Quotes go, but "&amp;" stays, where a node's
// value would hold "&". The closing slash is not part of the last value, so HREF=2/ gives "2".
// Both HREF entries remain, hence three items.
TEST(TagReader, AttributesAsWrittenKeepCaseQuotesOffAndReferences) {
  const TAttributeList attributes = ReadAttributesAsWritten(u"<A HREF='x&amp;y' id=z HREF=2/>");
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].Key, u"HREF");
  EXPECT_EQ(attributes[0].Value, u"x&amp;y");
  EXPECT_EQ(attributes[2].Value, u"2");
  EXPECT_TRUE(ReadAttributesAsWritten(u"<br>").empty());
  // A tag without even a name gives an empty list.
  EXPECT_TRUE(ReadAttributesAsWritten(u"<>").empty());
}

// The text holds no tag name, so "a" is already the first key. The bare key at the very end must
// still be listed, and the cursor passed in ends up behind it.
TEST(TagReader, ParseAttributesAdvancesTheCallersCursor) {
  TSourceContext ctx;
  ctx.setCode(u"a=1 b");
  const TAttributeList items = ParseAttributes(ctx);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Key, u"b");
  EXPECT_TRUE(ctx.AtEnd());
}

TEST(TagReader, ValuesOwnTheirTextAfterTheTagTextIsGone) {
  Ref<THtmlElement> node;
  {
    std::u16string text = u"<A HREF='x&amp;y' Id=z>";
    node = ReadTag(text);
    // Same length, so the characters are overwritten in place: a view into this buffer would now
    // read '#'.
    text.assign(text.size(), u'#');
  }
  ASSERT_TRUE(node);
  // The key was written HREF and is found in lower case; the value is the decoded one, not the
  // written "x&amp;y".
  EXPECT_EQ(node->GetAttribute(u"href"), u"x&y");
  EXPECT_EQ(node->GetAttribute(u"id"), u"z");
  EXPECT_EQ(node->GetNodeName(), u"A");
}

// The tree builder asks the document's name table whether an element is
// void; the table marks the names of TagClassTable, met in any ASCII case.
TEST(TagClasses, ExactlyTheFourteenVoidNamesInAnyAsciiCase) {
  // Declared before the table built on it, so that it is destroyed after the table.
  TDocumentMemory memory;
  TNameTable names(memory);
  // Asking interns the name first, so names the table has not met get an entry too. The mask looks
  // at nfVoid alone, whatever other flags a name carries.
  const auto isVoid = [&names](std::u16string_view name) {
    return (names.Flags(names.Intern(name)) & nfVoid) != 0;
  };
  // A name added to or taken from the table must change this count. The flags below are compared
  // whole, so an entry with a second flag fails as well.
  EXPECT_EQ(TagClassTable.size(), 14u);
  for (const TTagClassEntry& entry : TagClassTable) {
    EXPECT_EQ(entry.Flags, tcVoid);
    EXPECT_TRUE(isVoid(entry.Name)) << Narrow(entry.Name);
    EXPECT_TRUE(isVoid(Base::LowerCaseAscii(entry.Name))) << Narrow(entry.Name);
  }
  for (std::u16string_view name : {u"br", u"Br", u"BR", u"wbr", u"Command", u"device", u"keygen"})
    EXPECT_TRUE(isVoid(name)) << Narrow(name);
  // These must not be void: area, source, param and track, although the HTML standard has them
  // void; B, BRR and COMMANDS, which are only a letter off a void name; the empty name; and U+0130
  // with MG, which a folding beyond ASCII could turn into IMG.
  for (std::u16string_view name : {u"div", u"p", u"span", u"area", u"source", u"param", u"track", u"#TEXT",
                                   u"", u"custom", u"B", u"BRR", u"COMMANDS", u"\u0130MG"})
    EXPECT_FALSE(isVoid(name)) << Narrow(name);
}
