#pragma once
// The input stream of the HTML5 parse: UTF-8 text with every CR LF pair and
// every lone CR turned into LF, as the tokenizer must see it.

#include <string>
#include <string_view>

namespace HtmlTree::Html5 {

// The text with its line breaks normalised: `text` itself when it holds no
// CR, otherwise the normalised copy written into `buffer`.
std::string_view NormalizeNewlines(std::string_view text, std::string& buffer);

}  // namespace HtmlTree::Html5
