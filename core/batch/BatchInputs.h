#pragma once
// The inputs of a batch link run (quorvane-cli links): what a name stands
// for, and each input's page, read (or fetched) within a size bound, decoded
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
};

// One page to read.
struct TLinkInput {
  std::string Name;  // as given, or the path of a file found in a folder
  TInputKind Kind = TInputKind::File;
  std::optional<std::string> Base;  // the base its list line gave (NAME<TAB>ADDRESS), else nothing
};

// How the inputs are read as pages or as web archives.
enum class TInputFormat {
  Auto,  // by the name: one ending in .warc, .warc.gz or .warc.zst (letter case ignored) is a web archive
  Html,  // every input is a page
  Warc,  // every input is a web archive (standard input too)
};

// Whether `name` is a page file a folder gives: it ends in ".html", ".htm"
// or ".xhtml" (letter case ignored).
bool IsPageFileName(std::string_view name);

// Whether `name` ends in ".warc", ".warc.gz" or ".warc.zst" (letter case ignored).
bool IsArchiveName(std::string_view name);

// Whether a folder's file named `name` is one of its inputs when inputs are
// read as `format` says: a page file, a web archive, or either (Auto).
bool IsFolderInputName(std::string_view name, TInputFormat format);

// Whether `name` begins with "http://" or "https://" (as written).
bool IsAddressName(std::string_view name);

// The hint for a name that is no file: when it looks like an address (a
// scheme other than http or https, a scheme in capitals, or a host name such
// as "example.com" or "www.x.de/a"), what an address needs; else nothing.
std::optional<std::string> AddressHint(std::string_view name);

// How an input's bytes become text.
struct TCharsetChoice {
  enum TMode {
    Default,  // files: UTF-8; fetched pages: their Content-Type's charset (as the window)
    Named,    // every input by Name (DecodeBody's labels)
    Sniffed,  // ParseSniffedPage (SniffedPage.h); for a fetched page its Content-Type's charset counts first
  } Mode = Default;
  std::string Name;
};

// How LoadInput reads, decodes and parses.
struct TLoadOptions {
  TCharsetChoice Charset;
  // The most bytes an input may have, read or fetched (a web archive's
  // record too): a larger one fails with EInputError(TooLarge).
  std::size_t MaxBytes = kMaxBodyBytes;
  // For a named pipe: how long its first byte may take (TReadBounds, FileRead.h).
  int PipeWaitMs = 10000;
  TFetchOptions Fetch;  // its MaxBodyBytes is replaced by MaxBytes
  // How every page is parsed (Lenient: --lenient), web archives' pages too.
  HtmlTree::TParseOptions Parse;
};

// One input's parsed page.
struct TInputPage {
  HtmlTree::Ref<HtmlTree::IHtmlElement> Document;
  std::size_t Bytes = 0;                   // the size of the input as read
  std::optional<std::string> FetchedFrom;  // for an address: the address after redirects
  std::vector<std::string> Warnings;       // what the user should be told (a charset that is only a guess)
};

// Why `bytes` are evidently no page, or nothing: they begin as a gzip
// stream, a web archive, an image, a PDF or ZIP file does.
std::optional<std::string> NotHtmlReason(std::string_view bytes);

// Parses `bytes` decoded as `charset` says, as `parse` says; `declared` is
// the charset the bytes came with (a Content-Type header's), if any. What the
// user should be told (a charset that is only a guess) goes to `warnings`
// when given.
HtmlTree::Ref<HtmlTree::IHtmlElement> ParsePage(std::string_view bytes, const TCharsetChoice& charset,
                                                const std::optional<std::string>& declared,
                                                const HtmlTree::TParseOptions& parse = {},
                                                std::vector<std::string>* warnings = nullptr);
// The same for the bytes of `held` from `start` on, which the document may
// keep: a UTF-8 page is parsed in place, without a copy.
HtmlTree::Ref<HtmlTree::IHtmlElement> ParsePage(std::string&& held, std::size_t start,
                                                const TCharsetChoice& charset,
                                                const std::optional<std::string>& declared,
                                                const HtmlTree::TParseOptions& parse = {},
                                                std::vector<std::string>* warnings = nullptr);

// Parses the bytes of an input already read, handed over (`options` as for
// LoadInput; the size bound was the reader's). Raises EInputError(NotHtml)
// for bytes that are evidently no page, and what ParsePage raises.
TInputPage LoadBytes(std::string&& bytes, const TLoadOptions& options);

// Reads `input` (a file, standard input, or a fetch with the window's
// address check, browser identity and redirect limit) within the size bound,
// decodes it and parses it. Raises EInputError (InputError.h): Address for a
// refused address, HttpStatus for a fetched status outside 2xx, TooLarge,
// NotHtml for bytes that are evidently no page, Read for a file that cannot
// be read; and EFetchError, ECharsetError, HtmlTree::Exception. Any thread
// may call it, one call per input (standard input is read once).
TInputPage LoadInput(const TLinkInput& input, const TLoadOptions& options);

}  // namespace Quorvane
