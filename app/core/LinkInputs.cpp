/*
 * Turns names into pages parsed for their links. AddInputs sorts a name into standard input, a web
 * address, a file, or a folder that it expands into its page files; InputNames splits a text into
 * such names, one per line. LoadInput later takes one input at a time, gets its bytes and parses
 * them under the chosen charset. An unreadable folder becomes an input of its own, whose error is
 * raised only when it is loaded.
 */
#include "LinkInputs.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "Charset.h"
#include "CharsetSniff.h"
#include "FetchError.h"
#include "FetchRules.h"
#include "Platform.h"

namespace Quorvane {

namespace {

namespace fs = std::filesystem;

bool IsAddress(std::string_view name) { return name.starts_with("http://") || name.starts_with("https://"); }

// Letter case is ignored, so "INDEX.HTM" counts. A file called just ".html" does not, as its path
// has no extension.
bool IsPageFile(const fs::path& path) {
  const std::u8string text = path.extension().u8string();
  std::string extension(text.begin(), text.end());
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".html" || extension == ".htm" || extension == ".xhtml";
}

std::string Utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathOf(std::string_view name) {
  // The char8_t text makes the path read the name as UTF-8, whatever the system's narrow encoding.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

// Every page file below `folder`, ordered by path; raises fs::filesystem_error.
std::vector<std::string> PageFilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && IsPageFile(entry.path())) files.push_back(Utf8Path(entry.path()));
  }
  // Directory iteration has no set order; sorting by bytes makes it repeatable, with "a.html"
  // before "a/b.html".
  std::sort(files.begin(), files.end());
  return files;
}

// Parses `bytes` decoded by the charset `label` (the fast way for UTF-8).
HtmlTree::Ref<HtmlTree::IHtmlElement> ParseAs(std::string_view bytes, const std::optional<std::string>& label) {
  std::string lower = label.value_or("utf-8");
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Only this spelling takes the direct way; another label, even "utf8", goes through DecodeBody.
  if (lower == "utf-8") return HtmlTree::ParseHtmlUtf8(bytes);
  return HtmlTree::ParseHtml(DecodeBody(bytes, label));
}

HtmlTree::Ref<HtmlTree::IHtmlElement> Parse(std::string_view bytes, const TCharsetChoice& charset,
                                            const std::optional<std::string>& declared) {
  switch (charset.Mode) {
    case TCharsetChoice::Named:
      return ParseAs(bytes, charset.Name);
    case TCharsetChoice::Sniffed: {
      const TSniffedCharset sniffed = SniffCharset(bytes, declared);
      // The byte order mark is cut off first, so it does not reach the parser as text.
      return ParseAs(bytes.substr(sniffed.BomSize), sniffed.Label);
    }
    case TCharsetChoice::Default:
      break;
  }
  return ParseAs(bytes, declared);
}

}  // namespace

void AddInputs(std::string_view name, std::vector<TLinkInput>& inputs) {
  if (name == "-") {
    inputs.push_back({std::string(name), TInputKind::StandardInput, {}});
    return;
  }
  if (IsAddress(name)) {
    inputs.push_back({std::string(name), TInputKind::Address, {}});
    return;
  }
  std::error_code error;
  const fs::path path = PathOf(name);
  // With the error code, a missing path answers false instead of raising, and so is added as a
  // file.
  if (!fs::is_directory(path, error)) {
    inputs.push_back({std::string(name), TInputKind::File, {}});
    return;
  }
  try {
    // The whole list is built before the first input is added, so a folder that fails midway
    // leaves just the Failed entry.
    for (std::string& file : PageFilesBelow(path)) inputs.push_back({std::move(file), TInputKind::File, {}});
  } catch (const fs::filesystem_error& e) {
    const std::string where = e.path1().empty() ? std::string(name) : Utf8Path(e.path1());
    inputs.push_back({std::string(name), TInputKind::Failed, "cannot read the folder " + where + ": " +
                                                               e.code().message()});
  }
}

// Blank lines are skipped and one trailing CR is dropped: "a\r\n\nb" gives "a" and "b".
std::vector<std::string> InputNames(std::string_view list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) names.emplace_back(line);
    start = end + 1;
  }
  return names;
}

TInputPage LoadInput(const TLinkInput& input, const TCharsetChoice& charset, const TFetchOptions& fetch) {
  TInputPage page;
  switch (input.Kind) {
    case TInputKind::Failed:
      throw std::runtime_error(input.Error);
    case TInputKind::Address: {
      const std::u16string address = HtmlTree::Utf8ToUtf16(input.Name);
      // A refused address raises here, before anything is fetched.
      if (std::optional<std::u16string> refusal = AddressRefusal(address))
        throw std::runtime_error(HtmlTree::Utf16ToUtf8(*refusal));
      TFetchedBody body = FetchAddressBody(address, fetch);
      // Counts the bytes before decoding, any byte order mark included.
      page.Bytes = body.Bytes.size();
      page.FetchedFrom = std::move(body.FinalAddress);
      try {
        page.Document = Parse(body.Bytes, charset, body.Charset);
      } catch (const ECharsetError& e) {
        throw EFetchError(e.what());
      }
      return page;
    }
    case TInputKind::File:
    case TInputKind::StandardInput:
      break;
  }
  const std::string bytes = ReadAllBytes(input.Kind == TInputKind::StandardInput ? "-" : input.Name);
  page.Bytes = bytes.size();
  // No charset is declared here, so the Default mode reads the bytes as UTF-8.
  page.Document = Parse(bytes, charset, std::nullopt);
  return page;
}

}  // namespace Quorvane
