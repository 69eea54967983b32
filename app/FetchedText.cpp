#include "FetchedText.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Utf8.h"
#include "core/text/Charset.h"

namespace Quorvane {

namespace {

constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

void CheckCancel(const std::atomic<bool>* cancel) {
  if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw EDecodeCancelled();
}

}  // namespace

QString FetchedText(TFetchedBody&& body, const std::atomic<bool>* cancel) {
  CheckCancel(cancel);
  QString text;
  if (IsUtf8Label(body.Charset)) {
    // Room for the most units the bytes can give (one per byte) and CR LF.
    const std::string_view bytes = body.Bytes;
    text.resize(static_cast<qsizetype>(bytes.size()) + 2);
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    std::size_t written = 0;
    std::size_t from = 0;
    while (from < bytes.size()) {
      CheckCancel(cancel);
      std::size_t to = std::min(bytes.size(), from + kPieceBytes);
      while (to < bytes.size() && static_cast<unsigned char>(bytes[to]) >= 0x80)
        ++to;  // before an ASCII byte
      written += Base::DecodeUtf8(bytes.substr(from, to - from), out + written);
      from = to;
    }
    text.truncate(static_cast<qsizetype>(written));
  } else {
    std::u16string decoded;
    try {
      decoded = DecodeBody(body.Bytes, body.Charset);
    } catch (const ECharsetError& e) {
      throw EFetchError(e.what());
    }
    CheckCancel(cancel);
    std::string().swap(body.Bytes);
    text.reserve(static_cast<qsizetype>(decoded.size()) + 2);
    text.append(reinterpret_cast<const QChar*>(decoded.data()), static_cast<qsizetype>(decoded.size()));
  }
  std::string().swap(body.Bytes);
  text.append(QStringLiteral("\r\n"));
  return text;
}

void TFetchedTextSink::Begin(const std::optional<std::string>& charset) {
  FCharset = charset;
  FUtf8 = IsUtf8Label(charset);
  FPending.clear();
  FText.clear();
}

// 1. Keep the bytes. Another charset: nothing more until Finish.
// 2. Once a megabyte is pending, decode it but for its last sequence, which
//    the next bytes may finish: hold back from the last byte among the last
//    four that is no continuation byte (10xxxxxx), unless it is ASCII. An
//    ill-formed subpart never spans such a byte, and one that ends four
//    continuation bytes on is whole, so the pieces decode as the whole body.
// 3. The text grows in steps of its own size, so that reading a page of N
//    units moves it a few times only (a large block grows where it is).
void TFetchedTextSink::Write(std::string_view bytes) {
  FPending.append(bytes);  // 1
  if (!FUtf8 || FPending.size() < kPieceBytes / 4) return;
  const std::size_t size = FPending.size();  // 2
  std::size_t cut = size;
  for (std::size_t j = size; j > 0 && size - j < 4; --j) {
    const auto byte = static_cast<unsigned char>(FPending[j - 1]);
    if ((byte & 0xC0) == 0x80) continue;
    if (byte >= 0x80) cut = j - 1;
    break;
  }
  if (cut > 0) DecodePending(cut);
}

void TFetchedTextSink::DecodePending(std::size_t size) {
  const qsizetype length = FText.size();
  const qsizetype needed = length + static_cast<qsizetype>(size) + 2;  // 3; room for CR LF too
  if (needed > FText.capacity()) FText.reserve(std::max(needed, 2 * FText.capacity()));
  FText.resize(needed);
  char16_t* const out = reinterpret_cast<char16_t*>(FText.data()) + length;
  const std::size_t written = Base::DecodeUtf8(std::string_view(FPending).substr(0, size), out);
  FText.truncate(length + static_cast<qsizetype>(written));
  FPending.erase(0, size);
  if (!FToldLong && FOnLong && FLongUnits > 0 && FText.size() > FLongUnits) {
    FToldLong = true;
    FOnLong();
  }
}

QString TFetchedTextSink::Finish() {
  if (FUtf8) {
    DecodePending(FPending.size());
  } else {
    std::u16string decoded;
    try {
      decoded = DecodeBody(FPending, FCharset);
    } catch (const ECharsetError& e) {
      throw EFetchError(e.what());
    }
    std::string().swap(FPending);
    FText.reserve(static_cast<qsizetype>(decoded.size()) + 2);
    FText.append(reinterpret_cast<const QChar*>(decoded.data()), static_cast<qsizetype>(decoded.size()));
  }
  std::string().swap(FPending);
  FText.append(QStringLiteral("\r\n"));
  return std::exchange(FText, QString());
}

}  // namespace Quorvane
