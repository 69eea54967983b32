#include "PageFetch.h"
namespace Quorvane {
// Placeholder until the fetch lands.
std::u16string FetchPage(std::u16string_view, int) { throw EFetchError("not built yet"); }
}  // namespace Quorvane
