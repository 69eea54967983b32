#include "DomainToAscii.h"

#include "ForbiddenHostBytes.h"
#include "base/AsciiCase.h"
#include "core/platform/SharedLibrary.h"
#include "core/text/IcuLibrary.h"

namespace Quorvane {

namespace {

// Whether `domain` is ASCII and no label of it begins with "xn--": then
// ToASCII only lower-cases it (every ASCII character maps to itself or its
// lower case, and such labels meet every check).
bool IsPlainAscii(std::string_view domain) {
  size_t labelStart = 0;
  for (size_t i = 0; i <= domain.size(); ++i) {
    if (i < domain.size() && static_cast<unsigned char>(domain[i]) >= 0x80) return false;
    if (i == domain.size() || domain[i] == '.') {
      if (Base::StartsWithLowerAscii(domain.substr(labelStart, i - labelStart), "xn--")) return false;
      labelStart = i + 1;
    }
  }
  return true;
}

// ICU's UTS #46 processing as browsers apply it: non-transitional, with the
// bidi and joiner checks, without STD3's rules. Opened by the first call and
// kept for the life of the process; ICU lets any thread use it at once.
const UIDNA& Uts46() {
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const TIcuLibrary& icu = Icu();
    const UIDNA* opened =
        icu.IdnaOpen(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
    if (U_FAILURE(status) || !opened)
      throw ELibraryError(std::string("Cannot open ICU's IDNA: ") + icu.ErrorName(status));
    return opened;
  }();
  return *idna;
}

// The errors ICU reports that browsers do not apply: the hyphen rules (no
// "-" at a label's either end, no "--" at its third place) and DNS's
// lengths (an empty label, a label above 63 bytes, a name above 253).
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                    UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                                    UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// ICU's ToASCII of `domain`, or nothing when it reports an error that counts.
std::optional<std::string> IcuToAscii(std::string_view domain) {
  const TIcuLibrary& icu = Icu();
  const UIDNA& idna = Uts46();
  std::string ascii(domain.size() * 2 + 16, '\0');  // room for most names; grown once when not
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        icu.IdnaNameToAscii(&idna, domain.data(), static_cast<int32_t>(domain.size()), ascii.data(),
                            static_cast<int32_t>(ascii.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      ascii.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    ascii.resize(static_cast<size_t>(length));
    return ascii;
  }
  return std::nullopt;
}

}  // namespace

// 1. A domain holding a byte it may not hold fails (ASCII maps to itself,
//    so such a byte in the input is one in the result; this also keeps NUL
//    from ICU), as does an empty one.
// 2. A plain ASCII domain is lower-cased; any other is converted by ICU.
// 3. An empty result, or one holding a byte a domain may not hold: failure.
std::optional<std::string> DomainToAscii(std::string_view domain) {
  for (char c : domain)
    if (IsForbiddenDomainByte(static_cast<unsigned char>(c))) return std::nullopt;
  if (domain.empty()) return std::nullopt;
  if (IsPlainAscii(domain)) return Base::LowerCaseAscii(domain);  // no byte it may not hold: checked above
  std::optional<std::string> ascii = IcuToAscii(domain);
  if (!ascii || ascii->empty()) return std::nullopt;
  for (char c : *ascii)
    if (IsForbiddenDomainByte(static_cast<unsigned char>(c))) return std::nullopt;
  return ascii;
}

}  // namespace Quorvane
