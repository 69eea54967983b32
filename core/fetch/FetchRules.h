#pragma once
// The fetch command's rules, shared by both faces (the window's "抓取" and
// `quorvane-cli fetch`): which addresses it refuses and with what message,
// and its fetch, which follows kMaxRedirects (FetchLimits.h).

#include <optional>
#include <string>
#include <string_view>

#include "PageFetch.h"

namespace Quorvane {

// The message that refuses `address`, or nothing when the command fetches it:
//   1. an empty address: "空空如也";
//   2. one that fails IsValidUrl (UrlCheck.h): "请输入正确的URL链接. 如: ",
//      the example address (Settings.h) and one blank.
// A refused address is not fetched; the message goes to the user as it is.
std::optional<std::u16string> AddressRefusal(std::u16string_view address);

// The command's fetch of `address`: FetchPage with the limit kMaxRedirects
// (or the options' MaxRedirects).
// It does not check the address (AddressRefusal does). Raises EFetchError.
std::u16string FetchAddress(std::u16string_view address, const TFetchOptions& options = {});

// The same fetch with the body left undecoded (FetchBody). Raises EFetchError.
TFetchedBody FetchAddressBody(std::u16string_view address, const TFetchOptions& options = {});

}  // namespace Quorvane
