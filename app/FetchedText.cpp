#include "FetchedText.h"

#include <algorithm>
#include <string>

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

}  // namespace Quorvane
