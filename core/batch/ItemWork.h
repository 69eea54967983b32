#pragma once
// One item of a batch link run worked on: a page read (or fetched) and
// parsed, or a web archive's record sorted and parsed, and its links listed
// into an output that the caller makes (the command line's formats); and the
// counts of a web archive's records, for its summary. Names are UTF-8.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BatchInputs.h"
#include "InputError.h"
#include "InputStream.h"
#include "core/links/PageLinks.h"

namespace Quorvane {

// What one page's links become: a new output for each page, offered its
// links in document order.
class IPageOutput {
 public:
  virtual ~IPageOutput() = default;
  // Offers the link `link` read from `value` (of a document still alive);
  // `site` is where a resolved link points (null when links are not resolved).
  virtual void Add(std::u16string_view link, const TLinkValue& value, const TLinkSite* site) = 0;
  // Says, before any link, that the page was read only in part (`reason`:
  // "unterminated" for a lenient parse that ended the text early), for an
  // output whose rows carry it; nothing by default.
  virtual void MarkTruncated(std::string_view /*reason*/) {}
  // The page's whole output.
  virtual std::string Take() = 0;
};

// Makes the output of the page named `name` (a web archive's page: its target
// address); `entry` is the page's record, null for a page that is none, and
// `archive` the record's archive as given (empty for a page that is none).
// All outlive the output.
using TPageOutputMaker = std::function<std::unique_ptr<IPageOutput>(
    std::string_view name, const TArchiveEntry* entry, std::string_view archive)>;

// How every item of the run is worked on.
struct TItemWorkOptions {
  TLoadOptions Load;
  TPageLinkOptions Links;
  std::optional<std::string> Base;  // --base: the address of a page whose list line names none
};

// What one item gave.
struct TItemResult {
  TBatchItem Item;                           // the item, its archive record let go
  std::string Out;                           // its links in the output's format
  std::optional<TInputErrorKind> ErrorKind;  // it failed or was passed over: why
  std::string Message;                       // and the message (ErrorMessage, ErrorLine.h)
  std::string ShownMessage;                  // the message as standard error shows it (ShownErrorMessage)
  std::string Skipped;                       // a web archive's record that is no page: the page check's name
  std::size_t Unresolvable = 0;
  std::uint64_t Bytes = 0;            // bytes read
  std::vector<std::string> Warnings;  // what the user should be told (a charset that is only a guess)
};

// The address a page's links are joined to or resolved against: its list
// line's base, else `base` (--base), else a fetched page's address (the
// window's rules join to the address as given, resolution takes the address
// after redirects) without its user name and password, which no link
// repeats, else a web archive page's target address, else for resolution a
// file's own file: address (FileUrl.h).
TPageAddress PageAddress(const std::optional<std::string>& base, const TBatchItem& item,
                         const std::optional<std::string>& fetchedFrom);

// Works on one item: reads, parses and lists a page or a web archive's
// record (with an output from `makeOutput`); a status item only carries its
// message on. What fails is caught: its kind and message go to the result,
// and its output is empty. Any thread may call it, one call per item.
TItemResult WorkOn(const TItemWorkOptions& options, const TPageOutputMaker& makeOutput, TBatchItem&& item);

// Works on a page whose bytes the caller hands over (a program that holds
// pages in memory, the Python module): read as `input` (a page of no file:
// its name for the output, its list base if any) would be once its bytes
// were read, so joined to its base or `options.Base` only, as a page read
// from standard input is. Fails and lists as WorkOn does.
TItemResult WorkOnBytes(const TItemWorkOptions& options, const TPageOutputMaker& makeOutput, TLinkInput input,
                        std::string&& bytes);

// The counts of one web archive's records, for its summary.
struct TArchiveCounts {
  std::size_t Records = 0;
  std::size_t Pages = 0;
  std::size_t Malformed = 0;
  std::size_t Failed = 0;
  std::map<std::string, std::size_t> Skipped;  // by the page check's name

  // Counts `result`, the result of one of the archive's records.
  void Count(const TItemResult& result);
};

}  // namespace Quorvane
