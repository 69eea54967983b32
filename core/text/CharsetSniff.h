#pragma once
// Which charset a page's bytes are in when nothing reliable says so (the
// command line's `--charset auto`): the steps a browser takes for a saved
// page, with ICU's charset detector as the last resort.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

// How many bytes of a page the prescan reads.
inline constexpr std::size_t kPrescanBytes = 1024;

// The charset label the first kPrescanBytes of `bytes` declare in a
// `<meta charset>` or a `<meta http-equiv="Content-Type" content="...;
// charset=...">`, after the HTML standard's prescan (comments, other tags
// and their attributes passed over). A declared UTF-16 label answers
// "utf-8" (the page could not declare it in bytes readable as ASCII
// otherwise) and "x-user-defined" answers "windows-1252". The label comes as
// written, for DecodeBody's label mapping (Charset.h).
std::optional<std::string> PrescanCharset(std::string_view bytes);

// The charset of `bytes`, and how many bytes of a byte-order mark begin them.
struct TSniffedCharset {
  std::string Label;        // a label DecodeBody takes; "utf-8" for UTF-8
  std::size_t BomSize = 0;  // 0, 2 or 3
};

// Tries, in order:
//   1. a byte-order mark (UTF-8, UTF-16BE, UTF-16LE);
//   2. `declared`, a charset the transport named (a fetch's Content-Type);
//   3. the prescan (PrescanCharset);
//   4. UTF-8, when the bytes are valid UTF-8 (an empty text and ASCII are);
//   5. ICU's charset detector (IcuLibrary.h, loaded only then); it answers
//      "windows-1252" when it finds nothing.
// Raises ECharsetError (Charset.h) when step 5 needs ICU and it cannot be loaded.
TSniffedCharset SniffCharset(std::string_view bytes, const std::optional<std::string>& declared);

}  // namespace Quorvane
