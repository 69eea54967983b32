// quorvane-cli dump [FILE|-]: every node of the parsed document, one JSON
// object per line, in pre-order from the "#DOCUMENT" node.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "PageInput.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

namespace {

using HtmlTree::TNodeView;

void AppendNumber(std::string& out, int32_t value) {
  // The longest int32_t, -2147483648, takes 11 characters, so to_chars cannot run out of room and
  // its error code needs no check.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  // result.ptr is one past the last digit; to_chars writes no terminating null, so the end must be
  // given.
  out.append(digits, result.ptr);
}

// {"d":..,"name":..,"line":..,"col":..,"closed":..,"end":..,"content":..,"source":..,"attrs":[[k,v],..]}
void AppendNode(std::string& out, const TNodeView& node, uint32_t depth) {
  const HtmlTree::TSourcePosition position = node.Position();
  out += "{\"d\":";
  AppendNumber(out, static_cast<int32_t>(depth));
  out += ",\"name\":";
  AppendJsonString(out, node.Name());
  out += ",\"line\":";
  AppendNumber(out, position.Line);
  out += ",\"col\":";
  AppendNumber(out, position.Col);
  out += node.IsClosed() ? ",\"closed\":true" : ",\"closed\":false";
  out += node.HasEndTag() ? ",\"end\":true" : ",\"end\":false";
  out += ",\"content\":";
  AppendJsonString(out, node.Content());
  out += ",\"source\":";
  AppendJsonString(out, node.Source());
  out += ",\"attrs\":[";
  // The pairs stand in an array, not as members of an object, so their order is kept and a
  // repeated key would not clash. A node without attributes gets an empty array.
  bool first = true;
  for (const HtmlTree::TAttribute& attribute : node.Attributes()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    AppendJsonString(out, attribute.Key());
    out += ',';
    AppendJsonString(out, attribute.Value());
    out += ']';
  }
  out += "]}\n";
}

// The values of --format.
constexpr std::string_view kDumpFormatNames[] = {"jsonl", "html5lib"};

// The options of dump: the page options, then --format and --fragment.
std::vector<TOptionInfo> DumpOptions() {
  std::vector<TOptionInfo> options = PageOptions();
  // RunDump's callback tells these two options by their position after the page options: 0 is
  // --format, anything else --fragment. Reordering them or adding a third needs a change there
  // too.
  options.push_back({"--format", "", "FORMAT",
                     "jsonl (default: one JSON object per node) or html5lib (with --html5: the tree as the "
                     "html5lib tree-construction tests write a case's #document section)",
                     kDumpFormatNames});
  options.push_back({"--fragment", "", "CONTEXT",
                     "with --format html5lib: parse the input as a fragment in the context element CONTEXT, "
                     "named as the tests name it (td, svg path, math annotation-xml)"});
  return options;
}

// A context element as the html5lib tests name one: an HTML element's name,
// or "svg " or "math " and a foreign element's.
bool IsFragmentContext(std::string_view context) {
  // Only a lowercase prefix with its one space is removed, and the rest must be a single name.
  // "svg path" leaves "path" and passes, "svg a b" fails at the second space, and "svg" alone
  // passes as a name without a prefix.
  if (context.starts_with("svg "))
    context.remove_prefix(4);
  else if (context.starts_with("math "))
    context.remove_prefix(5);
  if (context.empty()) return false;
  for (const char c : context)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '/' || c == '>' || c == '\0')
      return false;
  return true;
}

}  // namespace

// The combination of options is checked after the whole command line is read, so their order does
// not matter, and before ReadPage is called, so wrong usage costs no reading. Then one of two ways
// is taken: the html5lib tree as one text, or a walk that writes JSON lines in blocks.
int RunDump(const TArgs& args) {
  TPageArgs read;
  bool html5lib = false;
  std::optional<std::string> fragment;
  const std::optional<std::string> input = ReadPageCommand(args, kDumpCommand.Text, read, DumpOptions(),
                                                           [&](size_t index, const std::string& value) {
                                                             // The index counts from the first option DumpOptions
                                                             // adds to the page options. A later call for the
                                                             // same option overwrites the earlier value.
                                                             if (index == 0)
                                                               html5lib = value == "html5lib";
                                                             else
                                                               fragment = value;
                                                           });
  // No value means that there is no input to dump, which counts as success.
  if (!input) return 0;
  if (html5lib && !read.Parse.Html5) throw EUsageError("dump: --format html5lib needs --html5");
  if (fragment && !html5lib) throw EUsageError("dump: --fragment needs --format html5lib");
  if (fragment && !IsFragmentContext(*fragment))
    throw EUsageError("dump: --fragment needs a CONTEXT such as td, svg path or math annotation-xml, not '" +
                      *fragment + "'");
  if (html5lib) {
    // The tree is complete in memory before the first write, so an exception from the parse leaves
    // standard output empty on this path as well.
    std::string tree =
        HtmlTree::Html5TestTree(ReadPage(*input, read.MaxBytes), read.Parse, fragment.value_or(""));
    Flush(tree);
    FinishOutput();
    return 0;
  }
  // The whole parse ends before anything is written, so a parse error leaves
  // standard output empty.
  const HtmlTree::Ref<HtmlTree::IHtmlElement> document =
      HtmlTree::ParseHtmlUtf8(ReadPage(*input, read.MaxBytes), read.Parse);

  // Every node in pre-order, with its depth.
  struct TDumper final : HtmlTree::TNodeVisitor {
    // Gathers the lines of many nodes between writes, so that neither a write for each node nor
    // the whole dump in memory is needed.
    std::string Out;
    bool Enter(const TNodeView& node, uint32_t depth) override {
      AppendNode(Out, node, depth);
      if (Out.size() >= kFlushAt) Flush(Out);
      // The same answer for each node, because the dump leaves out no subtree.
      return true;
    }
    void Leave(const TNodeView&, uint32_t) override {}
  } dumper;
  // Enter tests the size only after it has appended a node, so the text can pass kFlushAt by that
  // node's length. The extra 4096 bytes take this without a reallocation; for a longer node the
  // string simply grows.
  dumper.Out.reserve(kFlushAt + 4096);
  HtmlTree::WalkTree(HtmlTree::ViewOf(document.Get()), dumper);
  // Writes what was left below kFlushAt; a small page is written only here. It must come before
  // FinishOutput.
  Flush(dumper.Out);
  FinishOutput();
  return 0;
}

const TOperandInfo kDumpOperand[] = {{"FILE", {}, TArgumentKind::File}};

// DumpOptions is both the help's list here and the list RunDump parses with, so the two cannot
// drift apart.
const TCommand kDumpCommand{
    {"dump", "[--max-size SIZE] [--html5 [--scripting]] [--format FORMAT] [--fragment CONTEXT] [FILE|-]",
     "every node of the parsed tree as one JSON object per line",
     "Prints every node of the page's parsed tree (FILE, or standard input), one JSON object per line in "
     "pre-order: depth, name, line, column, flags, own text, source text and attributes.\n\n"
     "With --html5 --format html5lib it prints the tree the HTML standard's parse builds as the html5lib "
     "tree-construction tests write it, so a tree can be checked against their cases; --fragment CONTEXT "
     "parses the input as a fragment in that context element.",
     kDumpOperand},
    RunDump,
    DumpOptions};

}  // namespace QuorvaneCli
