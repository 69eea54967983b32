#pragma once
// The text the fetch command puts into the source box: the body decoded by
// the charset its Content-Type names (as FetchPage decodes it), followed by
// CR LF, made straight into the QString the box keeps.

#include <QString>
#include <atomic>
#include <stdexcept>

#include "core/fetch/PageFetch.h"

namespace Quorvane {

// Raised by FetchedText when its cancel flag is set.
class EDecodeCancelled : public std::runtime_error {
 public:
  EDecodeCancelled() : std::runtime_error("the decoding was cancelled") {}
};

// `body` decoded, followed by CR LF. A UTF-8 body (the usual case) is
// decoded in pieces of a few megabytes, each cut before an ASCII byte (which
// no ill-formed sequence spans, so the pieces decode as the whole would),
// looking at `cancel` between them; another charset goes to DecodeBody in one
// call. The body's bytes are freed once decoded. Raises EFetchError with the
// decoder's message, as FetchPage does, and EDecodeCancelled.
QString FetchedText(TFetchedBody&& body, const std::atomic<bool>* cancel = nullptr);

}  // namespace Quorvane
