/*
 * Turns the command line of a page-reading command into an input path and parse settings, then
 * reads that input within a byte limit. ReadPageCommand comes first: it fills a TPageArgs,
 * converting the size with ParseMaxSize, and runs CheckParseOptions once the whole line is read.
 * The caller then passes the returned path and the limit to ReadPage. Wrong usage leaves as
 * EUsageError, before any input is opened.
 */
#include "PageInput.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Commands.h"
#include "core/batch/InputFile.h"

namespace QuorvaneCli {

std::size_t ParseMaxSize(std::string_view command, const std::string& text) {
  const auto wrong = [&] {
    return EUsageError(std::string(command) +
                       ": --max-size needs a size such as 256M (bytes, or K, M or G of them), not '" + text +
                       "'");
  };
  // With no suffix the search gives npos, so min makes digits the whole length.
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  // Rejects empty text, a sign or blank in front, and more than one character after the digits.
  // Twelve digits at most keep stoull from overflowing.
  if (digits == 0 || digits > 12 || text.size() > digits + 1) throw wrong();
  int shift = 0;
  if (digits < text.size()) {
    switch (text[digits]) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        throw wrong();
    }
  }
  const unsigned long long value = std::stoull(text.substr(0, digits));
  // The shift is at most 30, so a value within this bound loses no high bits. The bound holds for
  // plain byte counts too. "256M" passes as 256 and becomes 256 << 20 = 268435456.
  if (value == 0 || value > (std::numeric_limits<std::size_t>::max() >> 31)) throw wrong();
  return static_cast<std::size_t>(value) << shift;
}

const TOptionInfo kPageMaxSizeOption{
    "--max-size", "", "SIZE",
    "the largest input read (default 256M; K, M or G), as links reads each page: a character device is "
    "not read, and a named pipe must give its first byte within 10 s"};

const TOptionInfo kHtml5Option{
    "--html5", "", "",
    "parse by the HTML standard, as browsers build the tree: a <p> closed by a <div>, tables given their "
    "<tbody>, SVG and MathML, template contents, every character reference and U+0000 read as a browser "
    "reads it; nodes then have no line and column, and markup is the standard's serialisation"};
const TOptionInfo kScriptingOption{
    "--scripting", "", "",
    "with --html5, parse as a browser that runs scripts: a <noscript>'s content is text"};

void CheckParseOptions(std::string_view command, const HtmlTree::TParseOptions& options) {
  if (options.Scripting && !options.Html5)
    throw EUsageError(std::string(command) + ": --scripting needs --html5");
}

// ReadPageCommand's switch relies on this order and on these options standing first in a longer
// list.
std::vector<TOptionInfo> PageOptions() { return {kPageMaxSizeOption, kHtml5Option, kScriptingOption}; }

// The number of PageOptions.
constexpr size_t kPageOptionCount = 3;

std::optional<std::string> ReadPageCommand(const TArgs& args, const TCommandText& command, TPageArgs& read,
                                           const std::vector<TOptionInfo>& options,
                                           const std::function<void(size_t, const std::string&)>& other) {
  const TReadArgs line =
      ReadCommandLine(args, command.Name, options, [&](size_t index, const std::string& value) {
        switch (index) {
          case 0:
            read.MaxBytes = ParseMaxSize(command.Name, value);
            return;
          case 1:
            read.Parse.Html5 = true;
            return;
          case 2:
            read.Parse.Scripting = true;
            return;
          default:
            // Index 3 reaches the caller as 0. A caller that passes more options must also pass
            // other, since calling an empty std::function throws.
            other(index - kPageOptionCount, value);
        }
      });
  // Help comes before the checks below, so it is printed even beside a lone --scripting or a
  // second input.
  if (line.HelpAsked) {
    PrintHelp(command, options);
    return std::nullopt;
  }
  CheckParseOptions(command.Name, read.Parse);
  if (line.Operands.size() > 1)
    throw EUsageError(std::string(command.Name) + ": at most one input (FILE or -)");
  // An empty string means standard input and is distinct from nullopt, which tells the caller to
  // stop.
  return line.Operands.empty() ? std::string() : line.Operands.front();
}

std::string ReadPage(const std::string& path, std::size_t maxBytes) {
  Quorvane::TReadBounds bounds;
  bounds.MaxBytes = maxBytes;
  return Quorvane::ReadPageInput(path, bounds);
}

}  // namespace QuorvaneCli
