/*
 * Builds and throws the exception that carries its message in UTF-16 and UTF-8.
 */
#include "htmlparser/HtmlError.h"

#include <utility>

#include "base/Utf8.h"

namespace HtmlTree {

// A quotedFrom past the message's end becomes kNoQuote; one equal to its size stays.
Exception::Exception(std::u16string message, size_t quotedFrom)
    : FMessage(std::move(message)),
      FUtf8(Base::Utf16ToUtf8(FMessage)),
      FQuotedFrom(quotedFrom <= FMessage.size() ? quotedFrom : kNoQuote) {}

void RaiseParseError(std::u16string message, size_t quotedFrom) {
  throw Exception(std::move(message), quotedFrom);
}

}  // namespace HtmlTree
