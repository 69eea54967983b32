#include "htmlparser/HtmlError.h"

#include <utility>

#include "base/Utf8.h"

namespace HtmlTree {

Exception::Exception(std::u16string message)
    : FMessage(std::move(message)), FUtf8(Base::Utf16ToUtf8(FMessage)) {}

void RaiseParseError(std::u16string message) { throw Exception(std::move(message)); }

}  // namespace HtmlTree
