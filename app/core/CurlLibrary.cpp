#include "CurlLibrary.h"

#include <string>

#include "FetchError.h"
#include "Platform.h"

namespace Quorvane {

namespace {

// The file libcurl is loaded from, as the build names it for this system
// (app/core/CMakeLists.txt), for instance "libcurl.so.4".
constexpr const char* kCurlLibraryFile = QUORVANE_CURL_LIBRARY_FILE;

// The address of libcurl's function `name`, as the type `TFunction`.
template <class TFunction>
void Find(const TSharedLibrary& library, TFunction& function, const char* name) {
  function = reinterpret_cast<TFunction>(library.Function(name));
}

// 1. Load libcurl (kept until the process ends).
// 2. Look up every function of the table.
// 3. Start libcurl once for the process, with its default parts (TLS among
//    them); it is never stopped.
TCurlLibrary LoadCurl() {
  TCurlLibrary curl{};
  try {
    const TSharedLibrary library(kCurlLibraryFile);
    Find(library, curl.GlobalInit, "curl_global_init");
    Find(library, curl.EasyInit, "curl_easy_init");
    Find(library, curl.EasySetopt, "curl_easy_setopt");
    Find(library, curl.EasyCleanup, "curl_easy_cleanup");
    Find(library, curl.EasyStrerror, "curl_easy_strerror");
    Find(library, curl.Url, "curl_url");
    Find(library, curl.UrlSet, "curl_url_set");
    Find(library, curl.UrlGet, "curl_url_get");
    Find(library, curl.UrlCleanup, "curl_url_cleanup");
    Find(library, curl.UrlStrerror, "curl_url_strerror");
    Find(library, curl.Free, "curl_free");
    Find(library, curl.MultiInit, "curl_multi_init");
    Find(library, curl.MultiAddHandle, "curl_multi_add_handle");
    Find(library, curl.MultiRemoveHandle, "curl_multi_remove_handle");
    Find(library, curl.MultiPerform, "curl_multi_perform");
    Find(library, curl.MultiPoll, "curl_multi_poll");
    Find(library, curl.MultiInfoRead, "curl_multi_info_read");
    Find(library, curl.MultiCleanup, "curl_multi_cleanup");
    Find(library, curl.MultiStrerror, "curl_multi_strerror");
  } catch (const ELibraryError& e) {
    throw EFetchError(e.what());
  }
  const CURLcode code = curl.GlobalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK)
    throw EFetchError(std::string("Cannot start the HTTP client: ") + curl.EasyStrerror(code));
  return curl;
}

}  // namespace

// A static initialised by a call that raises stays uninitialised, so a failed
// load is tried again by the next call.
const TCurlLibrary& Curl() {
  static const TCurlLibrary curl = LoadCurl();
  return curl;
}

}  // namespace Quorvane
