#pragma once
// The error of a failed page fetch, raised by the fetch itself (PageFetch.h)
// and by the loading of its HTTP client (CurlLibrary.h).

#include <stdexcept>

namespace Quorvane {

// A failed fetch. what() is the HTTP client's message (UTF-8), for instance
// "Couldn't connect to server: Failed to connect to 127.0.0.1 port 1: ...".
class EFetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fetch whose body was larger than its bound (TFetchOptions::MaxBodyBytes).
class EBodyTooLarge : public EFetchError {
 public:
  using EFetchError::EFetchError;
};

}  // namespace Quorvane
