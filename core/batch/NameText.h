#pragma once
// How the name of an input is written where people and programs read it: on
// standard error escaped so that any name keeps to one line and shows every
// byte, and in jsonl with its exact bytes recoverable.

#include <string>
#include <string_view>

namespace Quorvane {

// `name` escaped as `ls --quoting-style=escape` writes it: a backslash as
// "\\", a space as "\ ", TAB, LF, CR, BEL, BS, VT and FF as "\t", "\n",
// "\r", "\a", "\b", "\v", "\f", any other control byte, DEL and every byte
// of an ill-formed UTF-8 sequence as three octal digits ("\001", "\377");
// well-formed UTF-8 characters as they are.
std::string EscapeName(std::string_view name);

// A file's or folder's name escaped as EscapeName does, except that on
// Windows, where a backslash can only separate names, it stays as it is
// ("pages\a.html", not "pages\\a.html").
std::string EscapeFileName(std::string_view name);

// Whether `bytes` is well-formed UTF-8 (no surrogates, no overlong forms,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// `bytes` in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

}  // namespace Quorvane
