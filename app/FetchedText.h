#pragma once
// The text the fetch command puts into the source box: the body decoded by
// the charset its Content-Type names (as FetchPage decodes it), followed by
// CR LF, made straight into the QString the box keeps.

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// The same text made while the body comes (TFetchOptions::BodySink), so
// that the body is never held whole beside it: a UTF-8 body is decoded in
// pieces of about a megabyte as they arrive, each cut where the pieces
// decode as the whole; a body of another charset is kept and decoded by
// DecodeBody at the end.
// `onLong` (when given) is called once, on the fetching thread, when the
// text has grown past `longUnits` units: the text is going to be long.
class TFetchedTextSink final : public IBodySink {
 public:
  explicit TFetchedTextSink(qsizetype longUnits = 0, std::function<void()> onLong = {})
      : FLongUnits(longUnits), FOnLong(std::move(onLong)) {}

  void Begin(const std::optional<std::string>& charset) override;
  void Write(std::string_view bytes) override;
  // The whole text, followed by CR LF. Raises EFetchError with the decoder's
  // message, as FetchedText does.
  QString Finish();

 private:
  // Decodes the first `size` bytes of FPending onto the text.
  void DecodePending(std::size_t size);

  qsizetype FLongUnits;
  std::function<void()> FOnLong;
  bool FToldLong = false;
  std::optional<std::string> FCharset;
  bool FUtf8 = true;
  std::string FPending;  // bytes not yet decoded
  QString FText;
};

}  // namespace Quorvane
