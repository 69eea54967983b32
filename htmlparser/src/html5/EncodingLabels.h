#pragma once
// The names of the character encodings by which a page may label itself
// ("latin1", "sjis", "utf8"), each mapped to the one encoding it means.

#include <string_view>

namespace HtmlTree::Html5 {

// The canonical name of the encoding a label names ("windows-1252" for
// " Latin1 "), ASCII case and surrounding blanks ignored; empty for a label
// no encoding has.
std::string_view EncodingForLabel(std::string_view label);

}  // namespace HtmlTree::Html5
