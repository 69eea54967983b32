/*
 * Checks an address before a fetch: empty first, so it gets its own message, then by IsValidUrl.
 */
#include "FetchRules.h"

#include "UrlCheck.h"
#include "core/Settings.h"

namespace Quorvane {

std::optional<std::u16string> AddressRefusal(std::u16string_view address) {
  if (address.empty()) return u"空空如也";
  if (!IsValidUrl(address))
    return std::u16string(u"请输入正确的URL链接. 如: ") + Settings::kExampleAddress + u" ";
  return std::nullopt;
}

}  // namespace Quorvane
