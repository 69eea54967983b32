#pragma once
// The inputs of a batch link run (quorvane-cli links): what the names on the
// command line stand for, and each input's page, read (or fetched), decoded
// and parsed. Names and texts are UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fetch/PageFetch.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

enum class TInputKind {
  File,           // a file, read when its turn comes
  StandardInput,  // "-"
  Address,        // begins with "http://" or "https://": fetched as the window fetches
  Failed,         // a folder that could not be walked; Error says why
};

struct TLinkInput {
  std::string Name;  // as given, or the path of a file found in a folder
  TInputKind Kind;
  std::string Error;  // for Failed: the message
};

// Appends the inputs `name` stands for to `inputs`:
//   - "-": standard input;
//   - a name beginning with "http://" or "https://" (letter case as written): an address;
//   - a folder: every file below it, at any depth, whose name ends in
//     ".html", ".htm" or ".xhtml" (letter case ignored), ordered by path
//     (bytes compared) so runs are repeatable; a folder that cannot be
//     walked is one Failed input;
//   - anything else: a file (a missing one fails when it is read).
void AddInputs(std::string_view name, std::vector<TLinkInput>& inputs);

// The names of a list of inputs (`--inputs-from`): one per line, LF or CR LF
// ending them; empty lines are passed over.
std::vector<std::string> InputNames(std::string_view list);

// How an input's bytes become text.
struct TCharsetChoice {
  enum TMode {
    Default,  // files: UTF-8; fetched pages: their Content-Type's charset (as the window)
    Named,    // every input by Name (DecodeBody's labels)
    Sniffed,  // ParseSniffedPage (SniffedPage.h); for a fetched page its Content-Type's charset counts first
  } Mode = Default;
  std::string Name;
};

// One input's parsed page.
struct TInputPage {
  HtmlTree::Ref<HtmlTree::IHtmlElement> Document;
  std::size_t Bytes = 0;                   // the size of the input as read
  std::optional<std::string> FetchedFrom;  // for an address: the address after redirects
  std::vector<std::string> Warnings;       // what the user should be told (a charset that is only a guess)
};

// Reads `input` (a file, standard input, or a fetch with the window's
// address check, browser identity and redirect limit), decodes it as
// `charset` says and parses it. Raises std::runtime_error (ReadAllBytes), the address check's message,
// EFetchError, ECharsetError or HtmlTree::Exception. Any thread may call it, one call per input (standard
// input is read once).
TInputPage LoadInput(const TLinkInput& input, const TCharsetChoice& charset, const TFetchOptions& fetch = {});

}  // namespace Quorvane
