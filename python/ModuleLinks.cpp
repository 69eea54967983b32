// quorvane.links and quorvane.links_output: one page's links, as
// quorvane-cli links lists them, as Link values or in the cli's formats.

#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModuleParts.h"
#include "ModuleSupport.h"
#include "cli/LinkOutput.h"

namespace QuorvanePython {

namespace {

// A page handed over, named `name` in the output.
Quorvane::TLinkInput PageNamed(std::string name) {
  // Only the name is filled in; the page itself travels beside this input as bytes.
  Quorvane::TLinkInput input;
  input.Name = std::move(name);
  return input;
}

// Runs in three stages: options and page are read with the GIL, the page is worked on without it
// while the collector appends to links, and the outcome is raised or returned with the GIL again.
std::vector<TLink> Links(const py::object& page, const TLinkArgs& args) {
  // The options are checked before the page is copied, so a bad kind fails early. The collector
  // keeps a reference to call, which must therefore outlive the work below.
  const TLinkCall call = MakeLinkCall(args, IsTextPage(page));
  std::string bytes = PageBytes(page);
  std::vector<TLink> links;
  Quorvane::TItemResult result;
  {
    // Nothing in this block may touch a Python object. The GIL is back at the closing brace,
    // before the lines below raise or warn.
    py::gil_scoped_release release;
    result = Quorvane::WorkOnBytes(call.Work, LinkCollector(call, links), PageNamed("-"), std::move(bytes));
  }
  // This throws, so links gathered before the failure are dropped with the vector, and no warnings
  // are issued for a failed page.
  if (result.ErrorKind) RaiseItemError(result);
  WarnAbout(result);
  return links;
}

// Takes the same path as Links, but the output maker builds the cli's writer, and the finished
// text comes back in result.Out.
py::bytes LinksOutput(const py::object& page, const TLinkArgs& args, const std::string& format,
                      const std::string& name) {
  const TLinkCall call = MakeLinkCall(args, IsTextPage(page));
  const std::optional<QuorvaneCli::TLinkFormat> chosen = QuorvaneCli::LinkFormatFromName(format);
  // An unknown format is a ValueError that lists the known names, raised before the page is read.
  // The comma goes before each name but the first, since names is empty only then.
  if (!chosen) {
    std::string names;
    for (std::string_view known : QuorvaneCli::kLinkFormatNames)
      names += (names.empty() ? "" : ", ") + std::string(known);
    throw py::value_error("unknown format '" + format + "' (" + names + ")");
  }
  std::string bytes = PageBytes(page);
  Quorvane::TItemResult result;
  {
    py::gil_scoped_release release;
    // The maker borrows chosen and call by reference; both are locals of the enclosing function
    // and stay alive through the WorkOnBytes call.
    const Quorvane::TPageOutputMaker makeOutput = [&](std::string_view input, const Quorvane::TArchiveEntry*,
                                                      std::string_view) {
      return std::make_unique<QuorvaneCli::TLinkOutput>(*chosen, call.All, call.Kind, call.KindName, input);
    };
    // A copy, because call is const and the setting on the next line depends on the format.
    Quorvane::TItemWorkOptions work = call.Work;
    // MakeLinkCall turns domains on whenever resolve is set; here they stay on for jsonl alone.
    // With resolve=True and format="csv" this gives true && false, so no domains are asked for.
    work.Links.Domains = work.Links.Resolve && *chosen == QuorvaneCli::TLinkFormat::Jsonl;  // as the cli
    result = Quorvane::WorkOnBytes(work, makeOutput, PageNamed(name), std::move(bytes));
  }
  if (result.ErrorKind) RaiseItemError(result);
  WarnAbout(result);
  // Handed back as bytes without decoding, so the caller gets exactly what the writer produced.
  return py::bytes(result.Out);
}

}  // namespace

void BindLinks(py::module_& module) {
  // No constructor is bound and the fields are read-only, so Python code receives Link values but
  // cannot make or change them. As __eq__ is defined without __hash__, pybind11 marks the class
  // unhashable.
  py::class_<TLink>(module, "Link",
                    "One link of a page, as quorvane-cli links --format jsonl writes it: value (the "
                    "link), raw (its attribute as written), text, line and col (where its element "
                    "starts), host and domain (with resolve=True), path (the kind all: the element and "
                    "attribute, \"A@/href\").")
      .def_readonly("value", &TLink::Value)
      .def_readonly("raw", &TLink::Raw)
      .def_readonly("text", &TLink::Text)
      .def_readonly("line", &TLink::Line)
      .def_readonly("col", &TLink::Col)
      .def_readonly("host", &TLink::Host)
      .def_readonly("domain", &TLink::Domain)
      .def_readonly("path", &TLink::Path)
      .def("__eq__",
           [](const TLink& a, const TLink& b) {
             // The position counts too: the same address found at two places in a page gives two
             // unequal Links.
             return a.Value == b.Value && a.Raw == b.Raw && a.Text == b.Text && a.Line == b.Line &&
                    a.Col == b.Col && a.Host == b.Host && a.Domain == b.Domain && a.Path == b.Path;
           })
      .def("__repr__", [](const TLink& link) {
        return "Link(" + std::string(py::repr(py::str(link.Value))) +
               (link.Line ? ", line=" + std::to_string(*link.Line) + ", col=" + std::to_string(*link.Col)
                          : "") +
               ")";
      });

  module.def(
      "links",
      [](const py::object& page, const std::string& kind, std::optional<std::string> base, bool resolve,
         bool all, bool html5, bool lenient, std::optional<std::string> charset, bool lazy, bool keep_schemes,
         bool external) {
        // The braces fill TLinkArgs by position, and many neighbours are bools, so a swapped pair
        // would still compile. Keep this order in step with the struct and with the same list in
        // links_output and archive.
        return Links(page, {kind, std::move(base), resolve, all, html5, lenient, std::move(charset), lazy,
                            keep_schemes, external});
      },
      py::arg("page"), py::arg("kind") = "page", py::kw_only(), py::arg("base") = py::none(),
      py::arg("resolve") = false, py::arg("all") = false, py::arg("html5") = false,
      py::arg("lenient") = false, py::arg("charset") = py::none(), py::arg("lazy") = false,
      py::arg("keep_schemes") = false, py::arg("external") = false,
      R"(The KIND links of one page, as `quorvane-cli links KIND` lists them, as Link values.

page: the page's bytes (UTF-8 unless charset says otherwise) or a str.
kind: "page", "image", "script", "css" or "all" (quorvane.kinds() lists them).
base: the address the links are joined to (--base); resolve: resolve each
value as browsers do against the page's <base href>, else base (--resolve);
all: every occurrence, not each link once (--all); lenient: parse by a
browser's rules where the parser's own lose links (--lenient); charset: a
charset name, or "auto" to find it (--charset); lazy, keep_schemes,
external: --lazy, --keep-schemes, --external; html5: the HTML standard's
parse instead of the parser's own (its tree, as browsers build it).

Raises ParseError for a page that does not parse, Error for the other
failures (e.kind as the cli's jsonl names it); what the cli warns about
comes as PageWarning. The GIL is released while the page is parsed and
listed.)");

  module.def(
      "links_output",
      [](const py::object& page, const std::string& kind, const std::string& format, const std::string& name,
         std::optional<std::string> base, bool resolve, bool all, bool html5, bool lenient,
         std::optional<std::string> charset, bool lazy, bool keep_schemes, bool external) {
        // format and name are no link options and so travel outside TLinkArgs.
        return LinksOutput(page,
                           {kind, std::move(base), resolve, all, html5, lenient, std::move(charset), lazy,
                            keep_schemes, external},
                           format, name);
      },
      py::arg("page"), py::arg("kind") = "page", py::kw_only(), py::arg("format") = "lines",
      py::arg("name") = "-", py::arg("base") = py::none(), py::arg("resolve") = false, py::arg("all") = false,
      py::arg("html5") = false, py::arg("lenient") = false, py::arg("charset") = py::none(),
      py::arg("lazy") = false, py::arg("keep_schemes") = false, py::arg("external") = false,
      R"(The output `quorvane-cli links KIND --format FORMAT` writes for one page
(bytes, UTF-8): format "lines", "tsv", "jsonl" or "csv"; name is the input's name
its rows carry. The other arguments and the errors are those of links().)");
}

}  // namespace QuorvanePython
