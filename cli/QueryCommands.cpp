// quorvane-cli select, markup and text: queries and renderings of a parsed
// page, written as UTF-8.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "PageInput.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "core/batch/ErrorLine.h"
#include "core/batch/NameText.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

namespace {

using HtmlTree::IHtmlElement;
using HtmlTree::IHtmlElementList;
using HtmlTree::Ref;
using HtmlTree::TNodeView;

// Parses the input named by `path` (FILE, "-" or empty for standard input),
// read within `maxBytes`. The whole parse ends before anything is written, so
// a parse error leaves standard output empty.
Ref<IHtmlElement> ParseInput(const std::string& path, std::size_t maxBytes,
                             const HtmlTree::TParseOptions& parse) {
  Ref<IHtmlElement> document = HtmlTree::ParseHtmlUtf8(ReadPage(path, maxBytes), parse);
  if (!document) throw std::runtime_error("the page could not be parsed");
  return document;
}

// What select writes about one listed node.
struct TListedNode {
  int64_t Number = -1;   // place in a pre-order walk of the whole document
  size_t TextStart = 0;  // its plain text: a stretch of the collected text
  size_t TextEnd = 0;
};

// Fills in `listed` (keyed by the listed nodes) in one walk of the document:
//  1. Number every node in pre-order: the document 0, children in list
//     order. End-tag nodes are in no child list and are not counted.
//  2. Collect the texts of the "#TEXT" nodes, in document order, that lie
//     within some listed node's subtree. A subtree's text nodes are
//     consecutive in this order, so each listed node's plain text is the
//     stretch collected between entering and leaving it.
// Asking every listed node for its plain text would walk nested matches
// again and again (quadratic on deep pages); this walk is linear.
void DescribeListed(const TNodeView& document, std::unordered_map<TNodeView, TListedNode>& listed,
                    std::u16string& collected) {
  struct TDescriber final : HtmlTree::TNodeVisitor {
    TDescriber(std::unordered_map<TNodeView, TListedNode>& listed, std::u16string& collected)
        : Listed(listed), Collected(collected) {}
    std::unordered_map<TNodeView, TListedNode>& Listed;
    std::u16string& Collected;
    int64_t Number = 0;
    size_t OpenListed = 0;  // listed nodes being walked through

    bool Enter(const TNodeView& node, uint32_t) override {
      if (const auto it = Listed.find(node); it != Listed.end()) {
        it->second.Number = Number;
        it->second.TextStart = Collected.size();
        ++OpenListed;
      }
      ++Number;
      if (OpenListed > 0 && node.NameId() == HtmlTree::nmText) Collected += node.Content();
      return true;
    }
    void Leave(const TNodeView& node, uint32_t) override {
      if (OpenListed == 0) return;
      if (const auto it = Listed.find(node); it != Listed.end()) {
        it->second.TextEnd = Collected.size();
        --OpenListed;
      }
    }
  } describer{listed, collected};
  HtmlTree::WalkTree(document, describer);
}

// The output formats of select --attr and --text.
enum class TSelectFormat { Lines, Tsv, Jsonl };

// Their names, in the order of TSelectFormat.
constexpr std::string_view kSelectFormatNames[] = {"lines", "tsv", "jsonl"};

// The command line of select, read.
struct TSelectArgs {
  std::optional<std::u16string> Attr;  // --attr NAME, in lower case (attribute names are kept so)
  bool Text = false;                   // --text
  std::optional<TSelectFormat> Format;
  std::size_t MaxBytes = kDefaultMaxSize;  // --max-size
  HtmlTree::TParseOptions Parse;           // --html5, --scripting
};

const TOption<TSelectArgs> kSelectOptions[] = {
    {{"--attr", "", "NAME",
      "print the value of the attribute NAME of each match (character references decoded), one per line, "
      "a line break inside it written as a space; a match without the attribute prints nothing, one with "
      "an empty value an empty line"},
     [](TSelectArgs& a, const std::string& value) {
       if (value.empty()) throw EUsageError("select: --attr needs an attribute NAME");
       a.Attr = Base::LowerCaseAscii(Base::Utf8ToUtf16(value));
     }},
    {{"--text", "", "",
      "print the plain text of each match, one per line: character references decoded, blanks at either "
      "end removed and each run of them inside made one space"},
     [](TSelectArgs& a, const std::string&) { a.Text = true; }},
    {{"--format", "", "FORMAT",
      "with --attr or --text: lines (default), tsv (input, line, column, value) or jsonl (input, name, "
      "line, col, and value or text); tsv and jsonl keep a value exactly",
      kSelectFormatNames},
     [](TSelectArgs& a, const std::string& value) {
       const auto* name = std::find(std::begin(kSelectFormatNames), std::end(kSelectFormatNames), value);
       a.Format = static_cast<TSelectFormat>(name - std::begin(kSelectFormatNames));
     }},
    {kPageMaxSizeOption,
     [](TSelectArgs& a, const std::string& value) { a.MaxBytes = ParseMaxSize("select", value); }},
    {kHtml5Option, [](TSelectArgs& a, const std::string&) { a.Parse.Html5 = true; }},
    {kScriptingOption, [](TSelectArgs& a, const std::string&) { a.Parse.Scripting = true; }},
};

// What select writes about one match with --attr or --text: its value, or
// nothing for a match without the attribute.
std::optional<std::u16string> MatchValue(const TSelectArgs& args, const TNodeView& node,
                                         std::u16string_view text) {
  if (args.Text) return CollapseBlanks(HtmlTree::DecodeEntities(text));
  if (const HtmlTree::TAttribute* attribute = node.FindAttribute(*args.Attr))
    return std::u16string(attribute->Value());
  return std::nullopt;
}

// Appends the record of one match to `out`, in `args`' format.
void AppendMatch(std::string& out, const TSelectArgs& args, const std::string& input, const TNodeView& node,
                 std::u16string_view value) {
  switch (args.Format.value_or(TSelectFormat::Lines)) {
    case TSelectFormat::Lines: {
      // Each line break (CR LF, CR or LF) becomes one space: one line per match.
      std::u16string line;
      line.reserve(value.size());
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
        line += value[i] == u'\r' || value[i] == u'\n' ? u' ' : value[i];
      }
      out += Base::Utf16ToUtf8(line);
      out += '\n';
      return;
    }
    case TSelectFormat::Tsv: {
      const HtmlTree::TSourcePosition position = node.Position();
      AppendTsvField(out, input);
      out += '\t' + std::to_string(position.Line) + '\t' + std::to_string(position.Col) + '\t';
      AppendTsvField(out, Base::Utf16ToUtf8(value));
      out += '\n';
      return;
    }
    case TSelectFormat::Jsonl: {
      const HtmlTree::TSourcePosition position = node.Position();
      out += "{\"input\":";
      AppendJsonString(out, Base::Utf8ToUtf16(input));
      out += ",\"name\":";
      AppendJsonString(out, node.Name());
      out += ",\"line\":" + std::to_string(position.Line) + ",\"col\":" + std::to_string(position.Col);
      out += args.Text ? ",\"text\":" : ",\"value\":";
      AppendJsonString(out, value);
      out += "}\n";
      return;
    }
  }
}

// select --attr/--text over the inputs (none: standard input), in order:
// 1. Check the selector once, on an empty page: a wrong one fails the run
//    before any input is read.
// 2. For each input: parse it, select, and write one record per match that
//    has a value, in list order. An input that cannot be read or parsed gets
//    one line on standard error (beginning with its name when there are
//    several) and the others go on; the exit code is then 1.
int RunExtraction(const TSelectArgs& args, const std::u16string& selector, std::vector<std::string> inputs) {
  if (inputs.empty()) inputs.push_back("-");
  if (std::count(inputs.begin(), inputs.end(), "-") > 1)
    throw EUsageError("select: standard input can be read only once");
  HtmlTree::ParseHtmlUtf8("")->Select(selector);
  bool failed = false;
  std::string out;
  for (const std::string& input : inputs) {
    try {
      const Ref<IHtmlElement> document = ParseInput(input, args.MaxBytes, args.Parse);
      const Ref<IHtmlElementList> found = document->Select(selector);
      std::vector<TNodeView> nodes;
      std::unordered_map<TNodeView, TListedNode> listed;
      for (const Ref<IHtmlElement>& item : found) {
        nodes.push_back(HtmlTree::ViewOf(item.Get()));
        if (args.Text) listed.emplace(nodes.back(), TListedNode());
      }
      std::u16string collected;
      if (!listed.empty()) DescribeListed(HtmlTree::ViewOf(document.Get()), listed, collected);
      for (const TNodeView& node : nodes) {
        std::u16string_view text;
        if (args.Text) {
          const TListedNode& info = listed.at(node);
          text = std::u16string_view(collected).substr(info.TextStart, info.TextEnd - info.TextStart);
        }
        if (const std::optional<std::u16string> value = MatchValue(args, node, text))
          AppendMatch(out, args, input, node, *value);
        if (out.size() >= kFlushAt) Flush(out);
      }
      Flush(out);
    } catch (const std::exception& e) {
      failed = true;
      Flush(out);
      std::fflush(stdout);
      std::string line = inputs.size() > 1 ? Quorvane::EscapeName(input) + ": " : std::string();
      line += Quorvane::ShownErrorMessage(e);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
  }
  FinishOutput();
  return failed ? 1 : 0;
}

}  // namespace

// select SELECTOR [options] [FILE...]:
// 1. Read the command line; --attr or --text go to RunExtraction.
// 2. Otherwise parse the one page (its error, if any, is reported first),
//    then run Select with SELECTOR (UTF-8) on the document node.
// 3. For each listed node, in list order, write one line
//    {"n":<pre-order number>,"name":<node name>,"text":<plain text>}.
int RunSelect(const TArgs& args) {
  TSelectArgs read;
  const TReadArgs command = ReadCommandLine<TSelectArgs>(args, "select", kSelectOptions, read);
  if (command.HelpAsked) return PrintHelp(kSelectCommand.Text, OptionInfos<TSelectArgs>(kSelectOptions));
  const std::vector<std::string>& operands = command.Operands;
  if (operands.empty()) throw EUsageError("select: SELECTOR missing");
  if (read.Attr && read.Text) throw EUsageError("select: --attr and --text do not go together");
  CheckParseOptions("select", read.Parse);
  const std::u16string selector = Base::Utf8ToUtf16(operands.front());
  if (read.Attr || read.Text)
    return RunExtraction(read, selector, std::vector<std::string>(operands.begin() + 1, operands.end()));
  if (read.Format) throw EUsageError("select: --format needs --attr or --text");
  if (operands.size() > 2) throw EUsageError("select: a SELECTOR and at most one input (FILE or -)");
  const Ref<IHtmlElement> document =
      ParseInput(operands.size() > 1 ? operands[1] : std::string(), read.MaxBytes, read.Parse);
  const Ref<IHtmlElementList> found = document->Select(selector);

  std::vector<TNodeView> nodes;
  nodes.reserve(static_cast<size_t>(found->GetCount()));
  std::unordered_map<TNodeView, TListedNode> listed;
  for (const Ref<IHtmlElement>& item : found) {
    nodes.push_back(HtmlTree::ViewOf(item.Get()));
    listed.emplace(nodes.back(), TListedNode());
  }
  std::u16string collected;
  if (!nodes.empty()) DescribeListed(HtmlTree::ViewOf(document.Get()), listed, collected);

  std::string out;
  char digits[24];
  for (const TNodeView& node : nodes) {
    const TListedNode& info = listed.at(node);
    out += "{\"n\":";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, info.Number).ptr);
    out += ",\"name\":";
    AppendJsonString(out, node.Name());
    out += ",\"text\":";
    AppendJsonString(out,
                     std::u16string_view(collected).substr(info.TextStart, info.TextEnd - info.TextStart));
    out += "}\n";
    if (out.size() >= kFlushAt) Flush(out);
  }
  Flush(out);
  FinishOutput();
  return 0;
}

// markup [FILE|-]: the document's outer markup and a line feed.
int RunMarkup(const TArgs& args) {
  TPageArgs read;
  const std::optional<std::string> input = ReadPageCommand(args, kMarkupCommand.Text, read);
  if (!input) return 0;
  const Ref<IHtmlElement> document = ParseInput(*input, read.MaxBytes, read.Parse);
  std::u16string markup = document->GetOuterMarkup();
  markup += u'\n';
  WriteUtf8(stdout, markup);
  FinishOutput();
  return 0;
}

// text [FILE|-]: the document's plain text and a line feed.
int RunText(const TArgs& args) {
  TPageArgs read;
  const std::optional<std::string> input = ReadPageCommand(args, kTextCommand.Text, read);
  if (!input) return 0;
  const Ref<IHtmlElement> document = ParseInput(*input, read.MaxBytes, read.Parse);
  std::u16string text = document->GetPlainText();
  text += u'\n';
  WriteUtf8(stdout, text);
  FinishOutput();
  return 0;
}

const TOperandInfo kSelectOperands[] = {
    {"SELECTOR"},
    {"FILE", {}, TArgumentKind::File, true},
};
// The operand of markup and text.
const TOperandInfo kPageOperand[] = {{"FILE", {}, TArgumentKind::File}};

const TCommand kSelectCommand{
    {"select",
     "SELECTOR [--attr NAME | --text] [--format FORMAT] [--max-size SIZE] [--html5 [--scripting]] [FILE...]",
     "the nodes a CSS-style selector finds: as JSON, or one attribute or text per line",
     "Parses the page (FILE, or standard input) and prints the nodes SELECTOR finds (type, #id, .class and "
     "[attribute] selectors, the combinators ' ', '>', '+' and '~', lists joined by ','; an attribute's "
     "value is compared with letter case ignored where 'i' follows it, as in [href$=\".pdf\" i]), one JSON "
     "object per line: the node's pre-order number, its name and its plain text.\n\n"
     "With --attr NAME or --text it prints instead one attribute's value or the plain text of each match, "
     "for any number of FILEs (none: standard input), in input order and within an input in the order the "
     "selector lists them. An input that cannot be read or parsed gets one line on standard error (with "
     "its name when there are several) and the others go on; the exit code is then 1.",
     kSelectOperands},
    RunSelect,
    [] { return OptionInfos<TSelectArgs>(kSelectOptions); }};
const TCommand kMarkupCommand{
    {"markup", "[--max-size SIZE] [--html5 [--scripting]] [FILE|-]", "the document rendered back to markup",
     "Parses the page (FILE, or standard input) and prints the document rendered back to markup.",
     kPageOperand},
    RunMarkup,
    PageOptions};
const TCommand kTextCommand{
    {"text", "[--max-size SIZE] [--html5 [--scripting]] [FILE|-]", "the document's plain text",
     "Parses the page (FILE, or standard input) and prints its plain text.", kPageOperand},
    RunText,
    PageOptions};

}  // namespace QuorvaneCli
