#include "UrlCheck.h"
namespace Quorvane {
bool IsValidUrl(std::u16string_view) { return false; }  // placeholder
}  // namespace Quorvane
