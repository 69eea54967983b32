#pragma once
// The ASCII bytes that a host may not hold, and the wider set that a domain
// (the host of an http, https, ws, wss, ftp or file address, after
// percent-decoding and IDNA) may not hold.

namespace Quorvane {

// NUL, TAB, LF, CR, space and # / : < > ? @ [ \ ] ^ |.
constexpr bool IsForbiddenHostByte(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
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

// Those of a host, every other control (U+0001 to U+001F), "%" and DEL.
constexpr bool IsForbiddenDomainByte(unsigned char c) {
  return IsForbiddenHostByte(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

}  // namespace Quorvane
