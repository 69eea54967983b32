#pragma once
// Whether a web archive record holds a page the link run lists, and if not
// why not (the reason names the skip counter).

#include <string_view>

#include "HttpResponse.h"
#include "WarcRecord.h"

namespace Quorvane {

enum class TWarcPageCheck { Page, NotResponse, NotHttp, NotSuccess, NotHtml };

// The part of the check that needs only the record: NotResponse for every
// type but "response" (request, metadata, warcinfo, revisit, resource, ...);
// NotHttp for a response whose target is no http(s) address (a "dns:" lookup)
// or whose Content-Type names something other than "application/http";
// otherwise Page: its HTTP response decides the rest (CheckWarcPage). Call it
// before ReadHttpResponse, which fails on a block that holds no HTTP response.
TWarcPageCheck CheckWarcRecord(const TWarcRecord& record);

// Sorts a record: CheckWarcRecord first; then, from `response` (ReadHttpResponse
// of its block, read by the caller): NotSuccess for a status outside 200-299;
// NotHtml unless the payload is HTML, which the first of these that names a
// type decides:
//   1. the HTTP Content-Type ("text/html" and "application/xhtml+xml" are HTML);
//   2. the record's WARC-Identified-Payload-Type, the same way;
//   3. sniffing: after a UTF-8 byte order mark and blanks, the payload begins
//      with "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",
//      "<DIV", "<FONT", "<TABLE", "<A", "<STYLE", "<TITLE", "<B", "<BODY",
//      "<BR", "<P" or "<!--" (letter case ignored), then a space or ">".
// A type that is empty, "unknown/unknown", "application/unknown" or "*/*" names none.
TWarcPageCheck CheckWarcPage(const TWarcRecord& record, const THttpResponse& response);

// The check's name for counters and messages: "page", "not-response", "not-http", "not-2xx", "not-html".
std::string_view WarcPageCheckName(TWarcPageCheck check);

}  // namespace Quorvane
