#pragma once
// The HTML parser's public header: parse a text into a counted node tree,
// query it with selectors, render it back to markup or text.

#include "Entities.h"      // DecodeEntities
#include "HtmlElement.h"   // IHtmlElement, IHtmlElementList, THtmlListEnumerator
#include "HtmlError.h"     // Exception, EArgumentOutOfRangeException
#include "TreeBuilder.h"   // ParseHtml
#include "Utf8.h"          // Utf8ToUtf16, Utf16ToUtf8
