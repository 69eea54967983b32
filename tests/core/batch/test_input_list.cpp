// Lists of inputs: names one per line (or NUL-separated), each with the base
// its line may give, read as the run goes.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/InputList.h"

namespace {

std::vector<Quorvane::TListedName> ReadList(const std::string& bytes, bool nulSeparated) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  Quorvane::TInputList list(file, nulSeparated);
  std::vector<Quorvane::TListedName> names;
  while (std::optional<Quorvane::TListedName> name = list.Next()) names.push_back(*name);
  std::fclose(file);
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

}  // namespace
