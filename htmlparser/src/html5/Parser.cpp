/*
 * Runs one whole parse: the text is normalised, a tokenizer over it is handed to a tree builder
 * that fills the result's document, and the findings are copied out after the run.
 */
#include "Parser.h"

#include "InputStream.h"
#include "Tokenizer.h"
#include "TreeBuilder.h"

namespace HtmlTree::Html5 {

ParseResult Parse(std::string_view text, const ParseOptions& options, bool collectErrors) {
  ParseResult result;
  std::string buffer;
  const std::string_view input = NormalizeNewlines(text, buffer);
  ParseErrorLog log;
  ParseErrorLog* errors = collectErrors ? &log : nullptr;
  Tokenizer tokenizer(input, errors);
  TreeBuilder builder(result.document, tokenizer, errors, options.scripting);
  // The context must be set before Run. "svg path" gives the SVG namespace and the name "path";
  // "td" has no prefix and stays HTML.
  if (!options.fragmentContext.empty()) {
    std::string_view name = options.fragmentContext;
    Namespace ns = Namespace::kHtml;
    if (name.substr(0, 4) == "svg ") {
      ns = Namespace::kSvg;
      name.remove_prefix(4);
    } else if (name.substr(0, 5) == "math ") {
      ns = Namespace::kMathMl;
      name.remove_prefix(5);
    }
    builder.SetFragmentContext(ns, name);
  }
  builder.Run();
  if (!options.fragmentContext.empty()) result.root = builder.FragmentRoot();
  result.declaredEncoding = builder.DeclaredEncoding();
  // The logged offsets count bytes of the normalised input, so lines are counted there and not in
  // `text`.
  if (collectErrors) result.errors = log.Located(input);
  return result;
}

}  // namespace HtmlTree::Html5
