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

// How sure ICU's charset detector must be of a guess (its confidence, 0 to
// 100) for the guess to be taken. Guesses below it are about as good as
// chance: random bytes score at most 11, text of 20 or more characters in
// windows-1251, KOI8-R, ISO-8859-2, -7, -9 or windows-1256 at least 26
// (measured with ICU 72 and its input filter on).
inline constexpr int kMinDetectorConfidence = 20;

// The encoding a page's own declaration of `label` makes it read in
// (EncodingLabels.h), or nothing when the declaration is passed over:
//   1. a label the Encoding standard does not know ("foo", "gbk,x");
//   2. "replacement" and its labels (ISO-2022-KR, HZ ...): browsers show such
//      a page as one U+FFFD to keep old scripts out; a link reader would
//      only lose the page;
//   3. "iso-8859-16", for which ICU has no decoder.
// A declared UTF-16 answers "utf-8" (a page could not declare it in bytes
// readable as ASCII otherwise) and "x-user-defined" answers "windows-1252".
std::optional<std::string> DeclaredEncoding(std::string_view label);

// The charset a meta element's content value names ("text/html;
// charset=gbk"): after "charset", blanks, "=" and blanks, a quoted value up
// to its closing quote, or a bare one up to a blank or ";". The label comes
// as written.
std::optional<std::string> CharsetFromMetaContent(std::string_view content);

// The encoding the first kPrescanBytes of `bytes` declare in a `<meta
// charset>` or a `<meta http-equiv="Content-Type" content="...;
// charset=...">`, after the HTML standard's prescan (comments, other tags
// and their attributes passed over); a declaration DeclaredEncoding passes
// over does not end the prescan, which goes on to the next.
std::optional<std::string> PrescanCharset(std::string_view bytes);

// What found a page's charset (the steps of SniffCharset).
enum class TCharsetSource {
  ByteOrderMark,
  Transport,     // the charset the fetch's Content-Type named
  Declaration,   // the prescan
  Utf16Pattern,  // NUL bytes in every other place
  Utf8,          // the bytes are valid UTF-8
  Detector,      // ICU's charset detector, sure enough
  Fallback,      // nothing: windows-1252
};

// The charset of `bytes`, and how many bytes of a byte-order mark begin them.
struct TSniffedCharset {
  std::string Label;        // an encoding name DecodeBody takes, in lower case: "utf-8", "gbk" ...
  std::size_t BomSize = 0;  // 0, 2 or 3
  TCharsetSource Source = TCharsetSource::Fallback;
  // For Fallback: what the user should be told (the detector's best guess
  // and its confidence, if it had one).
  std::string Warning;
};

// Tries, in order:
//   1. a byte-order mark (UTF-8, UTF-16BE, UTF-16LE);
//   2. `declared`, a charset the transport named (a fetch's Content-Type),
//      when the Encoding standard knows it and it can be decoded (as
//      DeclaredEncoding, but a UTF-16 stays UTF-16);
//   3. the prescan (PrescanCharset);
//   4. UTF-16 without a byte-order mark: among the first kPrescanBytes, NUL
//      bytes in at least a quarter of the odd places (UTF-16LE) or of the even
//      places (UTF-16BE) and at most an eighth as many in the others, as
//      ASCII markup in UTF-16 has;
//   5. UTF-8, when the bytes are valid UTF-8 (an empty text and ASCII are);
//   6. ICU's charset detector (IcuLibrary.h, loaded only then) with its
//      input filter on (markup is not counted as text): its most confident
//      guess that names an encoding of the Encoding standard other than
//      UTF-8 (step 5 has found the bytes are not) and UTF-16 (UTF-16 and
//      UTF-32 without a byte-order mark or the pattern of step 4 are never
//      taken), when its confidence reaches kMinDetectorConfidence;
//   7. windows-1252, with a warning.
// Raises ECharsetError (Charset.h) when step 6 needs ICU and it cannot be loaded.
TSniffedCharset SniffCharset(std::string_view bytes, const std::optional<std::string>& declared);

}  // namespace Quorvane
