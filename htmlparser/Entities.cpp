#include "Entities.h"

namespace HtmlTree {
// Placeholder until the entity table lands.
std::u16string DecodeEntities(std::u16string_view text) { return std::u16string(text); }
}  // namespace HtmlTree
