// links KIND [options] [INPUT...]: the links of many pages (files, folders,
// standard input, fetched addresses), worked on by a pool of threads and
// written in input order, in one of three formats (LinkOutput.h). With one
// input and no options it writes what the window's link box lists.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CliIo.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FetchOptions.h"
#include "LinkOutput.h"
#include "PageInput.h"
#include "ProgressLine.h"
#include "base/Utf8.h"
#include "core/batch/ArchivePages.h"
#include "core/batch/BatchInputs.h"
#include "core/batch/InputError.h"
#include "core/batch/InputStream.h"
#include "core/batch/InputTotal.h"
#include "core/batch/ItemWork.h"
#include "core/batch/NameText.h"
#include "core/batch/OrderedPool.h"
#include "core/links/LinkKinds.h"
#include "core/links/PageLinks.h"
#include "core/platform/ConsoleProgram.h"
#include "core/platform/FileSystem.h"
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
  bool Progress = false;
  bool KeepGoing = false;
  bool Lenient = false;
  bool Html5 = false;
  bool Scripting = false;
  bool NulSeparated = false;
  std::size_t MaxBytes = kDefaultMaxSize;
  Quorvane::TInputFormat InputFormat = Quorvane::TInputFormat::Auto;
  Quorvane::TPageLinkOptions Links;
  Quorvane::TCharsetChoice Charset;
  Quorvane::TFetchOptions Fetch = CliFetchOptions();
  std::optional<std::string> PasswordFile;
  unsigned Jobs = 0;
  // The INPUTs and --inputs-from lists in command-line order; a list is
  // marked by its name in ListFile.
  struct TSource {
    std::string Name;
    bool ListFile = false;
  };
  std::vector<TSource> Sources;
};

// The output waiting for an earlier input is bounded by this many bytes
// besides the window of inputs: no input starts while more waits.
constexpr std::size_t kWaitingOutputBytes = std::size_t{64} << 20;
// The window: inputs started ahead of the next to deliver, per thread. Wide,
// so that the threads go on while a large page is the next to deliver (the
// pages of a crawl differ in size a hundredfold, and half an archive's
// records are passed over at once); an input waiting to be delivered holds
// its output only, which kWaitingOutputBytes bounds.
constexpr std::size_t kWindowPerThread = 32;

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

// The values of --input-format.
constexpr std::string_view kInputFormatNames[] = {"auto", "html", "warc"};

// The options of links, in the order the help lists them.
const TOption<TLinksArgs> kLinksOptions[] = {
    {{"--base", "", "ADDRESS",
      "the address text the window's rules join values to, and the base of --resolve when a page has no "
      "<base href>"},
     [](TLinksArgs& a, const std::string& value) { a.Base = value; }},
    {{"--format", "", "FORMAT",
      "lines (default: one link per line, as the window lists them), tsv (input, link, text; for all also "
      "path, rel, title), csv (the same fields, RFC 4180, CR LF line ends, no header line) or jsonl (input, "
      "kind, link, with --resolve host and domain, text, line, col, raw; for all also path, rel, title; a "
      "web archive's page also archive, "
      "record_id, date, offset, length, status)",
      kLinkFormatNames},
     [](TLinksArgs& a, const std::string& value) { a.Format = *LinkFormatFromName(value); }},
    {{"--all", "", "",
      "every occurrence, instead of each link once (letter case ignored; for all: once per path, exactly)"},
     [](TLinksArgs& a, const std::string&) { a.All = true; }},
    {{"--resolve", "", "",
      "resolve each value as browsers do (the WHATWG URL Standard) against the page's <base href>, else "
      "--base, else the fetched address, a web archive page's WARC-Target-URI or a file's own file: address; "
      "values that cannot be resolved are left out and counted on standard error; jsonl adds each link's "
      "host "
      "and registered domain"},
     [](TLinksArgs& a, const std::string&) { a.Links.Resolve = true; }},
    {{"--keep-schemes", "", "", "with --resolve, keep javascript:, mailto:, data: and #fragment values"},
     [](TLinksArgs& a, const std::string&) { a.Links.KeepSchemes = true; }},
    {{"--external", "", "",
      "with --resolve, only links to other sites: a host whose registered domain (by the Public Suffix "
      "List) differs from the page's address's"},
     [](TLinksArgs& a, const std::string&) { a.Links.ExternalOnly = true; }},
    {{"--lazy", "", "",
      "image: also data-src, data-original, srcset (img and source); script: every script[src]; css: every "
      "link whose rel is stylesheet"},
     [](TLinksArgs& a, const std::string&) { a.Links.Reach = Quorvane::TLinkReach::Lazy; }},
    {{"--lenient", "", "",
      "parse by a browser's rules where the parser's own lose links: a script body ends at the first "
      "</script (but for one that a <!-- stretch writes inside it, as a browser reads it), and a tag, "
      "comment or declaration whose > never comes ends the text there (a cut page gives the links before "
      "the cut; a warning says where, and jsonl rows say \"truncated\":\"unterminated\"), and a U+0000 "
      "is read as U+FFFD instead of ending the page (without --lenient a warning says where one ended it, "
      "and jsonl rows say \"truncated\":\"nul\"); every input, web archives' pages too"},
     [](TLinksArgs& a, const std::string&) { a.Lenient = true; }},
    {kHtml5Option, [](TLinksArgs& a, const std::string&) { a.Html5 = true; }},
    {kScriptingOption, [](TLinksArgs& a, const std::string&) { a.Scripting = true; }},
    {{"--charset", "", "NAME|auto",
      "decode every input as NAME, or find each one's charset (byte-order mark, <meta> charset, UTF-8, "
      "else ICU's detector)"},
     [](TLinksArgs& a, const std::string& value) {
       a.Charset.Mode = value == "auto" ? Quorvane::TCharsetChoice::Sniffed : Quorvane::TCharsetChoice::Named;
       a.Charset.Name = value;
     }},
    {kMaxTimeOption, [](TLinksArgs& a, const std::string& value) { SetMaxTime(a.Fetch, "links", value); }},
    {kMaxRedirsOption,
     [](TLinksArgs& a, const std::string& value) { SetMaxRedirects(a.Fetch, "links", value); }},
    {kHeaderOption, [](TLinksArgs& a, const std::string& value) { AddHeader(a.Fetch, "links", value); }},
    {kCookieOption, [](TLinksArgs& a, const std::string& value) { AddCookies(a.Fetch, "links", value); }},
    {kUserOption, [](TLinksArgs& a, const std::string& value) { SetUser(a.Fetch, "links", value); }},
    {kPasswordFileOption, [](TLinksArgs& a, const std::string& value) { a.PasswordFile = value; }},
    {{"--jobs", "-j", "N", "work on N inputs at once (default: the number of cores)"},
     [](TLinksArgs& a, const std::string& value) { a.Jobs = ParseJobs(value); }},
    {{"--inputs-from",
      "",
      "FILE",
      "read more INPUTs from FILE (- for standard input), one per line; a line NAME<TAB>ADDRESS gives the "
      "input its own base (as --base); a device is not read, a named pipe must get a writer within 10 s, "
      "and the list is read within --max-size (an entry within 64K)",
      {},
      TArgumentKind::File},
     [](TLinksArgs& a, const std::string& value) {
       a.Sources.push_back({value, true});
     }},
    {{"--null", "-0", "",
      "the names of --inputs-from lists end at NUL bytes instead of line ends (find -print0)"},
     [](TLinksArgs& a, const std::string&) { a.NulSeparated = true; }},
    {{"--input-format", "", "FORMAT",
      "auto (default: an INPUT ending in .warc, .warc.gz or .warc.zst is a web archive, anything else a "
      "page), html "
      "(every input a page) or warc (every input a web archive, standard input too)",
      kInputFormatNames},
     [](TLinksArgs& a, const std::string& value) {
       a.InputFormat = value == "html"   ? Quorvane::TInputFormat::Html
                       : value == "warc" ? Quorvane::TInputFormat::Warc
                                         : Quorvane::TInputFormat::Auto;
     }},
    {{"--max-size", "", "SIZE",
      "the largest input read or fetched, the largest web archive record, and the largest --inputs-from "
      "list (default 256M; K, M or G)"},
     [](TLinksArgs& a, const std::string& value) { a.MaxBytes = ParseMaxSize("links", value); }},
    {{"--keep-going", "", "",
      "exit 0 when inputs failed but the run itself worked (each failure is still reported, and in jsonl "
      "given a status object in its place)"},
     [](TLinksArgs& a, const std::string&) { a.KeepGoing = true; }},
    {{"--quiet", "", "", "no progress line (it is shown only when standard error is a terminal)"},
     [](TLinksArgs& a, const std::string&) { a.Quiet = true; }},
    {{"--progress", "", "",
      "the progress line also for one input, and when standard error is no terminal (a log: a line every 10 "
      "seconds)"},
     [](TLinksArgs& a, const std::string&) { a.Progress = true; }},
};

const std::string& KindsAllowed() {
  static const std::string names = JoinValues(Quorvane::LinkKindNames(), ", ");
  return names;
}

const TOperandInfo kLinksOperands[] = {
    {"KIND", Quorvane::LinkKindNames()},
    {"INPUT", {}, TArgumentKind::File, true},
};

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
  if (read.Links.ExternalOnly && !read.Links.Resolve) throw EUsageError("links: --external needs --resolve");
  CheckParseOptions("links", {.Html5 = read.Html5, .Scripting = read.Scripting});
  read.Links.Domains = read.Links.Resolve && read.Format == TLinkFormat::Jsonl;
  size_t standardInputs = 0;
  if (read.Sources.empty()) read.Sources.push_back({"-", false});
  for (const TLinksArgs::TSource& source : read.Sources) standardInputs += source.Name == "-" ? 1 : 0;
  if (read.PasswordFile == "-") ++standardInputs;
  if (standardInputs > 1) throw EUsageError("links: standard input can be read only once");
  if (read.PasswordFile) ReadPasswordFile(read.Fetch, "links", *read.PasswordFile);
  if (read.Jobs == 0) read.Jobs = DefaultJobs();
  return read;
}

TRecordFields RecordFieldsOf(const Quorvane::TArchiveEntry& entry, std::string_view archive) {
  return {entry.Date, entry.Offset,   entry.StreamOffset, entry.Truncated,
          archive,    entry.RecordId, entry.Length,       entry.Status};
}

// Writes `bytes` to standard output. Raises std::runtime_error at the first
// write that fails, so that the run stops there (also with SIGPIPE ignored).
void WriteOut(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout))
    throw std::runtime_error("cannot write standard output");
}

void FlushOut() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw std::runtime_error("cannot write standard output");
}

void WriteStderr(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// "crawl.warc.gz: 12 pages, 30 records passed over (20 not-response, 10 not-html), 1 malformed record"
std::string ArchiveSummary(const std::string& shownName, const Quorvane::TArchiveCounts& counts) {
  auto counted = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::size_t skipped = 0;
  std::string reasons;
  for (const auto& [reason, n] : counts.Skipped) {
    skipped += n;
    reasons += (reasons.empty() ? "" : ", ") + std::to_string(n) + " " + reason;
  }
  std::string line = shownName + ": " + counted(counts.Pages, "page", "pages") + ", " +
                     counted(skipped, "record", "records") + " passed over";
  if (!reasons.empty()) line += " (" + reasons + ")";
  if (counts.Failed > 0) line += ", " + counted(counts.Failed, "page failed", "pages failed");
  if (counts.Malformed > 0) line += ", " + counted(counts.Malformed, "malformed record", "malformed records");
  return line + "\n";
}

// The jsonl object of an archive's counts:
// {"input":FILE,"records":N,"pages":P,"skipped":{"not-response":S,...},"failed":F,"malformed":M}
std::string ArchiveSummaryJson(const std::string& name, const Quorvane::TArchiveCounts& counts) {
  std::string out = "{";
  AppendJsonInput(out, name);
  out += ",\"records\":" + std::to_string(counts.Records) + ",\"pages\":" + std::to_string(counts.Pages) +
         ",\"skipped\":{";
  bool first = true;
  for (const auto& [reason, n] : counts.Skipped) {
    out += (first ? "\"" : ",\"") + reason + "\":" + std::to_string(n);
    first = false;
  }
  out += "},\"failed\":" + std::to_string(counts.Failed) +
         ",\"malformed\":" + std::to_string(counts.Malformed) + "}\n";
  return out;
}

// 1. Read the command line; --help prints the options.
// 2. Open the stream of inputs: each INPUT and the names of each
//    --inputs-from list in their place, turned into pages (folders walked,
//    web archives read record by record) as the run reaches them.
// 3. List each item's links on the pool; write each one's output, error or
//    status, and count of unresolvable values in input order, flushing
//    whenever the output has caught up; the first failed write ends the run.
// 4. Exit 1 when any input failed (not for those passed over), unless
//    --keep-going; else 0.
int RunLinks(const TArgs& args) {
  const std::optional<TLinksArgs> parsed = ReadArgs(args);
  if (!parsed) return 0;
  const TLinksArgs& read = *parsed;

  std::vector<Quorvane::TInputSource> sources;
  for (const TLinksArgs::TSource& source : read.Sources) sources.push_back({source.Name, source.ListFile});
  const std::vector<Quorvane::TInputSource> givenSources = sources;
  Quorvane::TStreamOptions streamOptions{read.InputFormat, read.NulSeparated, read.MaxBytes, read.MaxBytes};
  // A .warc.gz's members inflate on as many threads as its records parse on.
  streamOptions.InflateThreads = read.Jobs;
  Quorvane::TInputStream stream(std::move(sources), streamOptions);
  Quorvane::TItemWorkOptions work;
  work.Load.Charset = read.Charset;
  work.Load.MaxBytes = read.MaxBytes;
  work.Load.Parse.Lenient = read.Lenient;
  work.Load.Parse.Html5 = read.Html5;
  work.Load.Parse.Scripting = read.Scripting;
  work.Load.Fetch = read.Fetch;
  work.Links = read.Links;
  work.Base = read.Base;
  const Quorvane::TPageOutputMaker makeOutput =
      [&read](std::string_view name, const Quorvane::TArchiveEntry* entry, std::string_view archive) {
        const std::optional<TRecordFields> record =
            entry ? std::optional(RecordFieldsOf(*entry, archive)) : std::nullopt;
        return std::make_unique<TLinkOutput>(read.Format, read.All, read.Kind, read.KindName, name,
                                             record ? &*record : nullptr);
      };

  // With one input named on the command line, messages come as they are;
  // otherwise each begins with the input's name, escaped.
  const bool named = !stream.SingleInput();
  auto label = [&](const Quorvane::TBatchItem& item) {
    if (item.Type == Quorvane::TBatchItem::Record) {
      std::string text =
          Quorvane::EscapeFileName(item.Input.Name) + " at " + std::to_string(item.Entry.Offset);
      if (item.Entry.StreamOffset) text += " of the uncompressed stream";
      if (!item.Entry.TargetUri.empty()) text += " (" + Quorvane::EscapeName(item.Entry.TargetUri) + ")";
      return text + ": ";
    }
    return named ? Quorvane::EscapeFileName(item.Input.Name) + ": " : std::string();
  };

  const bool terminal = Quorvane::IsTerminal(stderr);
  const TProgressLine::TMode progressMode = read.Quiet                             ? TProgressLine::Hidden
                                            : terminal && (named || read.Progress) ? TProgressLine::Terminal
                                            : read.Progress                        ? TProgressLine::Log
                                                                                   : TProgressLine::Hidden;
  TProgressLine progress(progressMode);
  TProgress shown;
  // The total takes a walk of every folder before the run: only for a line that is shown.
  if (progressMode != TProgressLine::Hidden)
    shown.TotalBytes = Quorvane::InputBytesTotal(givenSources, read.InputFormat);
  std::uint64_t finishedBytes = 0;       // of the inputs done, the archive being read not included
  std::atomic<std::size_t> produced{0};  // items that count as inputs, so far
  std::atomic<bool> exhausted{false};
  bool failed = false;
  Quorvane::TArchiveCounts archive;
  auto note = [&](const std::string& line) {
    progress.Erase();
    WriteStderr(line);
  };
  Quorvane::RunInOrder<Quorvane::TBatchItem, Quorvane::TItemResult>(
      [&]() -> std::optional<Quorvane::TBatchItem> {
        std::optional<Quorvane::TBatchItem> item = stream.Next();
        if (!item)
          exhausted = true;
        else if (item->Type != Quorvane::TBatchItem::ArchiveEnd)
          ++produced;
        return item;
      },
      read.Jobs, {kWindowPerThread * read.Jobs, kWaitingOutputBytes},
      [&](Quorvane::TBatchItem&& item) { return Quorvane::WorkOn(work, makeOutput, std::move(item)); },
      [](const Quorvane::TItemResult& result) { return result.Out.size(); },
      [&](std::size_t, Quorvane::TItemResult&& result) {
        const Quorvane::TBatchItem& item = result.Item;
        if (item.Type == Quorvane::TBatchItem::ArchiveEnd) {
          finishedBytes += Quorvane::IdentifyFile(item.Input.Name).Size;
          shown.Bytes = finishedBytes;
          note(ArchiveSummary(Quorvane::EscapeFileName(item.Input.Name), archive));
          if (read.Format == TLinkFormat::Jsonl) WriteOut(ArchiveSummaryJson(item.Input.Name, archive));
          archive = {};
          return;
        }
        ++shown.Done;
        if (item.Type == Quorvane::TBatchItem::Record) {
          archive.Count(result);
          ++shown.Records;
          if (!item.Entry.StreamOffset) shown.Bytes = finishedBytes + item.Entry.Offset;
        } else {
          finishedBytes += result.Bytes;
          shown.Bytes = finishedBytes;
        }
        if (!result.ErrorKind && result.Skipped.empty()) ++shown.Pages;
        if (result.ErrorKind) {
          const bool skip = Quorvane::IsSkip(*result.ErrorKind);
          failed = failed || !skip;
          note(label(item) + result.ShownMessage + "\n");
          if (read.Format == TLinkFormat::Jsonl) {
            const std::string_view kind = Quorvane::InputErrorKindName(*result.ErrorKind);
            if (item.Type == Quorvane::TBatchItem::Record) {
              const TRecordFields record = RecordFieldsOf(item.Entry, item.Input.Name);
              const bool malformed = !item.Entry.Error.empty();
              WriteOut(JsonlStatus(malformed ? item.Input.Name : item.Entry.TargetUri, kind, result.Message,
                                   &record));
            } else {
              WriteOut(JsonlStatus(item.Input.Name, kind, result.Message));
            }
          }
        } else {
          WriteOut(result.Out);
          for (const std::string& warning : result.Warnings) note(label(item) + "warning: " + warning + "\n");
          if (result.Unresolvable > 0)
            note(label(item) + std::to_string(result.Unresolvable) +
                 (result.Unresolvable == 1 ? " value" : " values") + " could not be resolved, left out\n");
        }
        shown.Total = exhausted ? std::optional<std::size_t>(produced) : std::nullopt;
        progress.Update(shown);
      },
      FlushOut);
  shown.Total = produced.load();
  progress.Update(shown, true);  // the last state, with the total known
  progress.Erase();
  FinishOutput();
  return failed && !read.KeepGoing ? 1 : 0;
}

}  // namespace

const TCommand kLinksCommand{
    {"links", "KIND [options] [INPUT...]", "the links of pages (files, folders, addresses), one per line",
     "Lists the KIND links (page, image, script or css: the window's four commands, with their rules; or "
     "all: every link a page holds, each value as written or with --resolve resolved, and a web archive's "
     "stored redirect's Location; rows name the element and attribute as path, A@/href, IMG@/srcset, "
     "HTTP@/Location) of each INPUT, in input order, each input's links "
     "in document order. An INPUT is a file; a folder (its *.html, *.htm and *.xhtml files and web "
     "archives, at any depth); a web archive (*.warc, *.warc.gz, *.warc.zst: each HTML response record is a "
     "page, named "
     "by its WARC-Target-URI); - for standard input; or an address beginning with http:// or https://, "
     "which is fetched as the window fetches it (as fetch does, with the same options and proxy variables: "
     "see quorvane-cli fetch --help). No INPUT: standard input.\n\n"
     "An input that fails gets one line on standard error (with its name when there are several; names "
     "escaped as ls --quoting-style=escape does) and the others go on; the exit code is then 1 "
     "(--keep-going: 0). An input that is evidently no page, a folder without pages, and an entry of a "
     "folder named as a page that is no file (a link to nothing, a named pipe, a device) are passed over "
     "with a warning. Every input is read within --max-size.",
     kLinksOperands},
    RunLinks,
    [] { return OptionInfos<TLinksArgs>(kLinksOptions); }};

}  // namespace QuorvaneCli
