#pragma once
// The outside addresses the tool uses. One place to change them.

namespace Quorvane::Settings {

// The address box's text at start: an outside web directory's home page.
inline constexpr char16_t kDefaultAddress[] = u"http://www.dmoz-odp.org/";
// The example in the invalid-address message: an outside site's home page.
inline constexpr char16_t kExampleAddress[] = u"http://www.example.com";
// The maker's web address shown on the About page.
inline constexpr char16_t kMakerAddress[] = u"http://www.tevrosk.com";
// Base addresses of the maker's update and online text-tool pages; the query
// value (program id and version) follows directly.
inline constexpr char16_t kUpdatePageBase[] = u"http://www.tevrosk.com/?v=";
inline constexpr char16_t kTextToolPageBase[] = u"http://tool.tevrosk.com/?v=";

}  // namespace Quorvane::Settings
