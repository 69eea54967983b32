#pragma once
// The fetch command's rule, shared by both faces (the window's "抓取" and
// `quorvane-cli fetch`): which addresses it refuses and with what message.
// Its fetch is FetchPage or FetchBody (PageFetch.h), whose options' default
// redirect limit is the command's kMaxRedirects (FetchLimits.h).

#include <optional>
#include <string>
#include <string_view>

namespace Quorvane {

// The message that refuses `address`, or nothing when the command fetches it:
//   1. an empty address: "空空如也";
//   2. one that fails IsValidUrl (UrlCheck.h): "请输入正确的URL链接. 如: ",
//      the example address (Settings.h) and one blank.
// A refused address is not fetched; the message goes to the user as it is.
std::optional<std::u16string> AddressRefusal(std::u16string_view address);

}  // namespace Quorvane
