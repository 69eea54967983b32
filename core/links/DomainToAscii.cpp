#include "DomainToAscii.h"

#include "IdnLibrary.h"
#include "base/AsciiCase.h"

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

// libidn2's ToASCII of `text` (no NUL in it), or its error code.
int Lookup(const std::string& text, std::string& ascii) {
  const TIdnLibrary& idn = IdnLibrary();
  char* out = nullptr;
  const int status = idn.LookupUtf8(reinterpret_cast<const uint8_t*>(text.c_str()),
                                    reinterpret_cast<uint8_t**>(&out), IDN2_NONTRANSITIONAL);
  if (status == IDN2_OK) ascii = out;
  idn.Free(out);
  return status;
}

// libidn2 applies IDNA2008's hyphen rules (no "--" at the third place, no
// "-" at either end) and DNS's lengths to the whole name; browsers apply
// neither. Such a name is taken label by label, so that only a label that
// breaks them itself and is outside ASCII still fails.
bool IsHyphenOrLengthError(int status) {
  return status == IDN2_2HYPHEN || status == IDN2_HYPHEN_STARTEND || status == IDN2_TOO_BIG_LABEL ||
         status == IDN2_TOO_BIG_DOMAIN;
}

std::optional<std::string> LabelsToAscii(std::string_view domain) {
  std::string ascii;
  for (;;) {
    const size_t dot = domain.find('.');
    const std::string_view label = domain.substr(0, dot);
    if (IsPlainAscii(label)) {
      ascii += Base::LowerCaseAscii(label);
    } else {
      std::string converted;
      if (Lookup(std::string(label), converted) != IDN2_OK) return std::nullopt;
      ascii += converted;
    }
    if (dot == std::string_view::npos) return ascii;
    ascii += '.';
    domain.remove_prefix(dot + 1);
  }
}

}  // namespace

bool IsForbiddenDomainByte(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  switch (c) {
    case '#':
    case '%':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// 1. A plain ASCII domain is lower-cased; any other is converted by libidn2,
//    the whole name at once, or label by label after a hyphen or length error.
// 2. An empty result, or one holding a byte a domain may not hold: failure.
//    (ASCII maps to itself, so such a byte in the input is one in the result:
//    it fails before libidn2 is asked, which also keeps NUL from it.)
std::optional<std::string> DomainToAscii(std::string_view domain) {
  for (char c : domain)
    if (IsForbiddenDomainByte(static_cast<unsigned char>(c))) return std::nullopt;
  if (domain.empty()) return std::nullopt;
  if (IsPlainAscii(domain)) return Base::LowerCaseAscii(domain);  // no byte it may not hold: checked above
  std::string converted;
  const int status = Lookup(std::string(domain), converted);
  std::optional<std::string> ascii;
  if (status == IDN2_OK)
    ascii = std::move(converted);
  else if (IsHyphenOrLengthError(status))
    ascii = LabelsToAscii(domain);
  if (!ascii || ascii->empty()) return std::nullopt;
  for (char c : *ascii)
    if (IsForbiddenDomainByte(static_cast<unsigned char>(c))) return std::nullopt;
  return ascii;
}

}  // namespace Quorvane
