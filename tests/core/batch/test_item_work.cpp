// One item of a batch link run: which address its links are joined to, what
// its work gives (links into the caller's output, or an error's kind and
// message), and how a web archive's records are counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch/ItemWork.h"
#include "htmlparser/HtmlTree.h"

namespace {

using Quorvane::TBatchItem;
using Quorvane::TInputErrorKind;

// Fills only the type and the input (name, kind and the base given by a list line). Entry, Kind
// and Message keep their defaults, so tests for record and status items set those afterwards.
TBatchItem Item(TBatchItem::TType type, std::string name,
                Quorvane::TInputKind kind = Quorvane::TInputKind::File,
                std::optional<std::string> base = std::nullopt) {
  TBatchItem item;
  item.Type = type;
  item.Input = {std::move(name), kind, std::move(base)};
  return item;
}

// Each row gives PageAddress the three possible sources of a base and checks both results. The
// item's own base wins over the option, and the option over the fetched or archived address. Only
// a plain file with no base has an empty JoinText; its file address appears in FallbackBase alone.
TEST(PageAddress, ListLineThenBaseOptionThenTheFetchedOrArchivedAddress) {
  TBatchItem record = Item(TBatchItem::Record, "crawl.warc");
  record.Entry.TargetUri = "http://target.de/p";
  // Copied after TargetUri is set, so its row has a target, a list base and an option at once and
  // shows that the list base wins over both.
  TBatchItem listedRecord = record;
  listedRecord.Input.Base = "http://listed.de/";
  const std::optional<std::string> none;
  const std::optional<std::string> option = "http://option.de/";
  const std::optional<std::string> redirected = "http://after.de/redirect";
  struct TRow {
    const char* What;
    TBatchItem Item;
    std::optional<std::string> Base;
    std::optional<std::string> FetchedFrom;
    std::u16string JoinText;
    std::string FallbackBase;
  } rows[] = {
      {"a file: its own address, for resolution only", Item(TBatchItem::Page, "/saved/a b.html"), none, none,
       u"", "file:///saved/a%20b.html"},
      {"a file with --base", Item(TBatchItem::Page, "a.html"), option, none, u"http://option.de/",
       "http://option.de/"},
      {"its list line's base before --base",
       Item(TBatchItem::Page, "a.html", Quorvane::TInputKind::File, "http://listed.de/"), option, none,
       u"http://listed.de/", "http://listed.de/"},
      {"an address: joined as given, resolved after its redirects",
       Item(TBatchItem::Page, "http://x.de/", Quorvane::TInputKind::Address), none, redirected,
       u"http://x.de/", "http://after.de/redirect"},
      {"an address not redirected", Item(TBatchItem::Page, "http://x.de/", Quorvane::TInputKind::Address),
       none, none, u"http://x.de/", "http://x.de/"},
      {"an address's user name and password left out",
       Item(TBatchItem::Page, "http://u:p@x.de/", Quorvane::TInputKind::Address), none,
       "http://u:p@after.de/", u"http://x.de/", "http://after.de/"},
      {"an address with --base", Item(TBatchItem::Page, "http://x.de/", Quorvane::TInputKind::Address),
       option, redirected, u"http://option.de/", "http://option.de/"},
      {"a record: its target", record, none, none, u"http://target.de/p", "http://target.de/p"},
      {"a record with --base", record, option, none, u"http://option.de/", "http://option.de/"},
      {"a record with its archive's list line base", listedRecord, option, none, u"http://listed.de/",
       "http://listed.de/"},
  };
  // The checks are EXPECT, so one wrong row does not hide the later ones; the trace names the row
  // that failed.
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    const Quorvane::TPageAddress address = Quorvane::PageAddress(row.Base, row.Item, row.FetchedFrom);
    EXPECT_EQ(address.JoinText, row.JoinText);
    EXPECT_EQ(address.FallbackBase, row.FallbackBase);
  }
}

// An output that writes "NAME LINK" lines.
class TNamedLines final : public Quorvane::IPageOutput {
 public:
  explicit TNamedLines(std::string_view name) : FName(name) {}
  // Writes each link it is given and drops none as a repeat, so the text shows exactly how often
  // and in what order links were offered. The value and the site are ignored.
  void Add(std::u16string_view link, const Quorvane::TLinkValue&, const Quorvane::TLinkSite*) override {
    FOut += FName + " " + Base::Utf16ToUtf8(link) + "\n";
  }
  // Moves the collected text out, so it is meant to be called once, after the last Add.
  std::string Take() override { return std::move(FOut); }

 private:
  // A copy, because the constructor gets only a view and the output may live longer than the
  // characters behind it.
  std::string FName;
  std::string FOut;
};

class TItemWorkTest : public testing::Test {
 protected:
  // Binary mode keeps line ends as written, which matters where sizes are compared. The unnamed
  // stream is destroyed at the end of its statement, so the bytes are flushed before the path is
  // handed back.
  std::string File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = FFolder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Runs one item with FOptions as they stand at the call, so a test must set them first. Every
  // output is made by the lambda, which counts it and hands out a TNamedLines under the name it
  // was given.
  Quorvane::TItemResult Work(TBatchItem item) {
    return Quorvane::WorkOn(
        FOptions,
        [this](std::string_view name, const Quorvane::TArchiveEntry* entry, std::string_view) {
          ++FOutputs;
          // No output in these tests may be asked for on behalf of an archive entry; the one
          // record item here has to fail before that.
          EXPECT_EQ(entry, nullptr);
          return std::make_unique<TNamedLines>(name);
        },
        std::move(item));
  }
  void TearDown() override { std::filesystem::remove_all(FFolder); }

  // Made while the fixture is constructed, so the folder exists before a test body writes to it.
  // TearDown removes it, and the next test's fixture creates it again.
  std::filesystem::path FFolder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quorvane-item-work-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(path);
    return path;
  }();
  Quorvane::TItemWorkOptions FOptions;
  int FOutputs = 0;
};

TEST_F(TItemWorkTest, PageGoesToItsOutputJoinedToItsBase) {
  const std::string bytes = "<a href=/1>x</a><a href=http://y.de/2>y</a><a href=/1>again</a>";
  const std::string page = File("p.html", bytes);
  FOptions.Base = "http://base.com/";
  const Quorvane::TItemResult result = Work(Item(TBatchItem::Page, page));
  EXPECT_FALSE(result.ErrorKind);
  EXPECT_EQ(result.Out,
            page + " http://base.com/1\n" + page + " http://y.de/2\n" + page + " http://base.com/1\n")
      << "every occurrence is offered; listing once is the output's business";
  EXPECT_EQ(result.Bytes, bytes.size());
  // The item was moved into the call and comes back in the result, so the caller can still tell
  // whose result it holds.
  EXPECT_EQ(result.Item.Input.Name, page);
  EXPECT_EQ(FOutputs, 1);
}

TEST_F(TItemWorkTest, FailuresGiveTheirKindAndWholeMessageAndNoOutput) {
  // The newline puts the tag that never ends on the second line, which is the line number the
  // expected message begins with.
  const std::string unterminated = File("cut.html", "<a href=/1>\n<a href=\"x");
  // Carries a failure found earlier; the same kind and message must come out unchanged.
  TBatchItem status = Item(TBatchItem::Status, "folder");
  status.Kind = TInputErrorKind::NoPages;
  status.Message = "no page in the folder";
  // No file of this name is made: the error already in the entry is what must be reported, as kind
  // Warc.
  TBatchItem unreadable = Item(TBatchItem::Record, "crawl.warc");
  unreadable.Entry.Error = "malformed record";
  struct TRow {
    const char* What;
    TBatchItem Item;
    TInputErrorKind Kind;
    std::string MessageStart;
  } rows[] = {
      {"a parse error", Item(TBatchItem::Page, unterminated), TInputErrorKind::Parse,
       std::string("LineNum:2无法找到Tag结束点:")},
      {"a missing file", Item(TBatchItem::Page, (FFolder / "missing.html").string()), TInputErrorKind::Read,
       ""},
      {"a status item", status, TInputErrorKind::NoPages, "no page in the folder"},
      {"a record that cannot be read", unreadable, TInputErrorKind::Warc, "malformed record"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    const Quorvane::TItemResult result = Work(row.Item);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(result.ErrorKind);
    EXPECT_EQ(*result.ErrorKind, row.Kind);
    EXPECT_TRUE(result.Message.starts_with(row.MessageStart)) << result.Message;
    // An empty MessageStart matches any text, as in the missing file's row, so this check is what
    // demands a message there.
    EXPECT_FALSE(result.Message.empty());
    EXPECT_TRUE(result.Out.empty());
  }
}

TEST(TArchiveCounts, EachRecordCountsOnceByWhatItGave) {
  Quorvane::TArchiveCounts counts;
  // Sets just the two fields in which the counted results differ.
  auto result = [](std::optional<TInputErrorKind> kind, std::string skipped) {
    Quorvane::TItemResult r;
    r.ErrorKind = kind;
    r.Skipped = std::move(skipped);
    return r;
  };
  counts.Count(result(std::nullopt, ""));
  counts.Count(result(std::nullopt, ""));
  counts.Count(result(std::nullopt, "not-response"));
  counts.Count(result(std::nullopt, "not-html"));
  counts.Count(result(std::nullopt, "not-response"));
  counts.Count(result(TInputErrorKind::Warc, ""));
  counts.Count(result(TInputErrorKind::Parse, ""));
  // Seven calls: two pages, three skipped (two not-response, one not-html), one Warc error as
  // malformed and one Parse error as failed, so 2 + 3 + 1 + 1 = 7 and no record falls in two
  // groups.
  EXPECT_EQ(counts.Records, 7u);
  EXPECT_EQ(counts.Pages, 2u);
  EXPECT_EQ(counts.Skipped, (std::map<std::string, std::size_t>{{"not-html", 1}, {"not-response", 2}}));
  EXPECT_EQ(counts.Malformed, 1u);
  EXPECT_EQ(counts.Failed, 1u);
}

}  // namespace
