#pragma once
// Hand-made web archives for the tests of the reader and of the links run: records as text, gzip
// members, zstd frames (with or without a dictionary frame), and byte sources that hand them over in
// small pieces.

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/WarcReader.h"

namespace QuorvaneTest {

// A record: the version line, the given header lines ("Name: value"), a
// Content-Length (of `block`, or `length` when given), the block, CR LF CR LF.
inline std::string WarcRecordText(const std::vector<std::string>& headers, std::string_view block,
                                  std::string version = "WARC/1.0", long length = -1) {
  std::string text = version + "\r\n";
  for (const std::string& header : headers) text += header + "\r\n";
  text +=
      "Content-Length: " + std::to_string(length < 0 ? static_cast<long>(block.size()) : length) + "\r\n\r\n";
  text += block;
  text += "\r\n\r\n";
  return text;
}

// A response record for `uri` holding `http` (status line, headers, body).
inline std::string ResponseRecord(const std::string& uri, std::string_view http) {
  return WarcRecordText({"WARC-Type: response", "WARC-Target-URI: " + uri, "WARC-Date: 2024-05-01T10:00:00Z",
                         "WARC-Record-ID: <urn:uuid:" + std::to_string(std::hash<std::string>{}(uri)) + ">",
                         "Content-Type: application/http; msgtype=response"},
                        http);
}

// One gzip member of `data` (also: zlib or raw deflate, for HTTP bodies).
enum class TPacking { Gzip, Zlib, Raw };
// `strategy` Z_RLE packs long runs fast (for tests of long members).
inline std::string Pack(std::string_view data, TPacking packing = TPacking::Gzip, int level = 6,
                        int strategy = Z_DEFAULT_STRATEGY) {
  z_stream stream{};
  const int bits = packing == TPacking::Gzip   ? 16 + MAX_WBITS
                   : packing == TPacking::Zlib ? MAX_WBITS
                                               : -MAX_WBITS;
  if (deflateInit2(&stream, level, Z_DEFLATED, bits, 8, strategy) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// One zstd frame of `data`, packed with `dictionary` when one is given (any
// bytes serve as a dictionary of raw content, which frames then reference).
inline std::string PackZstd(std::string_view data, std::string_view dictionary = {}, int level = 3) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  if (!dictionary.empty()) ZSTD_CCtx_loadDictionary(context, dictionary.data(), dictionary.size());
  std::string out(ZSTD_compressBound(data.size()), '\0');
  const size_t size = ZSTD_compress2(context, out.data(), out.size(), data.data(), data.size());
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size)) throw std::runtime_error(ZSTD_getErrorName(size));
  out.resize(size);
  return out;
}

// A zstd skippable frame: its magic (one of 0x184D2A50 ... 0x184D2A5F), the
// content's length (both 4 bytes little-endian), the content.
inline std::string ZstdSkippableFrame(std::string_view content, uint32_t magic = 0x184D2A5D) {
  std::string frame;
  for (uint32_t value : {magic, static_cast<uint32_t>(content.size())})
    for (int i = 0; i < 4; ++i) frame += static_cast<char>(value >> (8 * i) & 0xFF);
  return frame + std::string(content);
}
// The frame that begins a .warc.zst packed with a dictionary: a skippable
// frame of magic 0x184D2A5D holding `dictionary`, itself zstd-packed when `packed`.
inline std::string ZstdDictionaryFrame(std::string_view dictionary, bool packed) {
  return ZstdSkippableFrame(packed ? PackZstd(dictionary) : std::string(dictionary));
}

// Reads a string in pieces of at most `piece` bytes (short reads, as a pipe gives).
class TStringSource : public Quorvane::TByteSource {
 public:
  explicit TStringSource(std::string data, size_t piece = 1 << 20) : FData(std::move(data)), FPiece(piece) {}
  size_t Read(char* data, size_t size) override {
    const size_t n = std::min({size, FPiece, FData.size() - FAt});
    std::memcpy(data, FData.data() + FAt, n);
    FAt += n;
    return n;
  }

 private:
  std::string FData;
  size_t FPiece;
  size_t FAt = 0;
};

// What the reader made of an archive, one line per record or error:
// "TYPE URI @OFFSET" (with "~" for an offset in the uncompressed stream) or
// "error @OFFSET: MESSAGE". Stops after 1000 lines (a reader that loops).
inline std::vector<std::string> ReadOutcomes(const std::string& archive, size_t maxRecordBytes = 256 << 20,
                                             size_t piece = 1 << 20,
                                             std::unique_ptr<Quorvane::TMemberInflater> inflater = nullptr,
                                             unsigned inflateThreads = 0) {
  TStringSource source(archive, piece);
  Quorvane::TWarcReader reader(source, maxRecordBytes, std::move(inflater), inflateThreads);
  std::vector<std::string> outcomes;
  while (outcomes.size() < 1000) {
    try {
      const std::optional<Quorvane::TWarcRecord> record = reader.Next();
      if (!record) break;
      outcomes.push_back(record->Type + " " + record->TargetUri + " @" +
                         (record->OffsetKind == Quorvane::TWarcOffsetKind::Stream ? "~" : "") +
                         std::to_string(record->Offset));
    } catch (const Quorvane::EWarcError& error) {
      outcomes.push_back("error @" +
                         std::string(error.OffsetKind() == Quorvane::TWarcOffsetKind::Stream ? "~" : "") +
                         std::to_string(error.Offset()) + ": " + error.what());
    }
  }
  return outcomes;
}

}  // namespace QuorvaneTest
