#pragma once
// A token of the HTML5 tokenizer. The tokenizer owns two and refills them
// (their buffers keep their room from token to token); a token read from it
// stays valid until the next read.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tags.h"

namespace HtmlTree::Html5 {

enum class TokenKind : unsigned char { kDoctype, kStartTag, kEndTag, kComment, kCharacters, kEof };

struct TokenAttribute {
  std::string name;   // ASCII letters folded to lower case
  std::string value;  // character references decoded
};

struct Token {
  TokenKind kind = TokenKind::kEof;
  // Tag name (ASCII lower case) or the DOCTYPE's name.
  std::string name;
  // The tag name's number (kOther for names the tree builder never tests,
  // and for tokens that are no tags).
  Tag tag = Tag::kOther;
  // Characters (UTF-8; a U+0000 in the data state stays U+0000) or comment text.
  std::string data;
  bool selfClosing = false;
  // DOCTYPE only: which parts were present, and the force-quirks flag.
  bool hasName = false;
  bool hasPublicId = false;
  bool hasSystemId = false;
  bool forceQuirks = false;
  std::string publicId;
  std::string systemId;

  std::span<const TokenAttribute> Attributes() const { return {slots.data(), attributeCount}; }
  // The value of the attribute `lowerName`, or null.
  const std::string* FindAttribute(std::string_view lowerName) const {
    for (std::size_t i = 0; i < attributeCount; ++i) {
      if (slots[i].name == lowerName) return &slots[i].value;
    }
    return nullptr;
  }

  // Attribute slots: the first attributeCount are the tag's; the rest keep
  // their room for later tags.
  std::vector<TokenAttribute> slots;
  std::size_t attributeCount = 0;
};

}  // namespace HtmlTree::Html5
