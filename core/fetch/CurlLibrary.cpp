#include "CurlLibrary.h"

#include <string>

#include "FetchError.h"
#include "core/platform/SharedLibrary.h"

namespace Quorvane {

namespace {

// The file libcurl is loaded from, as the build names it for this system
// (core/CMakeLists.txt), for instance "libcurl.so.4".
constexpr const char* kCurlLibraryFile = QUORVANE_CURL_LIBRARY_FILE;

// 1. Load libcurl (kept until the process ends).
// 2. Look up every function of the table.
// 3. Start libcurl once for the process, with its default parts (TLS among
//    them); it is never stopped.
TCurlLibrary LoadCurl() {
  TCurlLibrary curl{};
  try {
    const TSharedLibrary library(kCurlLibraryFile);
    library.Find(curl.GlobalInit, "curl_global_init");
    library.Find(curl.EasyInit, "curl_easy_init");
    library.Find(curl.EasySetopt, "curl_easy_setopt");
    library.Find(curl.EasyCleanup, "curl_easy_cleanup");
    library.Find(curl.EasyGetinfo, "curl_easy_getinfo");
    library.Find(curl.EasyStrerror, "curl_easy_strerror");
    library.Find(curl.Url, "curl_url");
    library.Find(curl.UrlSet, "curl_url_set");
    library.Find(curl.UrlGet, "curl_url_get");
    library.Find(curl.UrlCleanup, "curl_url_cleanup");
    library.Find(curl.UrlStrerror, "curl_url_strerror");
    library.Find(curl.Free, "curl_free");
    library.Find(curl.SlistAppend, "curl_slist_append");
    library.Find(curl.SlistFreeAll, "curl_slist_free_all");
    library.Find(curl.MultiInit, "curl_multi_init");
    library.Find(curl.MultiAddHandle, "curl_multi_add_handle");
    library.Find(curl.MultiRemoveHandle, "curl_multi_remove_handle");
    library.Find(curl.MultiPerform, "curl_multi_perform");
    library.Find(curl.MultiPoll, "curl_multi_poll");
    library.Find(curl.MultiInfoRead, "curl_multi_info_read");
    library.Find(curl.MultiCleanup, "curl_multi_cleanup");
    library.Find(curl.MultiStrerror, "curl_multi_strerror");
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
