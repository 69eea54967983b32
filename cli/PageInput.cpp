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
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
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
  if (value == 0 || value > (std::numeric_limits<std::size_t>::max() >> 31)) throw wrong();
  return static_cast<std::size_t>(value) << shift;
}

const TOptionInfo kPageMaxSizeOption{
    "--max-size", "", "SIZE",
    "the largest input read (default 256M; K, M or G), as links reads each page: a character device is "
    "not read, and a named pipe must give its first byte within 10 s"};

std::vector<TOptionInfo> PageOptions() { return {kPageMaxSizeOption}; }

std::optional<std::string> ReadPageCommand(const TArgs& args, const TCommandText& command, TPageArgs& read) {
  const std::vector<TOptionInfo> options = PageOptions();
  const TReadArgs line = ReadCommandLine(args, command.Name, options, [&](size_t, const std::string& value) {
    read.MaxBytes = ParseMaxSize(command.Name, value);
  });
  if (line.HelpAsked) {
    PrintHelp(command, options);
    return std::nullopt;
  }
  if (line.Operands.size() > 1)
    throw EUsageError(std::string(command.Name) + ": at most one input (FILE or -)");
  return line.Operands.empty() ? std::string() : line.Operands.front();
}

std::string ReadPage(const std::string& path, std::size_t maxBytes) {
  Quorvane::TReadBounds bounds;
  bounds.MaxBytes = maxBytes;
  return Quorvane::ReadPageInput(path, bounds);
}

}  // namespace QuorvaneCli
