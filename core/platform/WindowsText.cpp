/*
 * Both conversions call Windows twice, first for the length and then to fill a string of that
 * size; the error lookup edits its message in UTF-16 between them.
 */
#include "WindowsText.h"

#ifdef _WIN32

namespace Quorvane {

std::wstring Utf8ToWide(std::string_view text) {
  // The Windows call rejects a zero length, so empty text is answered here.
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Given an explicit length, the call needs no terminating NUL and counts none in `size`.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

std::string SystemErrorText(DWORD code, std::string_view fileName) {
  wchar_t* text = nullptr;
  // Windows allocates the buffer and stores its address in `text`, hence the cast; LocalFree must
  // release it.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "error " + std::to_string(code);
  std::wstring wide(text, length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
    wide.pop_back();
  const std::wstring wideFileName = Utf8ToWide(fileName);
  // The search resumes behind the inserted name, so a "%1" within the name is not replaced again,
  // which would never end.
  for (size_t at = wide.find(L"%1"); at != std::wstring::npos;
       at = wide.find(L"%1", at + wideFileName.size()))
    wide.replace(at, 2, wideFileName);
  return WideToUtf8(wide);
}

}  // namespace Quorvane

#endif
