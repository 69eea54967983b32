// Lists of inputs: names one per line (or NUL-separated), each with the base
// its line may give, read as the run goes.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/batch/InputList.h"

namespace {

std::vector<Quorvane::TListedName> ReadList(const std::string& bytes, bool nulSeparated,
                                            std::size_t maxBytes = 1 << 20) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  Quorvane::TInputList list(file.get(), nulSeparated, "the list L", maxBytes);
  std::vector<Quorvane::TListedName> names;
  while (std::optional<Quorvane::TListedName> name = list.Next()) names.push_back(*name);
  return names;
}

TEST(InputList, NameAndBaseOfAnEntry) {
  struct TRow {
    std::string Entry, Name;
    std::optional<std::string> Base;
  };
  const TRow rows[] = {
      {"a.html", "a.html", std::nullopt},
      {"a.html\thttps://x.de/d/", "a.html", "https://x.de/d/"},
      {"a.html\tHTTP://X.DE/", "a.html", "HTTP://X.DE/"},
      {"crawl.warc.gz\thttp://x.de/", "crawl.warc.gz", "http://x.de/"},
      // A TAB not followed by an address belongs to the name.
      {"tab\tname.html", "tab\tname.html", std::nullopt},
      {"two\ttabs\thttp://x.de/", "two\ttabs", "http://x.de/"},
      {"a.html\tftp://x.de/", "a.html\tftp://x.de/", std::nullopt},
  };
  for (const TRow& row : rows) {
    const Quorvane::TListedName listed = Quorvane::SplitListedName(row.Entry);
    EXPECT_EQ(listed.Name, row.Name) << row.Entry;
    EXPECT_EQ(listed.Base, row.Base) << row.Entry;
  }
}

TEST(InputList, LinesOrNulSeparatedNames) {
  std::vector<Quorvane::TListedName> lines = ReadList("a.html\r\n\nb c.html\nlast", false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Name, "a.html");
  EXPECT_EQ(lines[1].Name, "b c.html");
  EXPECT_EQ(lines[2].Name, "last");
  // Without -0 a NUL stays inside its name (the run refuses such a name whole).
  lines = ReadList(std::string("x\0y.html\n", 9), false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Name, std::string("x\0y.html", 8));

  const std::vector<Quorvane::TListedName> nul =
      ReadList(std::string("line\nfeed.html\0\0it's.html\0tail", 30), true);
  ASSERT_EQ(nul.size(), 3u);
  EXPECT_EQ(nul[0].Name, "line\nfeed.html");
  EXPECT_EQ(nul[1].Name, "it's.html");
  EXPECT_EQ(nul[2].Name, "tail");
}

// A list is read within its bound, and each entry within its own, so that a
// stream without end (NUL bytes read with -0, a line without an end) ends the
// run at the bound instead of growing or running for ever; what fits is read.
TEST(InputList, ListsAndEntriesHaveABound) {
  struct TRow {
    const char* Shows;
    std::string Bytes;
    bool NulSeparated;
    std::size_t MaxBytes;
    std::string Error;  // empty: read whole
  };
  const std::string longest(Quorvane::kMaxListEntryBytes, 'x');
  const TRow rows[] = {
      {"empty entries past the bound", std::string(2000, '\0'), true, 1000,
       "the list L is larger than 1000 bytes (--max-size)"},
      {"a list that fits its bound exactly", "a.html\nb.html\n", false, 14, ""},
      {"one byte more", "a.html\nb.html\n\n", false, 14, "the list L is larger than 14 bytes (--max-size)"},
      {"the longest entry", longest + "\n", false, 1 << 20, ""},
      {"an entry one byte longer", longest + "x\n", false, 1 << 20,
       "the list L has an entry longer than 65536 bytes"},
      {"NUL bytes inside a line", std::string(100000, '\0'), false, 1 << 20,
       "the list L has an entry longer than 65536 bytes"},
  };
  for (const TRow& row : rows) {
    try {
      ReadList(row.Bytes, row.NulSeparated, row.MaxBytes);
      EXPECT_EQ(row.Error, "") << row.Shows;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), row.Error) << row.Shows;
    }
  }
}

}  // namespace
