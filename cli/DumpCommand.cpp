// quorvane-cli dump [FILE|-]: every node of the parsed document, one JSON
// object per line, in pre-order from the "#DOCUMENT" node.

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "CliIo.h"
#include "Commands.h"
#include "HtmlTree.h"

namespace QuorvaneCli {

namespace {

using HtmlTree::THtmlElement;

void AppendNumber(std::string& out, int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// {"d":..,"name":..,"line":..,"col":..,"closed":..,"end":..,"content":..,"source":..,"attrs":[[k,v],..]}
void AppendNode(std::string& out, const THtmlElement& node, int32_t depth) {
  out += "{\"d\":";
  AppendNumber(out, depth);
  out += ",\"name\":";
  AppendJsonString(out, node.FTagName.View());
  out += ",\"line\":";
  AppendNumber(out, node.FSourceLine);
  out += ",\"col\":";
  AppendNumber(out, node.FSourceCol);
  out += node.FClosed ? ",\"closed\":true" : ",\"closed\":false";
  out += node.FCloseTag ? ",\"end\":true" : ",\"end\":false";
  out += ",\"content\":";
  AppendJsonString(out, node.FContent.View());
  out += ",\"source\":";
  AppendJsonString(out, node.FOrignal.View());
  out += ",\"attrs\":[";
  bool first = true;
  for (const auto& entry : node.FAttributes.Entries()) {
    if (!first) out += ',';
    first = false;
    out += '[';
    AppendJsonString(out, entry.Key.View());
    out += ',';
    AppendJsonString(out, entry.Value.View());
    out += ']';
  }
  out += "]}\n";
}

}  // namespace

int RunDump(const TArgs& args) {
  if (args.size() > 1) throw EUsageError("dump takes at most one input");
  const std::u16string source = ReadInputText(args.empty() ? std::string() : args[0]);
  // The whole parse ends before anything is written, so a parse error leaves
  // standard output empty.
  const HtmlTree::Ref<HtmlTree::IHtmlElement> document = HtmlTree::ParseHtml(source);

  std::string out;
  out.reserve(kFlushAt + 4096);
  // Pre-order walk with an explicit stack of (node, depth); children are
  // pushed last to first so that they come out in list order.
  std::vector<std::pair<const THtmlElement*, int32_t>> pending;
  pending.emplace_back(THtmlElement::From(document.Get()), 0);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    AppendNode(out, *node, depth);
    if (out.size() >= kFlushAt) Flush(out);
    for (auto it = node->FChildren.rbegin(); it != node->FChildren.rend(); ++it)
      pending.emplace_back(it->Get(), depth + 1);
  }
  Flush(out);
  FinishOutput();
  return 0;
}

const TCommandRegistration kDumpCommand({"dump", "dump [FILE|-]", RunDump});

}  // namespace QuorvaneCli
