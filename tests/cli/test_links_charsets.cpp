// quorvane-cli links --charset auto on pages whose charset is declared
// wrongly, late or not at all: what is read, and what the user is told.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/CliRunner.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::WriteFile;

// More than the prescan reads, before anything else.
const std::string kLongHead = "<head><style>" + std::string(1100, ' ') + "</style></head>";

// Each row a page; its links as tsv (the path replaced by "@"), exit code 0.
TEST(LinksCharsets, DeclarationsThatAreUnknownLateOrMissing) {
  struct TRow {
    const char* Shows;
    std::string Page;
    std::string Out;
    std::string Err;  // "@" stands for the input's path
  };
  const TRow rows[] = {
      // A label no encoding has is passed over: the page is read as UTF-8.
      {"unknown label", "<meta charset=\"foo\"><a href=/x>\xc3\xa9</a>", "@\t/x\t\xc3\xa9\n", ""},
      {"label list", "<meta charset=\"gbk,x\"><a href=/x>x</a>", "@\t/x\tx\n", ""},
      {"replacement", "<meta charset=replacement><a href=/x>x</a>", "@\t/x\tx\n", ""},
      // "Да" in windows-1251, declared after the first 1024 bytes.
      {"late declaration", kLongHead + "<a href=/x>\xc4\xe0</a><meta charset=windows-1251>",
       "@\t/x\t\xd0\x94\xd0\xb0\n", ""},
      // The same undeclared: windows-1252, with a warning.
      {"guess", kLongHead + "<a href=/x>\xc4\xe0</a>", "@\t/x\t\xc3\x84\xc3\xa0\n",
       "warning: charset unknown, read as windows-1252: not declared, not UTF-8, and ICU's charset "
       "detector's "
       "best guess, "},
  };
  const std::string path = TempPath("charset.html");
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Shows);
    WriteFile(path, row.Page);
    const TCliRun run = RunCli({"links", "page", "--charset", "auto", "--format", "tsv", path});
    EXPECT_EQ(run.ExitCode, 0);
    std::string out = row.Out;
    out.replace(out.find('@'), 1, path);
    EXPECT_EQ(run.Out, out);
    EXPECT_TRUE(run.Err.starts_with(row.Err)) << run.Err;
    EXPECT_EQ(run.Err.empty(), row.Err.empty()) << run.Err;
  }
  // With several inputs the warning begins with the input's name.
  WriteFile(path, kLongHead + "<a href=/x>\xc4\xe0</a>");
  const TCliRun two = RunCli({"links", "page", "--charset", "auto", path, path});
  EXPECT_EQ(two.ExitCode, 0);
  EXPECT_EQ(two.Out, "/x\n/x\n");
  EXPECT_TRUE(two.Err.starts_with(path + ": warning: charset unknown")) << two.Err;
  std::remove(path.c_str());
}

}  // namespace
