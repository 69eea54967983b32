/*
 * Converts between UTF-8 and UTF-16 through the kernels in gScan.
 */
#include "base/Utf8.h"

#include "base/ScanKernels.h"

namespace Base {

// `out` must have room for one unit per byte; no bound is passed on.
size_t DecodeUtf8(std::string_view bytes, char16_t* const out) noexcept {
  return gScan.DecodeUtf8(bytes.data(), bytes.size(), out, false);
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.resize(bytes.size());  // never more units than bytes
  // Drops the unused tail: C3 A9 takes two units of room, yields one.
  out.resize(DecodeUtf8(bytes, out.data()));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) { gScan.AppendUtf8(out, text); }

}  // namespace Base
