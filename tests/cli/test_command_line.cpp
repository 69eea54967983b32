// Reading a command line against an option table, and the help text made
// from the same table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace {

using QuorvaneCli::EUsageError;
using QuorvaneCli::TOption;

// Reads short argument lists against one option table and compares the settings, the messages of
// EUsageError and the help text. Each row of the table joins an option's names and help to a
// setter; Read passes a fresh TSettings through the setters and returns it. Operands go to Order,
// and so does --base, so that one list shows how the two interleave. The help test uses the same
// table, so a changed row must be matched there too.
struct TSettings {
  std::string Base;
  std::string Format;
  bool All = false;
  std::string Jobs;
  std::vector<std::string> Order;  // options and operands as met
};

constexpr std::string_view kFormats[] = {"lines", "tsv"};

// A row gives the long name, the short name or "", the name of the value, the help and, if
// limited, the permitted values. An empty value name marks an option that takes no argument, which
// is why "--all=1" is refused.
const TOption<TSettings> kOptions[] = {
    {{"--base", "", "ADDRESS", "the base"},
     [](TSettings& s, const std::string& v) {
       s.Base = v;
       s.Order.push_back("base=" + v);
     }},
    {{"--all", "", "", "all of them"}, [](TSettings& s, const std::string&) { s.All = true; }},
    {{"--jobs", "-j", "N", "how many"}, [](TSettings& s, const std::string& v) { s.Jobs = v; }},
    {{"--out-format", "", "FORMAT", "how", kFormats},
     [](TSettings& s, const std::string& v) { s.Format = v; }},
};

// An EUsageError passes straight through to the caller, and the settings read so far are lost with
// it.
TSettings Read(const std::vector<std::string>& args, bool* help = nullptr) {
  TSettings settings;
  const auto read = QuorvaneCli::ReadCommandLine<TSettings>(
      args, "cmd", kOptions, settings,
      [](TSettings& s, const std::string& text) { s.Order.push_back(text); });
  if (help) *help = read.HelpAsked;
  return settings;
}

TEST(CommandLine, EverySpellingOfAnOptionAndItsValue) {
  EXPECT_EQ(Read({"--base", "u"}).Base, "u");
  // Only the first "=" separates the name from the value.
  EXPECT_EQ(Read({"--base=u=v"}).Base, "u=v");
  // The field is empty from the start, so what counts here is that no EUsageError comes, as it
  // does for a bare "--base".
  EXPECT_EQ(Read({"--base="}).Base, "");
  EXPECT_EQ(Read({"-j", "4"}).Jobs, "4");
  EXPECT_EQ(Read({"-j4"}).Jobs, "4");
  EXPECT_EQ(Read({"--jobs=4"}).Jobs, "4");
  EXPECT_TRUE(Read({"--all"}).All);
  // Operands and options keep their order; "-" is an operand; "--" ends the options.
  EXPECT_EQ(Read({"a", "--base", "b", "-", "--", "--all", "-j"}).Order,
            (std::vector<std::string>{"a", "base=b", "-", "--all", "-j"}));
  bool help = false;
  Read({"a", "-h"}, &help);
  EXPECT_TRUE(help);
  // Read writes the flag on each call, so the true left by the call before is replaced: after
  // "--", "--help" is an operand.
  Read({"--", "--help"}, &help);
  EXPECT_FALSE(help);
}

TEST(CommandLine, WrongUsageNamesTheCommandAndTheOption) {
  // The message repeats the option as typed, so "-j" is not reported as "--jobs". For a bad value
  // the name loses its dashes: "--out-format" becomes "out format".
  const std::pair<std::vector<std::string>, std::string> rows[] = {
      {{"--bse", "x"}, "cmd: unknown option --bse"},
      {{"-x"}, "cmd: unknown option -x"},
      {{"--base"}, "cmd: --base needs an ADDRESS"},
      {{"-j"}, "cmd: -j needs an N"},
      {{"--all=1"}, "cmd: --all takes no argument"},
      // A value outside the option's values never reaches the setter.
      {{"--out-format", "csv"}, "cmd: unknown out format 'csv' (lines, tsv)"},
      {{"--out-format="}, "cmd: unknown out format '' (lines, tsv)"},
      {{"--out-format", "TSV"}, "cmd: unknown out format 'TSV' (lines, tsv)"},
  };
  for (const auto& [args, message] : rows) {
    try {
      Read(args);
      // Reached only when Read throws nothing; without it a command line wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << message;
    } catch (const EUsageError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(CommandLine, AnOptionsValuesAreTakenAsWritten) {
  EXPECT_EQ(Read({"--out-format", "tsv"}).Format, "tsv");
  EXPECT_EQ(Read({"--out-format=lines"}).Format, "lines");
}

TEST(CommandLine, HelpListsEveryOptionWrappedBesideItsNames) {
  const std::string help =
      QuorvaneCli::HelpText({"cmd", "[options] X", "a summary", "First paragraph.\n\nSecond one."},
                            QuorvaneCli::OptionInfos<TSettings>(kOptions));
  // The descriptions start after 24 characters, three spaces past the longest entry. The summary
  // does not appear, and the -h row is there although the table has none.
  EXPECT_EQ(help,
            "usage: quorvane-cli cmd [options] X\n"
            "\n"
            "First paragraph.\n"
            "\n"
            "Second one.\n"
            "\n"
            "options:\n"
            "  --base ADDRESS        the base\n"
            "  --all                 all of them\n"
            "  -j, --jobs N          how many\n"
            "  --out-format FORMAT   how\n"
            "  -h, --help            this text\n");
  EXPECT_EQ(QuorvaneCli::Wrap("aaa bbb ccc ddd", 10, 2), "aaa bbb\n  ccc ddd");
  // A word wider than the limit stays whole on its own line.
  EXPECT_EQ(QuorvaneCli::Wrap("averyveryverylongword x", 10, 0), "averyveryverylongword\nx");
}

}  // namespace
