/*
 * Turns the name of an input into a parsed page. LoadInput gets the bytes, either by a fetch whose
 * address and status are checked or by reading a file or standard input. Bytes read locally pass
 * through LoadBytes, which refuses those whose first bytes show another format; a fetched body
 * goes straight to ParsePage. ParsePage picks the charset label and hands the bytes to the parser.
 * The functions that judge a name look at its text alone and open nothing. Calls share no changing
 * state, only constant tables.
 */
#include "BatchInputs.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "InputError.h"
#include "InputFile.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "core/fetch/FetchError.h"
#include "core/fetch/FetchRules.h"
#include "core/fetch/PageFetch.h"
#include "core/platform/FileRead.h"
#include "core/text/Charset.h"
#include "core/text/SniffedPage.h"

namespace Quorvane {

namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the gzip stream `bytes` unpacks to text beginning with `start`
// (only as much is unpacked as that takes).
bool GzipStartsWith(std::string_view bytes, std::string_view start) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of a zlib
  // one. A failed set-up counts as no match, and then there is no stream to end.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
  // Exactly as long as `start`, so inflating stops as soon as there is enough to compare: 5 bytes
  // for "WARC/".
  std::string out(start.size(), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  // At most 64 KiB are offered, which also keeps the size within zlib's uInt. A stream that yields
  // too little from that much counts as no match.
  stream.avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), 1 << 16));
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // Any result but Z_OK ends the loop: Z_STREAM_END for a stream shorter than `start`, Z_BUF_ERROR
  // once the input is used up. So cut or damaged data cannot make it spin.
  int rc = Z_OK;
  while (stream.avail_out > 0 && rc == Z_OK) rc = inflate(&stream, Z_NO_FLUSH);
  const bool whole = stream.avail_out == 0;
  inflateEnd(&stream);
  return whole && out == start;
}

// `ending` must be in lower case already, since only the tail of `name` is folded. The size test
// comes first because the subtraction after it would wrap for a shorter name.
bool EndsWithLowerAscii(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         Base::LowerCaseAscii(name.substr(name.size() - ending.size())) == ending;
}

// Parses `bytes` decoded by the charset `label` (the fast way for UTF-8).
HtmlTree::Ref<HtmlTree::IHtmlElement> ParseAs(std::string_view bytes, const std::optional<std::string>& label,
                                              const HtmlTree::TParseOptions& parse) {
  if (IsUtf8Label(label)) return HtmlTree::ParseHtmlUtf8(bytes, parse);
  return HtmlTree::ParseHtml(DecodeBody(bytes, label), parse);
}

// The same for the bytes of `held` from `start` on, which the document may keep.
HtmlTree::Ref<HtmlTree::IHtmlElement> ParseOwnedAs(std::string&& held, std::size_t start,
                                                   const std::optional<std::string>& label,
                                                   const HtmlTree::TParseOptions& parse) {
  if (IsUtf8Label(label)) return HtmlTree::ParseOwnedHtmlUtf8(std::move(held), start, parse);
  // `held` is only viewed here, not moved from, so it still holds the bytes while they are decoded
  // into a text of their own.
  return HtmlTree::ParseHtml(DecodeBody(std::string_view(held).substr(start), label), parse);
}

// The name of a scheme-less name's first part when it looks like a host
// ("example.com", "www.x.de:8080/a"): letters, digits, '-' and '.', with a
// dot, its last label two letters or more and no file ending a page list
// would have.
bool LooksLikeHost(std::string_view name) {
  const std::string_view host = name.substr(0, name.find_first_of("/:?#"));
  const size_t dot = host.rfind('.');
  // A last dot at position 0 means there is nothing before it, as in ".profile".
  if (dot == std::string_view::npos || dot == 0) return false;
  for (char c : host)
    if (!IsAsciiAlpha(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
  const std::string label = Base::LowerCaseAscii(host.substr(dot + 1));
  if (label.size() < 2) return false;
  for (char c : label)
    if (!IsAsciiAlpha(c)) return false;
  static const char* const kFileEndings[] = {"html", "htm",   "xhtml", "txt", "gz", "warc", "xml",
                                             "json", "jsonl", "tsv",   "csv", "md", "list"};
  for (const char* ending : kFileEndings)
    if (label == ending) return host.starts_with("www.");
  return true;
}

}  // namespace

bool IsPageFileName(std::string_view name) {
  return EndsWithLowerAscii(name, ".html") || EndsWithLowerAscii(name, ".htm") ||
         EndsWithLowerAscii(name, ".xhtml");
}

bool IsArchiveName(std::string_view name) {
  return EndsWithLowerAscii(name, ".warc") || EndsWithLowerAscii(name, ".warc.gz") ||
         EndsWithLowerAscii(name, ".warc.zst");
}

bool IsFolderInputName(std::string_view name, TInputFormat format) {
  switch (format) {
    case TInputFormat::Warc:
      return IsArchiveName(name);
    case TInputFormat::Html:
      return IsPageFileName(name);
    case TInputFormat::Auto:
      break;
  }
  return IsArchiveName(name) || IsPageFileName(name);
}

bool IsAddressName(std::string_view name) {
  return name.starts_with("http://") || name.starts_with("https://");
}

std::optional<std::string> AddressHint(std::string_view name) {
  const size_t schemeEnd = name.find("://");
  // With nothing before "://" the name falls through to LooksLikeHost, which cuts it at the colon,
  // finds an empty host and gives no hint.
  if (schemeEnd != std::string_view::npos && schemeEnd > 0) {
    const std::string scheme = Base::LowerCaseAscii(name.substr(0, schemeEnd));
    if (scheme == "http" || scheme == "https")
      return "an address needs http:// or https:// in lower case (" + scheme +
             std::string(name.substr(schemeEnd)) + ")";
    return "only http:// and https:// addresses are fetched";
  }
  if (LooksLikeHost(name)) return "an address needs http:// or https:// (http://" + std::string(name) + ")";
  return std::nullopt;
}

std::optional<std::string> NotHtmlReason(std::string_view bytes) {
  struct TMagic {
    std::string_view Start;
    const char* What;
  };
  // Two literals are split because a hex escape takes in every hex digit after it: "\x7F" followed
  // directly by "ELF" would swallow the E. Each Start is built from a C string and so ends at its
  // first zero byte; a signature containing one would need an explicit length.
  static const TMagic kMagics[] = {
      {"WARC/", "a web archive without the .warc ending (--input-format warc reads it)"},
      {"\x1F\x8B", "gzip data"},
      {"\x89PNG\r\n\x1A\n", "a PNG image"},
      {"\xFF\xD8\xFF", "a JPEG image"},
      {"GIF87a", "a GIF image"},
      {"GIF89a", "a GIF image"},
      {"%PDF-", "a PDF document"},
      {"PK\x03\x04", "a ZIP file"},
      {"BZh", "bzip2 data"},
      {"\xFD"
       "7zXZ",
       "xz data"},
      {"\x28\xB5\x2F\xFD", "zstd data"},
      {"\x7F"
       "ELF",
       "a program"},
  };
  for (const TMagic& magic : kMagics)
    if (bytes.starts_with(magic.Start)) {
      // A gzip stream: a web archive when its first member starts as one.
      if (magic.Start == "\x1F\x8B" && GzipStartsWith(bytes, "WARC/"))
        return "a web archive without the .warc.gz ending (--input-format warc reads it)";
      return magic.What;
    }
  return std::nullopt;
}

HtmlTree::Ref<HtmlTree::IHtmlElement> ParsePage(std::string_view bytes, const TCharsetChoice& charset,
                                                const std::optional<std::string>& declared,
                                                const HtmlTree::TParseOptions& parse,
                                                std::vector<std::string>* warnings) {
  // Named ignores `declared` altogether, Sniffed passes it on as one input to the guess, and
  // Default decodes by it alone.
  switch (charset.Mode) {
    case TCharsetChoice::Named:
      return ParseAs(bytes, charset.Name, parse);
    case TCharsetChoice::Sniffed: {
      TSniffedPage sniffed = ParseSniffedPage(bytes, declared, parse);
      if (!sniffed.Warning.empty() && warnings) warnings->push_back(std::move(sniffed.Warning));
      // A member of a local is not moved from implicitly on return, hence the explicit move.
      return std::move(sniffed.Document);
    }
    case TCharsetChoice::Default:
      break;
  }
  return ParseAs(bytes, declared, parse);
}

HtmlTree::Ref<HtmlTree::IHtmlElement> ParsePage(std::string&& held, std::size_t start,
                                                const TCharsetChoice& charset,
                                                const std::optional<std::string>& declared,
                                                const HtmlTree::TParseOptions& parse,
                                                std::vector<std::string>* warnings) {
  // substr throws for a start past the end; clamped, such a start means an empty page.
  start = std::min(start, held.size());
  switch (charset.Mode) {
    case TCharsetChoice::Named:
      return ParseOwnedAs(std::move(held), start, charset.Name, parse);
    case TCharsetChoice::Sniffed:  // may parse the bytes twice
      // Passing a view selects the other overload, so `held` is lent, not given away, and its
      // bytes are there for a second parse.
      return ParsePage(std::string_view(held).substr(start), charset, declared, parse, warnings);
    case TCharsetChoice::Default:
      break;
  }
  return ParseOwnedAs(std::move(held), start, declared, parse);
}

TInputPage LoadBytes(std::string&& bytes, const TLoadOptions& options) {
  // The check has to come before the move below, as does taking the size: a moved-from string no
  // longer reliably holds either.
  if (std::optional<std::string> reason = NotHtmlReason(bytes))
    throw EInputError(TInputErrorKind::NotHtml, "not HTML but " + *reason + ": passed over");
  TInputPage page;
  page.Bytes = bytes.size();
  // Local bytes come with no Content-Type, so nothing is declared.
  page.Document =
      ParsePage(std::move(bytes), 0, options.Charset, std::nullopt, options.Parse, &page.Warnings);
  return page;
}

TInputPage LoadInput(const TLinkInput& input, const TLoadOptions& options) {
  TInputPage page;
  if (input.Kind == TInputKind::Address) {
    const std::u16string address = Base::Utf8ToUtf16(input.Name);
    // Refusal is settled before any connection is made.
    if (std::optional<std::u16string> refusal = AddressRefusal(address))
      throw EInputError(TInputErrorKind::Address, Base::Utf16ToUtf8(*refusal));
    // A copy, since `options` is const and shared between inputs; one limit then holds for fetched
    // and local bytes alike.
    TFetchOptions fetch = options.Fetch;
    fetch.MaxBodyBytes = options.MaxBytes;
    TFetchedBody body = FetchBody(address, fetch);
    // A batch lists pages, not error pages: a status outside 2xx fails the input.
    if (!body.Succeeded())
      throw EInputError(TInputErrorKind::HttpStatus, "HTTP status " + std::to_string(body.Status));
    page.Bytes = body.Bytes.size();
    page.FetchedFrom = std::move(body.FinalAddress);
    // Only body.Bytes is given away here; body.Charset is a separate member and stays valid during
    // the call.
    page.Document =
        ParsePage(std::move(body.Bytes), 0, options.Charset, body.Charset, options.Parse, &page.Warnings);
    return page;
  }
  return LoadBytes(ReadInputBytes(input.Name, input.Kind == TInputKind::StandardInput,
                                  {options.MaxBytes, options.PipeWaitMs}),
                   options);
}

}  // namespace Quorvane
