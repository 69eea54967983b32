/*
 * Gives an exception's message as UTF-8, either exact or with the page text in it escaped for
 * display.
 */
#include "ErrorLine.h"

#include "NameText.h"
#include "base/Utf8.h"
#include "htmlparser/HtmlError.h"

namespace Quorvane {

std::string ErrorMessage(const std::exception& error) {
  if (const auto* parserError = dynamic_cast<const HtmlTree::Exception*>(&error))
    return Base::Utf16ToUtf8(parserError->Message());
  return error.what();
}

std::string ShownErrorMessage(const std::exception& error) {
  const auto* parserError = dynamic_cast<const HtmlTree::Exception*>(&error);
  if (!parserError || parserError->QuotedFrom() == HtmlTree::Exception::kNoQuote) return ErrorMessage(error);
  // QuotedFrom counts UTF-16 units, so the message is cut before conversion; an offset into the
  // UTF-8 text would differ after any non-ASCII character.
  const std::u16string_view message = parserError->Message();
  return Base::Utf16ToUtf8(message.substr(0, parserError->QuotedFrom())) +
         EscapeName(Base::Utf16ToUtf8(message.substr(parserError->QuotedFrom())));
}

}  // namespace Quorvane
