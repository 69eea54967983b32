// Which quirks mode a DOCTYPE puts the document in: its name, its public
// and system identifiers against the legacy identifiers browsers keep.
#include <algorithm>
#include <array>
#include <string_view>

#include "CodePoints.h"
#include "TreeBuilder.h"

namespace HtmlTree::Html5 {

namespace {

// The size test must come first: std::equal reads as many characters of `text` as `prefix` has, so
// a shorter text would be read past its end. Both sides are lowered, so neither the identifier nor
// the table needs a fixed case. An empty prefix matches every text.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return ToAsciiLower(static_cast<unsigned char>(a)) == ToAsciiLower(static_cast<unsigned char>(b));
         });
}

// With the sizes equal, the prefix test covers the whole string: "html" equals "HTML", while "HTML
// 2" fails on its size before a character is compared.
bool EqualsIgnoringCase(std::string_view text, std::string_view other) {
  return text.size() == other.size() && StartsWithIgnoringCase(text, other);
}

// Each entry is matched as a prefix, so "-//W3C//DTD HTML 3.2//EN" is caught by "-//W3C//DTD HTML
// 3.2//" whatever language follows. The order does not change the answer. The count must equal the
// number of entries: too small does not compile, and too large leaves an empty view at the end,
// which would match every public identifier.
constexpr std::array<std::string_view, 55> kQuirksPublicPrefixes = {
    "+//Silmaril//dtd html Pro v0r11 19970101//",
    "-//AS//DTD HTML 3.0 asWedit + extensions//",
    "-//AdvaSoft Ltd//DTD HTML 3.0 asWedit + extensions//",
    "-//IETF//DTD HTML 2.0 Level 1//",
    "-//IETF//DTD HTML 2.0 Level 2//",
    "-//IETF//DTD HTML 2.0 Strict Level 1//",
    "-//IETF//DTD HTML 2.0 Strict Level 2//",
    "-//IETF//DTD HTML 2.0 Strict//",
    "-//IETF//DTD HTML 2.0//",
    "-//IETF//DTD HTML 2.1E//",
    "-//IETF//DTD HTML 3.0//",
    "-//IETF//DTD HTML 3.2 Final//",
    "-//IETF//DTD HTML 3.2//",
    "-//IETF//DTD HTML 3//",
    "-//IETF//DTD HTML Level 0//",
    "-//IETF//DTD HTML Level 1//",
    "-//IETF//DTD HTML Level 2//",
    "-//IETF//DTD HTML Level 3//",
    "-//IETF//DTD HTML Strict Level 0//",
    "-//IETF//DTD HTML Strict Level 1//",
    "-//IETF//DTD HTML Strict Level 2//",
    "-//IETF//DTD HTML Strict Level 3//",
    "-//IETF//DTD HTML Strict//",
    "-//IETF//DTD HTML//",
    "-//Metrius//DTD Metrius Presentational//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 2.0 Tables//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 3.0 Tables//",
    "-//Netscape Comm. Corp.//DTD HTML//",
    "-//Netscape Comm. Corp.//DTD Strict HTML//",
    "-//O'Reilly and Associates//DTD HTML 2.0//",
    "-//O'Reilly and Associates//DTD HTML Extended 1.0//",
    "-//O'Reilly and Associates//DTD HTML Extended Relaxed 1.0//",
    "-//SQ//DTD HTML 2.0 HoTMetaL + extensions//",
    "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//",
    "-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//",
    "-//Spyglass//DTD HTML 2.0 Extended//",
    "-//Sun Microsystems Corp.//DTD HotJava HTML//",
    "-//Sun Microsystems Corp.//DTD HotJava Strict HTML//",
    "-//W3C//DTD HTML 3 1995-03-24//",
    "-//W3C//DTD HTML 3.2 Draft//",
    "-//W3C//DTD HTML 3.2 Final//",
    "-//W3C//DTD HTML 3.2//",
    "-//W3C//DTD HTML 3.2S Draft//",
    "-//W3C//DTD HTML 4.0 Frameset//",
    "-//W3C//DTD HTML 4.0 Transitional//",
    "-//W3C//DTD HTML Experimental 19960712//",
    "-//W3C//DTD HTML Experimental 970421//",
    "-//W3C//DTD W3 HTML//",
    "-//W3O//DTD W3 HTML 3.0//",
    "-//WebTechs//DTD Mozilla HTML 2.0//",
    "-//WebTechs//DTD Mozilla HTML//",
};

}  // namespace

// The tests run from full quirks down to limited quirks and the first hit returns, so an
// identifier that meets both kinds gets the stronger mode.
QuirksMode TreeBuilder::QuirksOf(const Token& doctype) {
  const std::string_view publicId = doctype.publicId;
  const std::string_view systemId = doctype.systemId;
  // HTML 4.01 Frameset and Transitional are kept out of the prefix table because their mode
  // depends on the system identifier: quirks without one, limited quirks with one.
  const bool html401 = StartsWithIgnoringCase(publicId, "-//W3C//DTD HTML 4.01 Frameset//") ||
                       StartsWithIgnoringCase(publicId, "-//W3C//DTD HTML 4.01 Transitional//");
  // The name is compared exactly, so it has to arrive in lower case: "HTML" here would mean
  // quirks. An empty name means quirks too.
  if (doctype.forceQuirks || doctype.name != "html") return QuirksMode::kQuirks;
  if (doctype.hasPublicId) {
    // These three must match as a whole. Taken as a prefix, "HTML" would also catch any longer
    // identifier that starts with those letters.
    if (EqualsIgnoringCase(publicId, "-//W3O//DTD W3 HTML Strict 3.0//EN//") ||
        EqualsIgnoringCase(publicId, "-/W3C/DTD HTML 4.0 Transitional/EN") ||
        EqualsIgnoringCase(publicId, "HTML")) {
      return QuirksMode::kQuirks;
    }
    for (const std::string_view prefix : kQuirksPublicPrefixes) {
      if (StartsWithIgnoringCase(publicId, prefix)) return QuirksMode::kQuirks;
    }
    if (!doctype.hasSystemId && html401) return QuirksMode::kQuirks;
  }
  // This needs no public identifier, and it stands before the limited-quirks tests so that it wins
  // even when the public identifier is XHTML 1.0 Transitional.
  if (doctype.hasSystemId &&
      EqualsIgnoringCase(systemId, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")) {
    return QuirksMode::kQuirks;
  }
  if (doctype.hasPublicId) {
    if (StartsWithIgnoringCase(publicId, "-//W3C//DTD XHTML 1.0 Frameset//") ||
        StartsWithIgnoringCase(publicId, "-//W3C//DTD XHTML 1.0 Transitional//")) {
      return QuirksMode::kLimitedQuirks;
    }
    // The same 4.01 identifiers without a system identifier have already returned kQuirks above.
    if (doctype.hasSystemId && html401) return QuirksMode::kLimitedQuirks;
  }
  return QuirksMode::kNoQuirks;
}

}  // namespace HtmlTree::Html5
