#include "UrlCheck.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace Quorvane {

namespace {

// The address pattern: "http://" or "https://" exactly, in lower case, then at
// least three characters up to the very end of the text. Compiled once.
//   - PCRE2_UTF: a character is a code point, so a surrogate pair counts once;
//     with PCRE2_MATCH_INVALID_UTF a lone surrogate matches nothing (such a
//     text is no address) instead of making the match fail with an error.
//   - PCRE2_DOLLAR_ENDONLY: "$" is the end of the whole text, not also the
//     place before a final line break.
//   - PCRE2_NEWLINE_ANY: every Unicode line break (CR, LF, VT, FF, NEL, LS,
//     PS) is a line break, and "." matches none of them.
constexpr char16_t kPattern[] = u"^http(s)?:\\/\\/.{3,}$";

struct TCompiledPattern {
  pcre2_code_16* FCode = nullptr;

  TCompiledPattern() {
    pcre2_compile_context_16* context = pcre2_compile_context_create_16(nullptr);
    if (!context) throw std::bad_alloc();
    pcre2_set_newline_16(context, PCRE2_NEWLINE_ANY);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(kPattern), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY, &errorCode,
                             &errorOffset, context);
    pcre2_compile_context_free_16(context);
    if (!FCode) throw std::logic_error("the address pattern does not compile");
  }
  ~TCompiledPattern() { pcre2_code_free_16(FCode); }
  TCompiledPattern(const TCompiledPattern&) = delete;
  TCompiledPattern& operator=(const TCompiledPattern&) = delete;
};

const TCompiledPattern& AddressPattern() {
  static const TCompiledPattern pattern;  // built once, safely across threads
  return pattern;
}

struct TMatchDataFree {
  void operator()(pcre2_match_data_16* data) const { pcre2_match_data_free_16(data); }
};

}  // namespace

bool IsValidUrl(std::u16string_view address) {
  const TCompiledPattern& pattern = AddressPattern();
  std::unique_ptr<pcre2_match_data_16, TMatchDataFree> matchData(
      pcre2_match_data_create_from_pattern_16(pattern.FCode, nullptr));
  if (!matchData) throw std::bad_alloc();
  // A view may be empty with no data; PCRE wants a real pointer.
  static const char16_t kEmpty[] = u"";
  const char16_t* subject = address.empty() ? kEmpty : address.data();
  const int rc = pcre2_match_16(pattern.FCode, reinterpret_cast<PCRE2_SPTR16>(subject), address.size(), 0,
                                PCRE2_NOTEMPTY, matchData.get(), nullptr);
  return rc > 0;
}

}  // namespace Quorvane
