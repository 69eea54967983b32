#pragma once
// The HTML5 parse's tree as the html5lib tree-construction tests write the
// "#document" section of a case, so a tree can be checked against the
// public suites with one call.

#include <string>
#include <string_view>

#include "HtmlParse.h"

namespace HtmlTree {

// The tree the HTML5 parse (options.Scripting as given; options.Html5 is
// implied) builds from the UTF-8 `bytes`, one line per node ("| " and two
// spaces a level, attributes sorted on their own lines, "content" under a
// template, "<svg svg>" and "<math math>" names), each line ending in LF.
// With a `fragmentContext` ("td", "svg path", "math annotation-xml") the
// bytes are parsed as a fragment in that context element.
std::string Html5TestTree(std::string_view bytes, const TParseOptions& options,
                          std::string_view fragmentContext = {});

}  // namespace HtmlTree
