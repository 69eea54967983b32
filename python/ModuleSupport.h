#pragma once
// What the parts of the Python module share: the module's exceptions, a
// page handed over as bytes or str, the link options of links() and
// archive() turned into the batch run's, and the links of one page collected
// as Link values. Conversion only: the work is the batch item's
// (core/batch/ItemWork.h), as quorvane-cli links does it.

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/ItemWork.h"
#include "core/links/LinkKinds.h"

namespace QuorvanePython {

namespace py = pybind11;

// One link as quorvane-cli links --format jsonl writes it (UTF-8 texts).
struct TLink {
  std::string Value;                  // "link": the link as the rules made it
  std::string Raw;                    // "raw": the attribute as written
  std::string Text;                   // "text"
  std::optional<std::int32_t> Line;   // "line", "col": where its element starts (none: a stored
  std::optional<std::int32_t> Col;    //   redirect's Location)
  std::optional<std::string> Host;    // with resolve: the serialised host, if any
  std::optional<std::string> Domain;  // with resolve: the registered domain, if any
  std::optional<std::string> Path;    // the kind all: "A@/href", "IMG@/srcset", "HTTP@/Location" ...
};

// The link options of links() and archive(), as given.
struct TLinkArgs {
  std::string Kind = "page";
  std::optional<std::string> Base;
  bool Resolve = false;
  bool All = false;
  bool Html5 = false;
  bool Lenient = false;
  std::optional<std::string> Charset;
  bool Lazy = false;
  bool KeepSchemes = false;
  bool External = false;
};

// The options of a call: the batch item's work and how its links are listed.
struct TLinkCall {
  Quorvane::TItemWorkOptions Work;
  Quorvane::TLinkKind Kind = Quorvane::TLinkKind::Page;
  std::string KindName;
  bool All = false;
};

// Registers the exceptions Error and ParseError and the warning PageWarning.
void BindErrors(py::module_& module);

// `args` checked and turned into a call: raises ValueError for an unknown
// kind, external without resolve, and a charset for a str page (`textPage`).
TLinkCall MakeLinkCall(const TLinkArgs& args, bool textPage = false);

// The bytes of a page given as bytes, bytearray, memoryview or str (as
// UTF-8). Raises TypeError for anything else.
std::string PageBytes(const py::handle& page);

// Whether `page` is a str.
bool IsTextPage(const py::handle& page);

// Makes the outputs that collect a page's links as TLink values (each once,
// letter case ignored, unless `all`), into `links`.
Quorvane::TPageOutputMaker LinkCollector(const TLinkCall& call, std::vector<TLink>& links);

// Raises the Python exception of a failed item (GIL held): ParseError for a
// parse error, Error with its kind for the others.
[[noreturn]] void RaiseItemError(const Quorvane::TItemResult& result);

// The warnings of an item (a charset that is only a guess, a page cut short,
// values that could not be resolved) as PageWarning (GIL held).
void WarnAbout(const Quorvane::TItemResult& result);

// The exception types, once registered.
py::handle ErrorType();
py::handle ParseErrorType();

// Raises Error of `kind` with `message` (GIL held).
[[noreturn]] void RaiseError(const std::string& kind, const std::string& message);

// Raises ParseError with the parser's `message` (GIL held): its line and
// column read from the message where it names them.
[[noreturn]] void RaiseParseError(const std::string& message);

}  // namespace QuorvanePython
