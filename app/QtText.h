#pragma once
// Conversions between Qt's texts and the core's UTF-16 texts. Both hold the
// same UTF-16 code units, so nothing is decoded or checked on the way.

#include <QString>
#include <string>
#include <string_view>

namespace Quorvane {

// A view of `text`'s code units; valid while `text` lives unchanged.
inline std::u16string_view ToU16View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A new QString holding the code units of `text`.
inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace Quorvane
