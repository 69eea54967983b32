#pragma once
// The page fetch: one HTTP(S) GET under a random browser identity.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FetchError.h"
#include "FetchLimits.h"  // the waits, the redirect and body limits and the cancel wait it keeps to
#include "RequestFields.h"

namespace Quorvane {

// Takes the body of a response as it comes, so that a large page is never
// held whole as bytes (the window decodes it into its text on the way).
// Called on the fetching thread, from within the transfer.
class IBodySink {
 public:
  virtual ~IBodySink() = default;
  // The body of a new response begins (the first, or one after a redirect):
  // what the sink took before is dropped. `charset`: what its Content-Type
  // names (CharsetFromContentType).
  virtual void Begin(const std::optional<std::string>& charset) = 0;
  // The next bytes of the body. Raising (std::bad_alloc, a decoder's error)
  // ends the fetch: EFetchError with the error's message.
  virtual void Write(std::string_view bytes) = 0;
};

// How one fetch runs besides its address. The defaults serve the command-line
// tool; the window sets Cancel; tests change the rest.
struct TFetchOptions {
  // Set (to true) by another thread to end the fetch: it then stops within
  // about kCancelWaitMs and raises EFetchError ("Operation was aborted by an
  // application callback: the fetch was cancelled"). Not owned; it must
  // outlive the call. Null: the fetch runs to its end.
  const std::atomic<bool>* Cancel = nullptr;
  // A PEM file of the certificates to trust in place of the system's store,
  // so a test can trust its own self-signed server. Empty: the system's store.
  // The usual checks (chain and host name) stay on either way.
  std::string CaFile;
  // The body limit in bytes, lowered by tests to spare the transfer.
  std::size_t MaxBodyBytes = kMaxBodyBytes;
  // The deadline of the whole fetch: the longest it may take from its start
  // to the last byte of the final body, redirects included, however steadily
  // the data comes; it then raises EFetchError ("Operation timed out: the
  // fetch did not end within 60 s; ..."). Zero: no deadline. The window
  // never sets it (its waits are the two time-outs of FetchLimits.h); the command line does.
  std::chrono::milliseconds MaxTime{0};
  // What the request sends of the user's own (the command line's --header,
  // --cookie and --user; the window sends none of them): header lines "Name:
  // value", each sent in place of the fetch's own line of that name ("Name:"
  // alone leaves the fetch's own out); the Cookie header's value ("a=b; c=d");
  // a user name and password for HTTP Basic authentication. The Cookie and
  // Authorization they make reach only the address's own host, not a host a
  // redirect leads to. A line, cookie or credentials that RequestFields.h
  // refuses makes the fetch raise EFetchError before anything is sent.
  std::vector<std::string> Headers{};
  std::string Cookies{};
  std::optional<TCredentials> Credentials{};
  // How many redirects the fetch follows (a negative limit counts as 0; one
  // redirect more is an error): the fetch command's two, or the command
  // line's --max-redirs.
  int MaxRedirects = kMaxRedirects;
  // Where the body of a response goes as it comes (unpacked on the way when
  // packed with gzip), in place of TFetchedBody::Bytes. A response with an
  // empty body never reaches it: TFetchedBody::Streamed says whether the
  // final one did. Not owned.
  IBodySink* BodySink = nullptr;
};

// Downloads `url` (http or https only) with one GET, following at most
// options.MaxRedirects redirects, and answers the final response's body decoded by the charset its
// Content-Type names (Charset.h). The status code is not looked at: a 404 body
// is returned like any other. A new client per call: cookies live only within
// the call and reach its redirects. A body above kMaxBodyBytes (as it comes
// or once unpacked) is an error. The HTTP client, libcurl, is loaded by the
// first call (CurlLibrary.h); a call that cannot load it raises EFetchError
// naming it ("Cannot load libcurl.so.4: ..."), and the next call tries again.
// Any thread may fetch; calls share nothing but the loaded library.
// Raises EFetchError.
std::u16string FetchPage(std::u16string_view url, const TFetchOptions& options = {});

// The final response of a fetch before decoding.
struct TFetchedBody {
  std::string Bytes;                   // the body, unpacked when it came packed with gzip
  std::optional<std::string> Charset;  // the charset its Content-Type names (CharsetFromContentType)
  std::string FinalAddress;            // the address it came from, after the redirects (UTF-8)
  int Status = 0;                      // its HTTP status code (200, 404, ...); 0 when unknown
  bool Streamed = false;               // the body went to TFetchOptions::BodySink (Bytes is empty)

  // Whether the server answered with success: a status in 2xx, or none known.
  // The command line takes only such a body as a page (links fails the input
  // otherwise, fetch fails); the window shows any body.
  bool Succeeded() const { return Status == 0 || (Status >= 200 && Status <= 299); }
};

// FetchPage without its last step: the body is left undecoded. Raises EFetchError.
TFetchedBody FetchBody(std::u16string_view url, const TFetchOptions& options = {});

}  // namespace Quorvane
