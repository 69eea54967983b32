#include "FileUrl.h"

#include <filesystem>
#include <system_error>

namespace Quorvane {

namespace {

bool StaysAsWritten(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string FileUrl(std::string_view path) {
  std::error_code error;
  const std::u8string utf8(path.begin(), path.end());
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(utf8), error);
  if (error) return {};
  // The generic form separates folders by "/" (on Windows "\" too is one).
  const std::u8string generic = absolute.lexically_normal().generic_u8string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file:";
  if (!generic.starts_with(u8"//")) url += "//";  // a share's "//server" is the address's host
  if (!generic.starts_with(u8"/")) url += '/';    // a drive letter: "file:///C:/"
  for (char8_t unit : generic) {
    const unsigned char c = static_cast<unsigned char>(unit);
    if (StaysAsWritten(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

}  // namespace Quorvane
