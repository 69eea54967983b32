// links KIND [options] [INPUT...]: the links of many pages (files, folders,
// standard input, fetched addresses), worked on by a pool of threads and
// written in input order, in one of three formats (LinkOutput.h). With one
// input and no options it writes what the window's link box lists.

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CliIo.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FetchOptions.h"
#include "LinkOutput.h"
#include "ProgressLine.h"
#include "core/batch/BatchInputs.h"
#include "core/batch/OrderedPool.h"
#include "core/links/LinkKinds.h"
#include "core/links/PageLinks.h"
#include "core/platform/Platform.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

namespace {

// The command line, read.
struct TLinksArgs {
  Quorvane::TLinkKind Kind = Quorvane::TLinkKind::Page;
  std::string KindName;
  bool KindRead = false;  // the first operand, the kind, has been read
  std::optional<std::string> Base;
  TLinkFormat Format = TLinkFormat::Lines;
  bool All = false;
  bool Quiet = false;
  Quorvane::TPageLinkOptions Links;
  Quorvane::TCharsetChoice Charset;
  Quorvane::TFetchOptions Fetch = CliFetchOptions();
  unsigned Jobs = 0;
  // The INPUTs and --inputs-from lists in command-line order; a list is
  // marked by its name in ListFile.
  struct TSource {
    std::string Name;
    bool ListFile = false;
  };
  std::vector<TSource> Sources;
};

unsigned DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

unsigned ParseJobs(const std::string& text) {
  const auto wrong = [&] {
    return EUsageError("links: -j needs a number from 1 to 1024, not '" + text + "'");
  };
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    throw wrong();
  const unsigned jobs = static_cast<unsigned>(std::stoul(text));
  if (jobs < 1 || jobs > 1024) throw wrong();
  return jobs;
}

// The options of links, in the order the help lists them.
const TOption<TLinksArgs> kLinksOptions[] = {
    {{"--base", "", "ADDRESS",
      "the address text the window's rules join values to, and the base of --resolve when a page has no "
      "<base href>"},
     [](TLinksArgs& a, const std::string& value) { a.Base = value; }},
    {{"--format", "", "FORMAT",
      "lines (default: one link per line, as the window lists them), tsv (input, link, text) or jsonl "
      "(input, kind, link, text, line, col, raw)"},
     [](TLinksArgs& a, const std::string& value) {
       const std::optional<TLinkFormat> format = LinkFormatFromName(value);
       if (!format) throw EUsageError("links: unknown format " + WrongValue(value, LinkFormatNames(", ")));
       a.Format = *format;
     }},
    {{"--all", "", "", "every occurrence, instead of each link once (letter case ignored)"},
     [](TLinksArgs& a, const std::string&) { a.All = true; }},
    {{"--resolve", "", "",
      "resolve each value after RFC 3986 against the page's <base href>, else --base, else the fetched "
      "address; values that cannot be resolved are left out and counted on standard error"},
     [](TLinksArgs& a, const std::string&) { a.Links.Resolve = true; }},
    {{"--keep-schemes", "", "", "with --resolve, keep javascript:, mailto:, data: and #fragment values"},
     [](TLinksArgs& a, const std::string&) { a.Links.KeepSchemes = true; }},
    {{"--lazy", "", "",
      "image: also data-src, data-original, srcset (img and source); script: every script[src]; css: every "
      "link whose rel is stylesheet"},
     [](TLinksArgs& a, const std::string&) { a.Links.Reach = Quorvane::TLinkReach::Lazy; }},
    {{"--charset", "", "NAME|auto",
      "decode every input as NAME, or find each one's charset (byte-order mark, <meta> charset, UTF-8, "
      "else ICU's detector)"},
     [](TLinksArgs& a, const std::string& value) {
       a.Charset.Mode = value == "auto" ? Quorvane::TCharsetChoice::Sniffed : Quorvane::TCharsetChoice::Named;
       a.Charset.Name = value;
     }},
    {kMaxTimeOption, [](TLinksArgs& a, const std::string& value) { SetMaxTime(a.Fetch, "links", value); }},
    {{"--jobs", "-j", "N", "work on N inputs at once (default: the number of cores)"},
     [](TLinksArgs& a, const std::string& value) { a.Jobs = ParseJobs(value); }},
    {{"--inputs-from", "", "FILE", "read more INPUTs from FILE (- for standard input), one per line"},
     [](TLinksArgs& a, const std::string& value) {
       a.Sources.push_back({value, true});
     }},
    {{"--quiet", "", "", "no progress line (it is shown only when standard error is a terminal)"},
     [](TLinksArgs& a, const std::string&) { a.Quiet = true; }},
};

const std::string& KindsAllowed() {
  static const std::string names = Quorvane::LinkKindNames(", ");
  return names;
}

// The first operand is the kind; the others are INPUTs, which stand among the
// --inputs-from lists in command-line order.
void AddOperand(TLinksArgs& read, const std::string& text) {
  if (!read.KindRead) {
    read.KindName = text;
    read.KindRead = true;
    return;
  }
  read.Sources.push_back({text, false});
}

// The kind, the options and the INPUTs; nothing when help was asked for.
std::optional<TLinksArgs> ReadArgs(const TArgs& args) {
  TLinksArgs read;
  const TReadArgs command = ReadCommandLine<TLinksArgs>(args, "links", kLinksOptions, read, AddOperand);
  if (command.HelpAsked) {
    PrintHelp(kLinksCommand.Text, OptionInfos<TLinksArgs>(kLinksOptions));
    return std::nullopt;
  }
  if (!read.KindRead) throw EUsageError("links: KIND missing (" + KindsAllowed() + ")");
  const std::optional<Quorvane::TLinkKind> kind = Quorvane::LinkKindFromName(read.KindName);
  if (!kind) throw EUsageError("links: unknown kind " + WrongValue(read.KindName, KindsAllowed()));
  read.Kind = *kind;
  read.Links.Kind = *kind;
  size_t standardInputs = 0;
  for (const TLinksArgs::TSource& source : read.Sources) standardInputs += source.Name == "-" ? 1 : 0;
  if (standardInputs > 1) throw EUsageError("links: standard input can be read only once");
  if (read.Sources.empty()) read.Sources.push_back({"-", false});
  if (read.Jobs == 0) read.Jobs = DefaultJobs();
  return read;
}

// What one input gave: its output, or the message of its failure.
struct TInputResult {
  std::string Out;
  std::optional<std::string> Error;
  size_t Unresolvable = 0;
  std::vector<std::string> Warnings;
};

TInputResult ListOne(const TLinksArgs& args, const Quorvane::TLinkInput& input,
                     std::atomic<uint64_t>& bytes) {
  TInputResult result;
  try {
    const Quorvane::TInputPage page = Quorvane::LoadInput(input, args.Charset, args.Fetch);
    bytes += page.Bytes;
    result.Warnings = page.Warnings;
    Quorvane::TPageAddress address;
    if (args.Base) {
      address.JoinText = HtmlTree::Utf8ToUtf16(*args.Base);
      address.FallbackBase = *args.Base;
    } else if (input.Kind == Quorvane::TInputKind::Address) {
      address.JoinText = HtmlTree::Utf8ToUtf16(input.Name);
      address.FallbackBase = page.FetchedFrom.value_or(input.Name);
    }
    HtmlTree::THtmlElement* const document = HtmlTree::THtmlElement::From(page.Document.Get());
    TLinkOutput output(args.Format, args.All, args.Kind, args.KindName, input.Name);
    if (document)
      result.Unresolvable =
          Quorvane::ListPageLinks(
              *document, args.Links, address,
              [&](std::u16string_view link, const Quorvane::TLinkValue& value) { output.Add(link, value); })
              .Unresolvable;
    result.Out = output.Take();
  } catch (const std::exception& e) {
    result.Out.clear();
    result.Error = ErrorText(e);
  }
  return result;
}

void WriteStderr(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// 1. Read the command line; --help prints the options.
// 2. Gather the inputs: each INPUT (folders walked), the names of each
//    --inputs-from list in its place.
// 3. List each input's links on the pool; write each input's output, error
//    line and count of unresolvable values in input order.
// 4. Exit 1 when any input failed, else 0.
int RunLinks(const TArgs& args) {
  const std::optional<TLinksArgs> parsed = ReadArgs(args);
  if (!parsed) return 0;
  const TLinksArgs& read = *parsed;

  std::vector<Quorvane::TLinkInput> inputs;
  bool listed = false;  // some input came from a list or a folder
  for (const TLinksArgs::TSource& source : read.Sources) {
    if (!source.ListFile) {
      Quorvane::AddInputs(source.Name, inputs);
      continue;
    }
    listed = true;
    for (const std::string& name : Quorvane::InputNames(Quorvane::ReadAllBytes(source.Name)))
      Quorvane::AddInputs(name, inputs);
  }
  // With one input named on the command line, messages come as they are;
  // with several, each begins with the input's name.
  const bool named =
      listed || read.Sources.size() != 1 || inputs.size() != 1 || inputs[0].Name != read.Sources[0].Name;
  auto label = [&](const Quorvane::TLinkInput& input) { return named ? input.Name + ": " : std::string(); };

  TProgressLine progress(!read.Quiet && inputs.size() > 1 && Quorvane::IsTerminal(stderr), inputs.size());
  std::atomic<uint64_t> bytes{0};
  std::atomic<size_t> done{0};
  bool failed = false;
  Quorvane::RunInOrder<TInputResult>(
      inputs.size(), read.Jobs, size_t{4} * read.Jobs,
      [&](size_t i) {
        TInputResult result = ListOne(read, inputs[i], bytes);
        ++done;
        return result;
      },
      [&](size_t i, TInputResult&& result) {
        if (result.Error) {
          failed = true;
          progress.Erase();
          WriteStderr(label(inputs[i]) + *result.Error + "\n");
        } else {
          std::fwrite(result.Out.data(), 1, result.Out.size(), stdout);
          for (const std::string& warning : result.Warnings) {
            progress.Erase();
            WriteStderr(label(inputs[i]) + "warning: " + warning + "\n");
          }
          if (result.Unresolvable > 0) {
            progress.Erase();
            WriteStderr(label(inputs[i]) + std::to_string(result.Unresolvable) +
                        (result.Unresolvable == 1 ? " value" : " values") +
                        " could not be resolved, left out\n");
          }
        }
        progress.Update(done, bytes);
      });
  progress.Erase();
  FinishOutput();
  return failed ? 1 : 0;
}

}  // namespace

const TCommand kLinksCommand{
    {"links", "KIND [options] [INPUT...]", "the links of pages (files, folders, addresses), one per line",
     "Lists the KIND links (page, image, script or css) of each INPUT, in input order, each input's links "
     "in document order. An INPUT is a file; a folder (its *.html, *.htm and *.xhtml files, at any depth); "
     "- for standard input; or an address beginning with http:// or https://, which is fetched as the "
     "window fetches it. No INPUT: standard input.\n\n"
     "An input that fails gets one line on standard error (with its name when there are several) and the "
     "others go on; the exit code is then 1."},
    RunLinks};

}  // namespace QuorvaneCli
