// The output formats of `links`, as a unit: what one input's links become in
// lines, tsv and jsonl, with the escaping each format needs.

#include <gtest/gtest.h>

#include <string>

#include "cli/LinkOutput.h"
#include "core/links/PageLinks.h"
#include "htmlparser/HtmlTree.h"

namespace {

using QuorvaneCli::TLinkFormat;
using QuorvaneCli::TLinkOutput;

// The output of `format` for the `kind` links of `page`, under the input name `input`.
std::string Output(TLinkFormat format, bool all, Quorvane::TLinkKind kind, const char* kindName,
                   std::string_view page, std::string_view input = "in.html") {
  const auto document = HtmlTree::ParseHtmlUtf8(page);
  TLinkOutput output(format, all, kind, kindName, input);
  Quorvane::TPageLinkOptions options;
  options.Kind = kind;
  Quorvane::ListPageLinks(
      HtmlTree::ViewOf(document.Get()), options, {},
      [&](std::u16string_view link, const Quorvane::TLinkValue& value) { output.Add(link, value, nullptr); });
  return output.Take();
}

TEST(LinkOutput, EachFormatWritesItsRecords) {
  const std::string page = "<p>\n<a href=\"/a\">One <b>&amp; two</b></a>\n<a href=/A>again</a></p>";
  using Quorvane::TLinkKind;
  EXPECT_EQ(Output(TLinkFormat::Lines, false, TLinkKind::Page, "page", page), "/a\n");
  EXPECT_EQ(Output(TLinkFormat::Lines, true, TLinkKind::Page, "page", page), "/a\n/A\n");
  EXPECT_EQ(Output(TLinkFormat::Tsv, false, TLinkKind::Page, "page", page), "in.html\t/a\tOne & two\n");
  EXPECT_EQ(
      Output(TLinkFormat::Jsonl, true, TLinkKind::Page, "page", page),
      "{\"input\":\"in.html\",\"kind\":\"page\",\"link\":\"/a\",\"text\":\"One & two\",\"line\":2,"
      "\"col\":1,\"raw\":\"/a\"}\n"
      "{\"input\":\"in.html\",\"kind\":\"page\",\"link\":\"/A\",\"text\":\"again\",\"line\":3,\"col\":1,"
      "\"raw\":\"/A\"}\n");
}

// Characters each format must escape, in the link, the text and the input's name.
TEST(LinkOutput, FieldsAreEscapedForTheirFormat) {
  const std::string page = "<img src=\"a\\b&#9;c\" alt=\"say &quot;hi&quot;\">";
  using Quorvane::TLinkKind;
  EXPECT_EQ(Output(TLinkFormat::Tsv, false, TLinkKind::Image, "image", page, "dir\tname\n.html"),
            "dir\\tname\\n.html\ta\\\\b\\tc\tsay \"hi\"\n");
  EXPECT_EQ(Output(TLinkFormat::Jsonl, false, TLinkKind::Image, "image", page, "q\"\\.html"),
            "{\"input\":\"q\\\"\\\\.html\",\"kind\":\"image\",\"link\":\"a\\\\b\\tc\",\"text\":\"say "
            "\\\"hi\\\"\",\"line\":1,\"col\":1,\"raw\":\"a\\\\b&#9;c\"}\n");
  // A link holding a line break is cut into lines, as the link box cuts it.
  EXPECT_EQ(Output(TLinkFormat::Lines, true, TLinkKind::Image, "image", "<img src=\"a&#13;&#10;b&#13;c\">"),
            "a\nb\nc\n");
}

// jsonl's records for what is not a plain page's link: a web archive page's
// fields after "raw", a status object in an input's place, and the bytes of
// a name that is not UTF-8 in input_b64.
TEST(LinkOutput, JsonlRecordsOfArchivePagesStatusesAndOddNames) {
  const auto document = HtmlTree::ParseHtmlUtf8("<a href=\"/a\">a</a>");
  const QuorvaneCli::TRecordFields record{"2024-01-02T03:04:05Z", 81920, false, "length"};
  TLinkOutput output(TLinkFormat::Jsonl, false, Quorvane::TLinkKind::Page, "page", "https://x.de/", &record);
  Quorvane::ListPageLinks(
      HtmlTree::ViewOf(document.Get()), {}, {},
      [&](std::u16string_view link, const Quorvane::TLinkValue& value) { output.Add(link, value, nullptr); });
  EXPECT_EQ(
      output.Take(),
      "{\"input\":\"https://x.de/\",\"kind\":\"page\",\"link\":\"/a\",\"text\":\"a\",\"line\":1,\"col\":1,"
      "\"raw\":\"/a\",\"date\":\"2024-01-02T03:04:05Z\",\"offset\":81920,\"truncated\":\"length\"}\n");
  EXPECT_EQ(QuorvaneCli::JsonlStatus("a\nb.html", "parse", "LineNum:1\u65E0"),
            "{\"input\":\"a\\nb.html\",\"error\":\"parse\",\"message\":\"LineNum:1\u65E0\"}\n");
  EXPECT_EQ(QuorvaneCli::JsonlStatus("https://x.de/", "parse", "m", "c.warc.gz", &record),
            "{\"input\":\"https://x.de/\",\"archive\":\"c.warc.gz\",\"date\":\"2024-01-02T03:04:05Z\","
            "\"offset\":81920,\"truncated\":\"length\",\"error\":\"parse\",\"message\":\"m\"}\n");
  EXPECT_EQ(QuorvaneCli::JsonlStatus("bad\xFF.html", "read", "r"),
            "{\"input\":\"bad\xEF\xBF\xBD.html\",\"input_b64\":\"YmFk/"
            "y5odG1s\",\"error\":\"read\",\"message\":\"r\"}\n");
}

TEST(LinkOutput, FormatNames) {
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("tsv"), TLinkFormat::Tsv);
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("TSV"), std::nullopt);
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("jsonl"), TLinkFormat::Jsonl);
}

}  // namespace
