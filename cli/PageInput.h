#pragma once
// What the commands that read pages share: --max-size SIZE, the bound of
// every input; and for the commands that parse one page (dump, select,
// markup, text) its command line and its read, by the rules links reads
// each page by.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "htmlparser/HtmlParse.h"

namespace QuorvaneCli {

// The largest input a command reads unless --max-size says otherwise.
inline constexpr std::size_t kDefaultMaxSize = std::size_t{256} << 20;

// Reads the SIZE of --max-size: "256M", "1G", "4096" (bytes, or K, M or G of
// them, 1024 each; from 1 byte). Raises EUsageError naming `command` for any
// other value.
std::size_t ParseMaxSize(std::string_view command, const std::string& text);

// The command line of a command that parses one page.
struct TPageArgs {
  std::size_t MaxBytes = kDefaultMaxSize;  // --max-size
  HtmlTree::TParseOptions Parse;           // --html5, --scripting
};

// What the help says of --max-size for a command that reads one page, and
// of --html5 and --scripting for every command that parses pages.
extern const TOptionInfo kPageMaxSizeOption;
extern const TOptionInfo kHtml5Option;
extern const TOptionInfo kScriptingOption;

// Raises EUsageError naming `command` for --scripting without --html5.
void CheckParseOptions(std::string_view command, const HtmlTree::TParseOptions& options);

// The options of dump, markup and text, for their help and man page.
std::vector<TOptionInfo> PageOptions();

// Reads the command line of dump, markup or text into `read`: its one input
// (FILE, or "-" or empty for standard input), or nothing when help was asked
// for (and printed). Options after PageOptions' in `options` go to
// `other(index among them, value)`. Raises EUsageError for a second input.
std::optional<std::string> ReadPageCommand(const TArgs& args, const TCommandText& command, TPageArgs& read,
                                           const std::vector<TOptionInfo>& options = PageOptions(),
                                           const std::function<void(size_t, const std::string&)>& other = {});

// The bytes of the page `path` (empty or "-": standard input), read as links
// reads a page (ReadPageInput, core/batch/InputFile.h): at most `maxBytes`, a
// device refused, a named pipe that must begin within 10 s. Raises
// EInputError with links' messages, names escaped.
std::string ReadPage(const std::string& path, std::size_t maxBytes);

}  // namespace QuorvaneCli
