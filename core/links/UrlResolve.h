#pragma once
// A page's links resolved the way a browser resolves them (WhatwgUrl.h):
// each value against the page's one base address.

#include <optional>
#include <string_view>

#include "WhatwgUrl.h"

namespace Quorvane {

// Resolves link values against one base address. Holds no state but the
// base: any number of threads may use one object at once.
class TUrlResolver {
 public:
  // `base` is read as a value is; when it is no valid absolute address,
  // only absolute values resolve.
  explicit TUrlResolver(std::string_view base) : FBase(ParseUrl(base)) {}

  // Whether the base is a valid address.
  bool HasBase() const noexcept { return FBase.has_value(); }
  // The base, or none.
  const TUrl* Base() const noexcept { return FBase ? &*FBase : nullptr; }

  // The address the link `value` (an attribute's value as written, UTF-8)
  // names, or nothing when it is no valid address (or is relative and there
  // is no base). Raises ELibraryError when its host needs ICU and it
  // cannot be loaded.
  std::optional<TUrl> Resolve(std::string_view value) const { return ParseUrl(value, Base()); }

 private:
  std::optional<TUrl> FBase;
};

}  // namespace Quorvane
