/*
 * Decides in two stages whether an archive record is an HTML page. CheckWarcRecord judges by the
 * record's own headers, and CheckWarcPage runs it again first, so its refusal wins over anything
 * the HTTP response says. Declared types come next, and the payload's bytes are sniffed only when
 * no declaration names a type. No state is kept between calls.
 */
#include "WarcPageCheck.h"

#include <array>
#include <string>

#include "base/AsciiCase.h"

namespace Quorvane {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The media type of a Content-Type value: before any ";", trimmed, in lower case.
std::string MediaType(std::string_view value) {
  // Without a ";" find returns npos and the whole value stays. "Text/HTML ; charset=utf-8" becomes
  // "text/html".
  value = value.substr(0, value.find(';'));
  while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
  return Base::LowerCaseAscii(value);
}

enum class TNamed { None, Html, Other };

TNamed Named(std::string_view value) {
  const std::string type = MediaType(value);
  if (type.empty() || type == "unknown/unknown" || type == "application/unknown" || type == "*/*")
    return TNamed::None;
  return type == "text/html" || type == "application/xhtml+xml" ? TNamed::Html : TNamed::Other;
}

bool SniffsAsHtml(std::string_view payload) {
  static constexpr std::array<std::string_view, 17> kStarts = {
      "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
      "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};
  // The mark is dropped only at the very start; after a blank it stays, and no start matches.
  if (payload.substr(0, 3) == "\xEF\xBB\xBF") payload.remove_prefix(3);
  while (!payload.empty() && IsSpace(payload.front())) payload.remove_prefix(1);
  for (std::string_view start : kStarts) {
    // The strict size test keeps the index below in range, so a bare "<html" does not match. The
    // next character separates "<b" from "<body": for "<body>" the entry "<b" meets "o" and fails,
    // then "<body" matches.
    if (payload.size() > start.size() && Base::StartsWithLowerAscii(payload, start) &&
        (payload[start.size()] == ' ' || payload[start.size()] == '>'))
      return true;
  }
  return false;
}

}  // namespace

TWarcPageCheck CheckWarcRecord(const TWarcRecord& record) {
  // With the length fixed at 8, the prefix test means equality, ignoring letter case.
  if (record.Type.size() != 8 || !Base::StartsWithLowerAscii(std::string_view(record.Type), "response"))
    return TWarcPageCheck::NotResponse;
  const std::string_view target = record.TargetUri;
  if (!Base::StartsWithLowerAscii(target, "http://") && !Base::StartsWithLowerAscii(target, "https://"))
    return TWarcPageCheck::NotHttp;
  const std::string type = MediaType(record.ContentType);
  if (!type.empty() && type != "application/http") return TWarcPageCheck::NotHttp;
  return TWarcPageCheck::Page;
}

TWarcPageCheck CheckWarcPage(const TWarcRecord& record, const THttpResponse& response) {
  const TWarcPageCheck kind = CheckWarcRecord(record);
  if (kind != TWarcPageCheck::Page) return kind;
  if (response.Status < 200 || response.Status > 299) return TWarcPageCheck::NotSuccess;
  for (std::string_view type :
       {std::string_view(response.ContentType), std::string_view(record.IdentifiedPayloadType)}) {
    // An HTTP "image/png" ends the loop as NotHtml, even if the record's identified type is
    // "text/html".
    const TNamed named = Named(type);
    if (named != TNamed::None) return named == TNamed::Html ? TWarcPageCheck::Page : TWarcPageCheck::NotHtml;
  }
  return SniffsAsHtml(response.Payload()) ? TWarcPageCheck::Page : TWarcPageCheck::NotHtml;
}

std::string_view WarcPageCheckName(TWarcPageCheck check) {
  switch (check) {
    case TWarcPageCheck::Page:
      return "page";
    case TWarcPageCheck::NotResponse:
      return "not-response";
    case TWarcPageCheck::NotHttp:
      return "not-http";
    case TWarcPageCheck::NotSuccess:
      return "not-2xx";
    case TWarcPageCheck::NotHtml:
      return "not-html";
  }
  return "page";
}

}  // namespace Quorvane
