#pragma once
// Texts between UTF-8 and the UTF-16 of Windows' wide functions, and the
// system's text for an error code: the platform files' own helpers on
// Windows (nothing of it exists elsewhere).

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <string_view>

namespace Quorvane {

// UTF-8 to UTF-16 and back; an ill-formed sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view wide);

// The system's text for the error `code`, in UTF-8, without the line break
// Windows ends it with. The text's "%1" (the file the error is about, as in
// "%1 is not a valid Win32 application.") becomes `fileName`; the system's
// other inserts are left as they are, never read from memory that is not there.
std::string SystemErrorText(DWORD code, std::string_view fileName);

}  // namespace Quorvane

#endif
