#pragma once
// The page fetch: one HTTP(S) GET under a random browser identity.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvane {

// A failed fetch. what() is the HTTP client's message (UTF-8).
class EFetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Downloads `url`, following at most `maxRedirects` redirects, and answers the
// final response's body decoded by its charset. Raises EFetchError.
std::u16string FetchPage(std::u16string_view url, int maxRedirects);

}  // namespace Quorvane
