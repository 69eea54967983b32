#pragma once
// A failure's message as standard error shows it. Standard error is read by
// people at terminals and by programs line by line, so what a page or a
// server wrote into a message (the page text a parse error quotes) must not
// end the message's line, forge another or reach the terminal: it is escaped
// as names are. Programs that take the message as data (jsonl) get it exact.

#include <exception>
#include <string>

namespace Quorvane {

// The message of `error` in UTF-8, whole: the parser's message (U+0000 in it
// included), else what().
std::string ErrorMessage(const std::exception& error);

// ErrorMessage, with the page text the parser's message quotes (from its
// QuotedFrom on, htmlparser/HtmlError.h) escaped as EscapeName (NameText.h)
// escapes a name. The system's own text stays as it is.
std::string ShownErrorMessage(const std::exception& error);

}  // namespace Quorvane
