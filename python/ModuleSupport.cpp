/*
 * Turns Python arguments into the options the page worker takes, and its results back into Link
 * values, exceptions and warnings. A binding calls MakeLinkCall and PageBytes with the GIL held,
 * gives the worker the maker from LinkCollector, and may release the GIL while that runs.
 * Afterwards, holding the GIL again, it passes the result to RaiseItemError or WarnAbout. The
 * exception types are shared by the whole file and filled in by BindErrors at import, which must
 * come before anything is raised.
 */
#include "ModuleSupport.h"

#include <memory>
#include <regex>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/Utf8.h"
#include "cli/LinkOutput.h"
#include "core/batch/InputError.h"
#include "core/links/LinkList.h"

namespace QuorvanePython {

namespace {

// Plain handles that keep the references BindErrors receives and never release them, so no
// destructor touches Python when the process ends.
py::handle error_type;
py::handle parse_error_type;
py::handle page_warning_type;

// Collects one page's links as TLink values, each once unless `all`, as the
// jsonl output lists them.
class TLinkCollector final : public Quorvane::IPageOutput {
 public:
  TLinkCollector(const TLinkCall& call, std::vector<TLink>& links) : FCall(call), FLinks(links) {}

  void Add(std::u16string_view link, const Quorvane::TLinkValue& value,
           const Quorvane::TLinkSite* site) override {
    // Each once as jsonl lists it: by the link (letter case ignored), and
    // for the kind all by its path and link.
    if (FCall.Kind == Quorvane::TLinkKind::All) {
      // The NUL keeps path and link apart, so "ab" + "c" and "a" + "bc" give different keys. One
      // link under two paths is listed twice. This branch needs value.Row to be set.
      std::u16string key(value.Row->Path);
      key += u'\0';
      key += link;
      if (!FSeen.insert(std::move(key)).second && !FCall.All) return;
    } else if (!FBox.AppendUnlessListed(link) && !FCall.All) {
      return;
    }
    // Added only after the duplicate check, so a skipped link leaves no blank entry behind.
    TLink& out = FLinks.emplace_back();
    out.Value = Base::Utf16ToUtf8(link);
    out.Raw = Base::Utf16ToUtf8(QuorvaneCli::RawValue(value));
    out.Text = Base::Utf16ToUtf8(QuorvaneCli::LinkText(FCall.Kind, value));
    // Without a node, line and col stay unset and read as None.
    if (value.Node) {
      const HtmlTree::TSourcePosition position = value.Node->Position();
      out.Line = position.Line;
      out.Col = position.Col;
    }
    if (value.Row) out.Path = Base::Utf16ToUtf8(value.Row->Path);
    if (site) {
      if (site->Host) out.Host = site->Host->Text;
      if (site->Domain) out.Domain = *site->Domain;
    }
  }
  // The links are already in the caller's vector, so there is no text to hand over.
  std::string Take() override { return {}; }

 private:
  // Both references belong to the caller and must outlive the collector.
  const TLinkCall& FCall;
  std::vector<TLink>& FLinks;
  Quorvane::TLinkList FBox;
  std::unordered_set<std::u16string> FSeen;  // the kind all: path NUL link
};

}  // namespace

void BindErrors(py::module_& module) {
  error_type = PyErr_NewExceptionWithDoc(
      "quorvane.Error",
      "A page or record that gave no links: .kind (the cli's jsonl error kinds: 'read', 'charset', "
      "'parse', 'not-html', 'library', 'warc', ...) and .message.",
      PyExc_Exception, nullptr);
  // Derived from Error, so "except quorvane.Error" catches it too; error_type must therefore be
  // created first.
  parse_error_type = PyErr_NewExceptionWithDoc(
      "quorvane.ParseError",
      "The parser's error: .message as the parser words it, .line and .col where it names them (else None).",
      error_type.ptr(), nullptr);
  page_warning_type = PyErr_NewExceptionWithDoc(
      "quorvane.PageWarning",
      "What quorvane-cli links tells on standard error about a page that still gave links (a charset "
      "that is only a guess, a page cut short, values that could not be resolved).",
      PyExc_UserWarning, nullptr);
  module.add_object("Error", error_type);
  module.add_object("ParseError", parse_error_type);
  module.add_object("PageWarning", page_warning_type);
}

py::handle ErrorType() { return error_type; }
py::handle ParseErrorType() { return parse_error_type; }

namespace {

// Calls the type to make the exception, then hangs the details on it as attributes. Needs the GIL.
[[noreturn]] void RaiseWith(py::handle type, const std::string& kind, const std::string& message,
                            py::object line, py::object col) {
  py::object error = type(message);
  error.attr("kind") = kind;
  error.attr("message") = message;
  // A plain Error gets no line or col attribute at all, not even None.
  if (type.is(parse_error_type)) {
    error.attr("line") = std::move(line);
    error.attr("col") = std::move(col);
  }
  // The Python error must be set before the throw, because error_already_set picks up the pending
  // one when it is constructed.
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

}  // namespace

void RaiseError(const std::string& kind, const std::string& message) {
  RaiseWith(error_type, kind, message, py::none(), py::none());
}

void RaiseParseError(const std::string& message) {
  // The parser names the place as "行:LINE;列:COL;" (a body without its end)
  // or "LineNum:LINE" (a tag without its ">").
  static const std::regex line_col("行:([0-9]+);列:([0-9]+);");
  static const std::regex line_only("^LineNum:([0-9]+)");
  std::smatch match;
  py::object line = py::none();
  py::object col = py::none();
  if (std::regex_search(message, match, line_col)) {
    line = py::int_(std::stol(match[1]));
    col = py::int_(std::stol(match[2]));
  } else if (std::regex_search(message, match, line_only)) {
    line = py::int_(std::stol(match[1]));
  }
  RaiseWith(parse_error_type, "parse", message, std::move(line), std::move(col));
}

// Rejects bad combinations with ValueError before it fills anything in.
TLinkCall MakeLinkCall(const TLinkArgs& args, bool textPage) {
  TLinkCall call;
  const std::optional<Quorvane::TLinkKind> kind = Quorvane::LinkKindFromName(args.Kind);
  if (!kind)
    throw py::value_error("unknown kind '" + args.Kind + "' (" + [] {
      std::string names;
      for (std::string_view name : Quorvane::LinkKindNames())
        names += (names.empty() ? "" : ", ") + std::string(name);
      return names;
    }() + ")");
  if (args.External && !args.Resolve) throw py::value_error("external=True needs resolve=True");
  // PageBytes hands a str over as UTF-8, so another charset would misread it.
  if (args.Charset && textPage)
    throw py::value_error("charset= is for a page given as bytes: a str page is text already");
  call.Kind = *kind;
  call.KindName = args.Kind;
  call.All = args.All;
  Quorvane::TItemWorkOptions& work = call.Work;
  work.Base = args.Base;
  work.Links.Kind = *kind;
  work.Links.Resolve = args.Resolve;
  work.Links.KeepSchemes = args.KeepSchemes;
  work.Links.ExternalOnly = args.External;
  // On for each resolved call; LinksOutput narrows this to jsonl.
  work.Links.Domains = args.Resolve;
  work.Links.Reach = args.Lazy ? Quorvane::TLinkReach::Lazy : Quorvane::TLinkReach::Window;
  work.Load.Parse.Lenient = args.Lenient;
  work.Load.Parse.Html5 = args.Html5;
  // Without a charset the default choice stands. Only the exact word "auto" means sniffing; "Auto"
  // would be taken as a charset's name.
  if (args.Charset) {
    work.Load.Charset.Mode =
        *args.Charset == "auto" ? Quorvane::TCharsetChoice::Sniffed : Quorvane::TCharsetChoice::Named;
    work.Load.Charset.Name = *args.Charset;
  }
  return call;
}

bool IsTextPage(const py::handle& page) { return py::isinstance<py::str>(page); }

// Always copies, so the result stays valid once the GIL is released and the caller changes or
// drops the page.
std::string PageBytes(const py::handle& page) {
  if (py::isinstance<py::str>(page)) {
    Py_ssize_t size = 0;
    // The str object owns this buffer. A str with a lone surrogate cannot be encoded: the call
    // returns null with the Python error already set.
    const char* data = PyUnicode_AsUTF8AndSize(page.ptr(), &size);
    if (!data) throw py::error_already_set();
    return std::string(data, static_cast<std::size_t>(size));
  }
  if (PyObject_CheckBuffer(page.ptr())) {
    Py_buffer view;
    // PyBUF_SIMPLE asks for one contiguous run of bytes, so a stepped memoryview such as m[::2]
    // raises BufferError.
    if (PyObject_GetBuffer(page.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
    std::string bytes(static_cast<const char*>(view.buf), static_cast<std::size_t>(view.len));
    // Until this release a bytearray cannot be resized.
    PyBuffer_Release(&view);
    return bytes;
  }
  throw py::type_error("a page is bytes (or bytearray, memoryview) or str, not " +
                       std::string(py::str(py::type::handle_of(page).attr("__name__"))));
}

// The maker captures both arguments by reference, so it must not outlive either.
Quorvane::TPageOutputMaker LinkCollector(const TLinkCall& call, std::vector<TLink>& links) {
  return [&call, &links](std::string_view, const Quorvane::TArchiveEntry*, std::string_view) {
    return std::make_unique<TLinkCollector>(call, links);
  };
}

// Call only when ErrorKind is set, since it is dereferenced. Parse errors leave through the first
// line, which throws.
void RaiseItemError(const Quorvane::TItemResult& result) {
  if (result.ErrorKind == Quorvane::TInputErrorKind::Parse) RaiseParseError(result.Message);
  RaiseError(std::string(Quorvane::InputErrorKindName(*result.ErrorKind)), result.Message);
}

// If a filter turns warnings into errors, PyErr_WarnEx returns nonzero with the exception set; it
// is thrown here, and the caller gets that instead of the links.
void WarnAbout(const Quorvane::TItemResult& result) {
  for (const std::string& warning : result.Warnings)
    if (PyErr_WarnEx(page_warning_type.ptr(), warning.c_str(), 1) != 0) throw py::error_already_set();
  if (result.Unresolvable > 0) {
    // 1 gives "1 value could not be resolved, left out", 3 gives "3 values ...".
    const std::string text = std::to_string(result.Unresolvable) +
                             (result.Unresolvable == 1 ? " value" : " values") +
                             " could not be resolved, left out";
    if (PyErr_WarnEx(page_warning_type.ptr(), text.c_str(), 1) != 0) throw py::error_already_set();
  }
}

}  // namespace QuorvanePython
