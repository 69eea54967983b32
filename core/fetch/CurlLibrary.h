#pragma once
// libcurl, the HTTP client of the page fetch, loaded when the first fetch
// runs instead of when the program starts: the commands that never fetch
// start without it and without the thirty-odd libraries it brings along (TLS,
// HTTP/2, international domain names, SSH, LDAP, Kerberos ...). Nothing links
// libcurl; its header gives only the types, the constants and the functions'
// types, which the compiler checks every call against.

#include <curl/curl.h>

namespace Quorvane {

// The libcurl functions the fetch calls, each of the type libcurl's header
// declares for it. Pointers into the loaded library, valid for the life of
// the process.
struct TCurlLibrary {
  decltype(&curl_global_init) GlobalInit;
  decltype(&curl_easy_init) EasyInit;
  decltype(&curl_easy_setopt) EasySetopt;
  decltype(&curl_easy_cleanup) EasyCleanup;
  decltype(&curl_easy_getinfo) EasyGetinfo;
  decltype(&curl_easy_strerror) EasyStrerror;
  decltype(&curl_url) Url;
  decltype(&curl_url_set) UrlSet;
  decltype(&curl_url_get) UrlGet;
  decltype(&curl_url_cleanup) UrlCleanup;
  decltype(&curl_url_strerror) UrlStrerror;
  decltype(&curl_free) Free;
  decltype(&curl_slist_append) SlistAppend;
  decltype(&curl_slist_free_all) SlistFreeAll;
  decltype(&curl_multi_init) MultiInit;
  decltype(&curl_multi_add_handle) MultiAddHandle;
  decltype(&curl_multi_remove_handle) MultiRemoveHandle;
  decltype(&curl_multi_perform) MultiPerform;
  decltype(&curl_multi_poll) MultiPoll;
  decltype(&curl_multi_info_read) MultiInfoRead;
  decltype(&curl_multi_cleanup) MultiCleanup;
  decltype(&curl_multi_strerror) MultiStrerror;
};

// libcurl, ready for use. The first call loads it, looks up its functions and
// starts it (curl_global_init); later calls answer the same table. Raises
// EFetchError when libcurl cannot be loaded, lacks one of the functions
// ("Cannot find the function curl_url_strerror in libcurl.so.4", a libcurl
// older than 7.80) or cannot start; the next call then tries again.
const TCurlLibrary& Curl();

}  // namespace Quorvane
