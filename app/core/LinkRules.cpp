#include "LinkRules.h"
namespace Quorvane {
// Placeholders until the link rules land.
std::optional<TLinkKind> LinkKindFromName(std::string_view) { return std::nullopt; }
std::vector<std::u16string> ExtractLinks(TLinkKind, std::u16string_view, std::u16string_view) { return {}; }
}  // namespace Quorvane
