// The output formats of `links`, as a unit: what one input's links become in
// lines, tsv, csv and jsonl, with the escaping each format needs.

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
  const QuorvaneCli::TRecordFields record{"2024-01-02T03:04:05Z", 81920, false, "length", "c.warc.gz",
                                          "<urn:uuid:1>",         1234,  200};
  TLinkOutput output(TLinkFormat::Jsonl, false, Quorvane::TLinkKind::Page, "page", "https://x.de/", &record);
  Quorvane::ListPageLinks(
      HtmlTree::ViewOf(document.Get()), {}, {},
      [&](std::u16string_view link, const Quorvane::TLinkValue& value) { output.Add(link, value, nullptr); });
  EXPECT_EQ(
      output.Take(),
      "{\"input\":\"https://x.de/\",\"kind\":\"page\",\"link\":\"/a\",\"text\":\"a\",\"line\":1,\"col\":1,"
      "\"raw\":\"/"
      "a\",\"archive\":\"c.warc.gz\",\"record_id\":\"<urn:uuid:1>\",\"date\":\"2024-01-02T03:04:05Z\","
      "\"offset\":81920,\"length\":1234,\"status\":200,\"truncated\":\"length\"}\n");
  EXPECT_EQ(QuorvaneCli::JsonlStatus("a\nb.html", "parse", "LineNum:1\u65E0"),
            "{\"input\":\"a\\nb.html\",\"error\":\"parse\",\"message\":\"LineNum:1\u65E0\"}\n");
  // A record whose HTTP response was never read: no record id, no status.
  const QuorvaneCli::TRecordFields malformed{"", 7, true, "", "c\xFF.warc.gz", "", 0, 0};
  EXPECT_EQ(QuorvaneCli::JsonlStatus("c\xFF.warc.gz", "warc", "m", &malformed),
            "{\"input\":\"c\xEF\xBF\xBD.warc.gz\",\"input_b64\":\"Y/"
            "8ud2FyYy5neg==\",\"archive\":\"c\xEF\xBF\xBD.warc.gz\","
            "\"archive_b64\":\"Y/"
            "8ud2FyYy5neg==\",\"record_id\":null,\"date\":\"\",\"offset\":7,\"offset_kind\":\"stream\","
            "\"length\":0,\"status\":null,\"error\":\"warc\",\"message\":\"m\"}\n");
  EXPECT_EQ(QuorvaneCli::JsonlStatus("bad\xFF.html", "read", "r"),
            "{\"input\":\"bad\xEF\xBF\xBD.html\",\"input_b64\":\"YmFk/"
            "y5odG1s\",\"error\":\"read\",\"message\":\"r\"}\n");
}

// The kind all: a row per (path, link), with its path, rel and title; every
// occurrence with --all; the lines format once per link.
TEST(LinkOutput, AllRowsCarryTheirPathRelAndTitle) {
  const std::string page =
      "<link rel=\"next nofollow\" href=\"/2\" title=\"Page, 2\"><a href=\"/2\">two</a>"
      "<a href=\"/2\">again</a><img srcset=\"/i.png 2x\" alt=\"I\">";
  using Quorvane::TLinkKind;
  EXPECT_EQ(Output(TLinkFormat::Lines, false, TLinkKind::All, "all", page), "/2\n/i.png\n");
  EXPECT_EQ(Output(TLinkFormat::Tsv, false, TLinkKind::All, "all", page),
            "in.html\t/2\t\tLINK@/href\tnext nofollow\tPage, 2\n"
            "in.html\t/2\ttwo\tA@/href\t\t\n"
            "in.html\t/i.png\tI\tIMG@/srcset\t\t\n");
  EXPECT_EQ(Output(TLinkFormat::Csv, true, TLinkKind::All, "all", page),
            "in.html,/2,,LINK@/href,next nofollow,\"Page, 2\"\r\n"
            "in.html,/2,two,A@/href,,\r\n"
            "in.html,/2,again,A@/href,,\r\n"
            "in.html,/i.png,I,IMG@/srcset,,\r\n");
  EXPECT_EQ(Output(TLinkFormat::Jsonl, false, TLinkKind::All, "all", page.substr(0, page.find("<a"))),
            "{\"input\":\"in.html\",\"kind\":\"all\",\"link\":\"/2\",\"text\":\"\",\"line\":1,\"col\":1,"
            "\"raw\":\"/2\",\"path\":\"LINK@/href\",\"rel\":\"next nofollow\",\"title\":\"Page, 2\"}\n");
  // csv quotes a field with a quote, a comma or a line break, and one with a blank at an end.
  EXPECT_EQ(Output(TLinkFormat::Csv, false, TLinkKind::Page, "page", "<a href=x&quot;y> a&#10;b</a>", "a,b"),
            "\"a,b\",\"x\"\"y\",a b\r\n");
}

// The link of a stored redirect: no element, so no line, column or text.
TEST(LinkOutput, AHeadersLinkHasNoPlaceInThePage) {
  TLinkOutput output(TLinkFormat::Jsonl, false, Quorvane::TLinkKind::All, "all", "https://x.de/");
  Quorvane::ListLocationLink(u"/moved", {Quorvane::TLinkKind::All}, {},
                             [&](auto link, auto& value, auto&) { output.Add(link, value, nullptr); });
  EXPECT_EQ(output.Take(),
            "{\"input\":\"https://x.de/\",\"kind\":\"all\",\"link\":\"/moved\",\"text\":\"\",\"line\":null,"
            "\"col\":null,\"raw\":\"/moved\",\"path\":\"HTTP@/Location\"}\n");
}

TEST(LinkOutput, FormatNames) {
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("tsv"), TLinkFormat::Tsv);
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("TSV"), std::nullopt);
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("jsonl"), TLinkFormat::Jsonl);
  EXPECT_EQ(QuorvaneCli::LinkFormatFromName("csv"), TLinkFormat::Csv);
}

}  // namespace
