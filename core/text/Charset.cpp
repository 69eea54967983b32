#include "Charset.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "IcuLibrary.h"
#include "base/AsciiCase.h"
#include "base/Blanks.h"
#include "base/Utf8.h"
#include "core/batch/NameText.h"
#include "core/platform/SharedLibrary.h"

namespace Quorvane {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && Base::IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Base::IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Labels that browsers read as another charset than ICU's alias of the same
// name would (lower case). Every other name goes to ICU as it is.
struct TCharsetAlias {
  std::string_view FLabel;
  const char* FDecoder;  // an ICU converter name; nullptr: our UTF-8 decoder
};

constexpr TCharsetAlias kAliases[] = {
    // UTF-8 under its other labels: the same decoder as "utf-8".
    {"utf8", nullptr},
    {"unicode-1-1-utf-8", nullptr},
    {"x-unicode20utf8", nullptr},
    // GBK and GB2312 pages are read with the GB 18030 decoder, their superset.
    {"gbk", "gb18030"},
    {"gb2312", "gb18030"},
    {"x-gbk", "gb18030"},
    {"gb_2312", "gb18030"},
    {"gb_2312-80", "gb18030"},
    {"chinese", "gb18030"},
    {"csgb2312", "gb18030"},
    // Latin-1 and ASCII pages are read as windows-1252.
    {"iso-8859-1", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"l1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp819", "windows-1252"},
    {"ibm819", "windows-1252"},
    // Latin-5 as windows-1254, Thai as windows-874, EUC-KR as windows-949.
    {"iso-8859-9", "windows-1254"},
    {"latin5", "windows-1254"},
    {"tis-620", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"euc-kr", "windows-949"},
    {"ks_c_5601-1987", "windows-949"},
    {"korean", "windows-949"},
    // Big5 with the Hong Kong additions; visual Hebrew's logical twin.
    {"big5", "Big5-HKSCS"},
    {"x-x-big5", "Big5-HKSCS"},
    {"iso-8859-8-i", "iso-8859-8"},
    // A UTF-16 page without an order named is little-endian.
    {"utf-16", "UTF-16LE"},
};

// A name goes to ICU only when it is printable ASCII without ",": ICU reads
// text after a "," as converter options, and a NUL would cut the name short.
bool IsPlainName(std::string_view name) {
  for (char c : name)
    if (c < 0x21 || c > 0x7E || c == ',') return false;
  return true;
}

// Bytes that the charset does not define become U+FFFD (ICU's own
// substitute would be U+001A for some single-byte charsets).
void SubstituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static const UChar kReplacement = 0xFFFD;
  *error = U_ZERO_ERROR;
  Icu().CallbackWriteUnicode(args, &kReplacement, 1, 0, error);
}

struct TConverterClose {
  void operator()(UConverter* converter) const { Icu().ConverterClose(converter); }
};

// ICU, or ECharsetError naming what failed to load.
const TIcuLibrary& IcuForCharsets() {
  try {
    return Icu();
  } catch (const ELibraryError& e) {
    throw ECharsetError(e.what());
  }
}

std::u16string DecodeWithIcu(std::string_view body, const char* decoderName, const std::string& shownName) {
  const TIcuLibrary& icu = IcuForCharsets();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, TConverterClose> converter(icu.ConverterOpen(decoderName, &status));
  if (U_FAILURE(status) || !converter) throw ECharsetError("Unknown charset: " + shownName);
  icu.SetToUnicodeCallback(converter.get(), SubstituteReplacementCharacter, nullptr, nullptr, nullptr,
                           &status);
  if (U_FAILURE(status))
    throw ECharsetError("Cannot decode charset " + shownName + ": " + icu.ErrorName(status));

  // Decode in pieces: ICU counts in 32-bit integers and the body may be large.
  std::u16string text;
  text.reserve(body.size());
  const char* source = body.data();
  const char* const sourceLimit = body.data() + body.size();
  UChar piece[16384];
  for (;;) {
    UChar* target = piece;
    status = U_ZERO_ERROR;
    icu.ToUnicode(converter.get(), &target, piece + std::size(piece), &source, sourceLimit, nullptr,
                  /*flush=*/true, &status);
    text.append(piece, target);
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status))
      throw ECharsetError("Cannot decode charset " + shownName + ": " + icu.ErrorName(status));
    return text;
  }
}

}  // namespace

std::optional<std::string> CharsetFromContentType(std::string_view contentType) {
  std::size_t start = 0;
  for (;;) {
    // 1. The next part runs up to the next ";" or the end.
    const std::size_t end = std::min(contentType.find(';', start), contentType.size());
    std::string_view part = contentType.substr(start, end - start);
    while (!part.empty() && Base::IsBlank(part.front())) part.remove_prefix(1);
    // 2. The first part that begins with "charset" decides.
    if (Base::StartsWithLowerAscii(part, "charset")) {
      // 3. Exactly one "=".
      const std::size_t equals = part.find('=');
      if (equals == std::string_view::npos || part.find('=', equals + 1) != std::string_view::npos)
        return std::nullopt;
      // 4. Trim blanks, one pair of enclosing quotes, blanks again.
      std::string_view name = TrimBlanks(part.substr(equals + 1));
      if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        name = TrimBlanks(name.substr(1, name.size() - 2));
      // 5. An empty name names nothing.
      if (name.empty()) return std::nullopt;
      return std::string(name);
    }
    if (end == contentType.size()) return std::nullopt;
    start = end + 1;
  }
}

bool IsUtf8Label(const std::optional<std::string>& charset) {
  if (!charset || charset->empty()) return true;
  const std::string label = Base::LowerCaseAscii(*charset);
  if (label == "utf-8") return true;
  for (const TCharsetAlias& alias : kAliases)
    if (alias.FLabel == label) return !alias.FDecoder;
  return false;
}

std::u16string DecodeBody(std::string_view body, const std::optional<std::string>& charset) {
  // 1. No name, or one of UTF-8's: UTF-8.
  if (IsUtf8Label(charset)) return Base::Utf8ToUtf16(body);
  // The name comes from a server or a page: escaped, it cannot write to a
  // terminal or break the message's line.
  const std::string shownName = EscapeName(*charset);
  if (!IsPlainName(*charset)) throw ECharsetError("Unknown charset: " + shownName);
  // 2. A label browsers read their own way.
  const std::string label = Base::LowerCaseAscii(*charset);
  for (const TCharsetAlias& alias : kAliases)
    if (alias.FLabel == label) return DecodeWithIcu(body, alias.FDecoder, shownName);
  // 3. Any other name: ICU's own.
  return DecodeWithIcu(body, charset->c_str(), shownName);
}

}  // namespace Quorvane
