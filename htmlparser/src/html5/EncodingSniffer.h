#pragma once
// Which encoding a page's bytes are in, before they are decoded: a byte
// order mark, else the transport's charset, else a <meta> among the first
// 1,024 bytes (the prescan, which reads just enough markup to find it).

#include <cstddef>
#include <string_view>

namespace HtmlTree::Html5 {

// The encoding a byte order mark at the start names, or empty.
std::string_view EncodingFromByteOrderMark(std::string_view bytes);

// The encoding the first 1,024 bytes declare with <meta charset> or <meta
// http-equiv="content-type" content="...; charset=...">, or empty. A
// UTF-16 declaration means UTF-8 (the bytes were read as ASCII), and
// x-user-defined means windows-1252.
std::string_view PrescanForMetaEncoding(std::string_view bytes);

// The encoding `charset=` names in a content attribute, or empty.
std::string_view EncodingFromContentAttribute(std::string_view content);

// The whole rule: the byte order mark, then `transportCharset` (a label
// from the transport, may be empty), then the prescan; empty when none of
// them names an encoding (the caller's detector or default decides).
std::string_view SniffEncoding(std::string_view bytes, std::string_view transportCharset = {});

}  // namespace HtmlTree::Html5
