#pragma once
// The file: address of a file, the base a saved page's relative links are
// resolved against when it names none of its own.

#include <string>
#include <string_view>

namespace Quorvane {

// The address "file:///..." of the file `path` (UTF-8; relative to the
// current folder or absolute): its absolute path with "/" between the
// folders ("file:///C:/pages/a.html" on Windows, "file://server/share/a.html"
// for a share), each byte other than letters, digits, "/" and
// -._~!$&'()*+,;=:@ percent-encoded (so "%" and "#" in a name stay the
// name's). Empty when the absolute path cannot be had.
std::string FileUrl(std::string_view path);

}  // namespace Quorvane
