// quorvane-cli dump [FILE|-]: every node of the parsed document, one JSON
// object per line, in pre-order from the "#DOCUMENT" node.

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "PageInput.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

namespace {

using HtmlTree::TNodeView;

void AppendNumber(std::string& out, int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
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

}  // namespace

int RunDump(const TArgs& args) {
  TPageArgs read;
  const std::optional<std::string> input = ReadPageCommand(args, kDumpCommand.Text, read);
  if (!input) return 0;
  // The whole parse ends before anything is written, so a parse error leaves
  // standard output empty.
  const HtmlTree::Ref<HtmlTree::IHtmlElement> document =
      HtmlTree::ParseHtmlUtf8(ReadPage(*input, read.MaxBytes));

  // Every node in pre-order, with its depth.
  struct TDumper final : HtmlTree::TNodeVisitor {
    std::string Out;
    bool Enter(const TNodeView& node, uint32_t depth) override {
      AppendNode(Out, node, depth);
      if (Out.size() >= kFlushAt) Flush(Out);
      return true;
    }
    void Leave(const TNodeView&, uint32_t) override {}
  } dumper;
  dumper.Out.reserve(kFlushAt + 4096);
  HtmlTree::WalkTree(HtmlTree::ViewOf(document.Get()), dumper);
  Flush(dumper.Out);
  FinishOutput();
  return 0;
}

const TOperandInfo kDumpOperand[] = {{"FILE", {}, TArgumentKind::File}};

const TCommand kDumpCommand{
    {"dump", "[--max-size SIZE] [FILE|-]", "every node of the parsed tree as one JSON object per line",
     "Prints every node of the page's parsed tree (FILE, or standard input), one JSON object per line in "
     "pre-order: depth, name, line, column, flags, own text, source text and attributes.",
     kDumpOperand},
    RunDump,
    PageOptions};

}  // namespace QuorvaneCli
