/*
 * Sorts an exception raised for an input into a kind, and gives a kind its output word and its
 * standing as skip or failure. The three functions keep no state.
 */
#include "InputError.h"

#include "core/fetch/FetchError.h"
#include "core/platform/SharedLibrary.h"
#include "core/text/Charset.h"
#include "htmlparser/HtmlError.h"

namespace Quorvane {

std::string_view InputErrorKindName(TInputErrorKind kind) {
  switch (kind) {
    case TInputErrorKind::Read:
      return "read";
    case TInputErrorKind::TooLarge:
      return "too-large";
    case TInputErrorKind::Address:
      return "address";
    case TInputErrorKind::Fetch:
      return "fetch";
    case TInputErrorKind::HttpStatus:
      return "http-status";
    case TInputErrorKind::Charset:
      return "charset";
    case TInputErrorKind::Parse:
      return "parse";
    case TInputErrorKind::Library:
      return "library";
    case TInputErrorKind::Name:
      return "name";
    case TInputErrorKind::Warc:
      return "warc";
    case TInputErrorKind::NotHtml:
      return "not-html";
    case TInputErrorKind::NoPages:
      return "no-pages";
    case TInputErrorKind::NotFile:
      return "not-file";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // about a kind that has no word here.
  return "read";
}

bool IsSkip(TInputErrorKind kind) {
  return kind == TInputErrorKind::NotHtml || kind == TInputErrorKind::NoPages ||
         kind == TInputErrorKind::NotFile;
}

TInputErrorKind InputErrorKindOf(const std::exception& error) {
  // The casts test the thrown object's real type, so pass the caught reference: a copy sliced to
  // std::exception would end as Read.
  if (const auto* input = dynamic_cast<const EInputError*>(&error)) return input->Kind();
  if (dynamic_cast<const HtmlTree::Exception*>(&error)) return TInputErrorKind::Parse;
  // Tested before EFetchError because the first match wins: an oversized body must not come out as
  // plain Fetch.
  if (dynamic_cast<const EBodyTooLarge*>(&error)) return TInputErrorKind::TooLarge;
  if (dynamic_cast<const EFetchError*>(&error)) return TInputErrorKind::Fetch;
  if (dynamic_cast<const ECharsetError*>(&error)) return TInputErrorKind::Charset;
  if (dynamic_cast<const ELibraryError*>(&error)) return TInputErrorKind::Library;
  return TInputErrorKind::Read;
}

}  // namespace Quorvane
