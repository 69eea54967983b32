#pragma once
// Decoding of a response body by the charset its Content-Type header names.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvane {

// A body that cannot be decoded: the charset is unknown. what() names it.
class ECharsetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The charset name a Content-Type header value names, or nothing.
//   1. Cut the value into parameters at each ";" (the media type counts as
//      the first part).
//   2. Take the first part that, after leading blanks, begins with "charset"
//      in any letter case. None: no charset is named.
//   3. That part must hold exactly one "="; otherwise no charset is named.
//   4. The name is the text after the "=", trimmed of blanks, then of one
//      pair of enclosing single or double quotes, then of blanks again.
//   5. An empty name counts as none.
// Blanks are TAB, LF, CR and space.
std::optional<std::string> CharsetFromContentType(std::string_view contentType);

// Whether DecodeBody reads a body named `charset` with the UTF-8 decoder:
// no name, an empty one, "utf-8" or one of its other labels ("utf8" ...), in
// any letter case. (A caller that parses UTF-8 bytes directly skips the decode.)
bool IsUtf8Label(const std::optional<std::string>& charset);

// Decodes `body` by `charset` (a name as above, or nothing):
//   1. No name, or "utf-8" in any letter case: UTF-8, each ill-formed
//      sequence becoming U+FFFD.
//   2. A name browsers read differently from ICU's own alias of it (the
//      small table in Charset.cpp: "gbk" and "gb2312" are GB 18030, "latin1"
//      and "us-ascii" are windows-1252, and so on) decodes as browsers do.
//   3. Any other name goes to ICU by that name.
//   4. Bytes the charset does not define become U+FFFD.
// A byte-order mark at the start stays (as U+FEFF); the markup is not looked
// at. Raises ECharsetError "Unknown charset: NAME" for a name no decoder knows,
// NAME escaped as EscapeName (core/batch/NameText.h) writes it.
// The names that go to ICU load it on the first such call (IcuLibrary.h); when
// it cannot be loaded, ECharsetError says so ("Cannot load libicuuc.so.72: ...").
std::u16string DecodeBody(std::string_view body, const std::optional<std::string>& charset);

}  // namespace Quorvane
