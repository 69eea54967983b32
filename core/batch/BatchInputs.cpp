#include "BatchInputs.h"

#include <algorithm>
#include <stdexcept>

#include "core/fetch/FetchError.h"
#include "core/fetch/FetchRules.h"
#include "core/platform/Platform.h"
#include "core/text/Charset.h"
#include "core/text/SniffedPage.h"
#include "htmlparser/AsciiCase.h"

namespace Quorvane {

namespace {

bool IsAddress(std::string_view name) { return name.starts_with("http://") || name.starts_with("https://"); }

bool IsPageFile(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = HtmlTree::LowerCaseAscii(name.substr(dot));
  return extension == ".html" || extension == ".htm" || extension == ".xhtml";
}

// Appends the page files below `folder`, at any depth, to `files`. Raises
// std::runtime_error (ListFolder) for a folder that cannot be read.
void AddPageFilesBelow(const std::string& folder, std::vector<std::string>& files) {
  std::vector<std::string> pending{folder};
  while (!pending.empty()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    const std::string prefix = current.ends_with('/') ? current : current + "/";
    for (const TFolderEntry& entry : ListFolder(current)) {
      if (entry.Folder)
        pending.push_back(prefix + entry.Name);
      else if (entry.File && IsPageFile(entry.Name))
        files.push_back(prefix + entry.Name);
    }
  }
}

// Parses `bytes` decoded by the charset `label` (the fast way for UTF-8).
HtmlTree::Ref<HtmlTree::IHtmlElement> ParseAs(std::string_view bytes,
                                              const std::optional<std::string>& label) {
  if (IsUtf8Label(label)) return HtmlTree::ParseHtmlUtf8(bytes);
  return HtmlTree::ParseHtml(DecodeBody(bytes, label));
}

// Parses `bytes` decoded as `charset` says; what the user should be told
// goes to `warnings`.
HtmlTree::Ref<HtmlTree::IHtmlElement> Parse(std::string_view bytes, const TCharsetChoice& charset,
                                            const std::optional<std::string>& declared,
                                            std::vector<std::string>& warnings) {
  switch (charset.Mode) {
    case TCharsetChoice::Named:
      return ParseAs(bytes, charset.Name);
    case TCharsetChoice::Sniffed: {
      TSniffedPage sniffed = ParseSniffedPage(bytes, declared);
      if (!sniffed.Warning.empty()) warnings.push_back(std::move(sniffed.Warning));
      return std::move(sniffed.Document);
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
  const std::string path(name);
  if (!IsFolder(path)) {
    inputs.push_back({path, TInputKind::File, {}});
    return;
  }
  std::vector<std::string> files;
  try {
    AddPageFilesBelow(path, files);
  } catch (const std::runtime_error& e) {
    inputs.push_back({path, TInputKind::Failed, e.what()});
    return;
  }
  std::sort(files.begin(), files.end());
  for (std::string& file : files) inputs.push_back({std::move(file), TInputKind::File, {}});
}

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
      if (std::optional<std::u16string> refusal = AddressRefusal(address))
        throw std::runtime_error(HtmlTree::Utf16ToUtf8(*refusal));
      TFetchedBody body = FetchAddressBody(address, fetch);
      page.Bytes = body.Bytes.size();
      page.FetchedFrom = std::move(body.FinalAddress);
      try {
        page.Document = Parse(body.Bytes, charset, body.Charset, page.Warnings);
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
  page.Document = Parse(bytes, charset, std::nullopt, page.Warnings);
  return page;
}

}  // namespace Quorvane
