#pragma once
// The output formats of `quorvane-cli links`: what one input's links become
// on standard output, as UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/batch/ItemWork.h"
#include "core/links/LinkKinds.h"
#include "core/links/LinkList.h"
#include "core/links/LinkValues.h"
#include "core/links/PageLinks.h"

namespace QuorvaneCli {

enum class TLinkFormat {
  // One link per line: the link box's lines (the window's output).
  Lines,
  // One line per link: the input's name, the link and its text, separated
  // by TAB; a backslash, TAB, LF or CR inside a field is written \\, \t, \n, \r.
  Tsv,
  // One JSON object per link: input, kind, link (with --resolve: host,
  // domain), text, line, col, raw (for the kind all also path, and rel and
  // title where the element has them; and for a web archive's page its
  // record's fields, RecordJson; "truncated" also for a page that --lenient
  // read only in part); one status object per input that failed or was
  // passed over (JsonlStatus).
  Jsonl,
  // The fields of Tsv as CSV records (RFC 4180): fields quoted where they
  // need it (AppendCsvField), each record ending in CR LF, no header line
  // (as Tsv has none, so that outputs can be joined by concatenation).
  Csv,
};

// Where a page of a web archive was found, for jsonl.
struct TRecordFields {
  std::string_view Date;       // WARC-Date as written
  std::uint64_t Offset = 0;    // the record's offset in its file
  bool StreamOffset = false;   // ... in the uncompressed stream instead (written "offset_kind":"stream")
  std::string_view Truncated;  // WARC-Truncated, empty when absent
  std::string_view Archive;    // the archive's name as given
  std::string_view RecordId;   // WARC-Record-ID as written, empty when unknown (written null)
  std::uint64_t Length = 0;    // the record's bytes in the file (TArchiveEntry::Length)
  int Status = 0;              // the stored HTTP response's status; 0: none (written null)
};

// The record's fields of a jsonl row or status object, each after a comma:
// ,"archive":FILE,"record_id":ID,"date":D,"offset":N,"length":L,"status":S
// ("archive_b64" after "archive" for a name that is not UTF-8,
// "offset_kind":"stream" after "offset" for an offset in the uncompressed
// stream, "truncated":T at the end for a WARC-Truncated record).
std::string RecordJson(const TRecordFields& record);

// Appends `"input":NAME` to `out`, and `,"input_b64":BASE64` when `name`
// is not well-formed UTF-8 (in "input" each ill-formed sequence is U+FFFD),
// so that the name's bytes can always be recovered.
void AppendJsonInput(std::string& out, std::string_view name);

// The status object of an input that failed or was passed over, with a line
// feed: {"input":NAME,"error":KIND,"message":MESSAGE}, and for a record of a
// web archive the record's fields after the input (RecordJson).
std::string JsonlStatus(std::string_view input, std::string_view kind, std::string_view message,
                        const TRecordFields* record = nullptr);

// "lines", "tsv", "jsonl" or "csv".
std::optional<TLinkFormat> LinkFormatFromName(std::string_view name);

// The formats' names, in the order of TLinkFormat: "lines", "tsv", "jsonl", "csv".
inline constexpr std::string_view kLinkFormatNames[] = {"lines", "tsv", "jsonl", "csv"};

// The text that goes with a link, as its kind's row says (LinkKinds.h), or
// for the kind all its attribute's row: an image's alt, a page link's plain
// text (its character references decoded), nothing for scripts and style
// sheets; HTML whitespace at either end removed and each run of it inside
// made one space.
std::u16string LinkText(Quorvane::TLinkKind kind, const Quorvane::TLinkValue& value);

// The attribute of `value` as written in its tag: quotes removed, character
// references not decoded (the last of repeated attributes, whose value the
// element holds); empty when the element has none; a header's value as it is.
std::u16string RawValue(const Quorvane::TLinkValue& value);

// The output of one input. Without `all`, a link is written only the first
// time (letter case ignored, as the link box lists it); for the kind all,
// once for each path it is found at (compared exactly; the lines format:
// once), the first occurrence's row kept. Tsv and Csv rows of the kind all
// end in three more fields: path, rel and title.
class TLinkOutput final : public Quorvane::IPageOutput {
 public:
  // `input` is the input's name and `kindName` the kind as given (UTF-8);
  // `record` (not owned, may be null) the place of a web archive's page.
  TLinkOutput(TLinkFormat format, bool all, Quorvane::TLinkKind kind, std::string_view kindName,
              std::string_view input, const TRecordFields* record = nullptr);

  // Offers the link `link` read from `value` (of a document still alive).
  // With `site` (a resolved link's), jsonl writes "host" and "domain" after
  // "link": the serialised host and the registered domain, null without.
  void Add(std::u16string_view link, const Quorvane::TLinkValue& value,
           const Quorvane::TLinkSite* site) override;

  // Jsonl: every row says "truncated":`reason`, unless a web archive's
  // record says already how it was cut.
  void MarkTruncated(std::string_view reason) override;

  // The whole output, each line or record ending in a line feed.
  std::string Take() override;

 private:
  TLinkFormat FFormat;
  bool FAll;
  Quorvane::TLinkKind FKind;
  std::string_view FKindName;
  std::string_view FInput;
  std::string FJsonInput;   // Jsonl: the input's fields, written once
  std::string FJsonRecord;  // Jsonl: a web archive page's fields after "raw", and "truncated"
  // Writes one record of the Tsv or Csv fields (input, link, text[, path, rel, title]).
  void AddFields(std::u16string_view link, const Quorvane::TLinkValue& value);

  Quorvane::TLinkList FBox;                  // the links listed (Lines: the whole output)
  std::unordered_set<std::u16string> FSeen;  // the kind all: PATH NUL LINK of the rows written
  std::u16string FText;                      // Lines with all: the lines so far
  std::string FOut;                          // Tsv and Jsonl: the records so far
};

}  // namespace QuorvaneCli
