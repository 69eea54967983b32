#pragma once
// A page read under `--charset auto`: its charset found (CharsetSniff.h),
// its bytes decoded and parsed, and, when the charset was only a guess, read
// again by the first charset a <meta> of the parsed page declares, as
// browsers read a page again when the parse meets a declaration that the
// first 1024 bytes did not hold.

#include <optional>
#include <string>
#include <string_view>

#include "CharsetSniff.h"
#include "htmlparser/HtmlTree.h"

namespace Quorvane {

struct TSniffedPage {
  HtmlTree::Ref<HtmlTree::IHtmlElement> Document;
  std::string Charset;  // the encoding it was read in (lower case)
  TCharsetSource Source = TCharsetSource::Fallback;
  // What the user should be told: that the charset is unknown and
  // windows-1252 was used (TSniffedCharset::Warning). Empty: nothing.
  std::string Warning;
};

// The first charset a meta element of `document` declares, in document
// order, by its charset attribute or by http-equiv="Content-Type" with a
// content naming one (the prescan's rules, CharsetSniff.h); a declaration
// DeclaredEncoding passes over is passed over. Nothing when none does.
std::optional<std::string> DeclaredInTree(const HtmlTree::TNodeView& document);

// Reads `bytes`:
//   1. SniffCharset(bytes, declared) finds the charset;
//   2. the bytes (less a byte-order mark) are decoded by it and parsed;
//   3. when it came from the detector or is the fallback (a guess), and a
//      meta element of the parsed page declares another charset
//      (DeclaredInTree), the bytes are decoded by that one and parsed again;
//      the warning then goes.
// Each parse is as `parse` says. Raises ECharsetError (no ICU when it is
// needed) and HtmlTree::Exception.
TSniffedPage ParseSniffedPage(std::string_view bytes, const std::optional<std::string>& declared,
                              const HtmlTree::TParseOptions& parse = {});

}  // namespace Quorvane
