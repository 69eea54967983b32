/*
 * Works one batch item through to a TItemResult: the page or record is loaded, PageAddress picks
 * what its links are joined to, and the links go through a fresh IPageOutput whose text becomes
 * Out. WorkOn takes items of the stream and WorkOnBytes a page already in memory; both list
 * through ListDocument and turn a std::exception into result fields through Fail. No state is kept
 * between calls, and TArchiveCounts::Count sorts record results by those same fields.
 */
#include "ItemWork.h"

#include <exception>
#include <utility>

#include "ArchivePages.h"
#include "ErrorLine.h"
#include "base/Utf8.h"
#include "core/fetch/RequestFields.h"
#include "core/links/FileUrl.h"

namespace Quorvane {

namespace {

// Lists the links of `parsed` (none when it is null) into `result`. A parse
// that ended the text early lost the rest of the page: a warning says where,
// and the rows say "truncated" and why.
void ListDocument(const TItemWorkOptions& options, const TPageOutputMaker& makeOutput,
                  HtmlTree::IHtmlElement* parsed, const TPageAddress& address, std::string_view name,
                  const TArchiveEntry* entry, std::string_view archive, TItemResult& result) {
  // A null parse still gets an output: no link is offered, but Take below runs, so Out holds
  // whatever that format writes for a page without links.
  const HtmlTree::TNodeView document = HtmlTree::ViewOf(parsed);
  const std::unique_ptr<IPageOutput> output = makeOutput(name, entry, archive);
  // The cut is looked up before the links are listed because MarkTruncated has to reach the output
  // ahead of its first Add.
  if (const std::optional<HtmlTree::TTextCut> cut = parsed ? HtmlTree::TextCut(*parsed) : std::nullopt) {
    if (cut->Reason == HtmlTree::TTextCut::Nul) {
      result.Warnings.push_back("a U+0000 at byte " + std::to_string(cut->Offset) +
                                " ends the page; --lenient reads past it");
      output->MarkTruncated("nul");
    } else {
      result.Warnings.push_back(
          "the page is cut at line " + std::to_string(cut->At.Line) + ", column " +
          std::to_string(cut->At.Col) +
          ", where a tag, comment or declaration does not end: nothing after it is read");
      output->MarkTruncated("unterminated");
    }
  }
  if (document)
    result.Unresolvable =
        ListPageLinks(document, options.Links, address,
                      [&](std::u16string_view link, const TLinkValue& value, const TLinkSite& site) {
                        output->Add(link, value, options.Links.Resolve ? &site : nullptr);
                      })
            .Unresolvable;
  result.Out = output->Take();
}

// The link of a stored redirect (a 3xx response passed over as no page):
// its Location header, for the kind All.
void ListLocation(const TItemWorkOptions& options, const TPageOutputMaker& makeOutput,
                  std::string_view location, const TBatchItem& item, TItemResult& result) {
  if (location.empty()) return;
  const std::unique_ptr<IPageOutput> output = makeOutput(item.Entry.TargetUri, &item.Entry, item.Input.Name);
  result.Unresolvable =
      ListLocationLink(Base::Utf8ToUtf16(location), options.Links,
                       PageAddress(options.Base, item, std::nullopt),
                       [&](std::u16string_view link, const TLinkValue& value, const TLinkSite& site) {
                         output->Add(link, value, options.Links.Resolve ? &site : nullptr);
                       })
          .Unresolvable;
  result.Out = output->Take();
}

// Fills `result` with the failure `error`: its kind and messages, no output.
void Fail(const std::exception& error, TItemResult& result) {
  // Bytes, Warnings and Skipped keep what was set before the throw, so a page that was loaded but
  // failed in listing still reports its size.
  result.Out.clear();
  result.ErrorKind = InputErrorKindOf(error);
  result.Message = ErrorMessage(error);
  result.ShownMessage = ShownErrorMessage(error);
}

}  // namespace

TPageAddress PageAddress(const std::optional<std::string>& base, const TBatchItem& item,
                         const std::optional<std::string>& fetchedFrom) {
  TPageAddress address;
  // A base from the item's own list line wins over the run's, and either wins over the addresses
  // below, even for a record or a fetched page.
  const std::optional<std::string>& own = item.Input.Base ? item.Input.Base : base;
  if (own) {
    address.JoinText = Base::Utf8ToUtf16(*own);
    address.FallbackBase = *own;
  } else if (item.Type == TBatchItem::Record) {
    address.JoinText = Base::Utf8ToUtf16(item.Entry.TargetUri);
    address.FallbackBase = item.Entry.TargetUri;
  } else if (item.Input.Kind == TInputKind::Address) {
    address.JoinText = Base::Utf8ToUtf16(WithoutCredentials(item.Input.Name));
    address.FallbackBase = WithoutCredentials(fetchedFrom.value_or(item.Input.Name));
  } else if (item.Input.Kind == TInputKind::File) {
    address.FallbackBase = FileUrl(item.Input.Name);  // for resolution only: the rules join to nothing
  }
  return address;
}

TItemResult WorkOn(const TItemWorkOptions& options, const TPageOutputMaker& makeOutput, TBatchItem&& item) {
  TItemResult result;
  try {
    switch (item.Type) {
      case TBatchItem::Status:
        result.ErrorKind = item.Kind;
        result.Message = result.ShownMessage = item.Message;
        break;
      case TBatchItem::ArchiveEnd:
        break;
      case TBatchItem::Page: {
        const TInputPage page = LoadInput(item.Input, options.Load);
        result.Bytes = page.Bytes;
        result.Warnings = page.Warnings;
        ListDocument(options, makeOutput, page.Document.Get(),
                     PageAddress(options.Base, item, page.FetchedFrom), item.Input.Name, nullptr, {}, result);
        break;
      }
      case TBatchItem::Record: {
        if (!item.Entry.Record) {  // a record that cannot be read
          result.ErrorKind = TInputErrorKind::Warc;
          result.Message = result.ShownMessage = item.Entry.Error;
          break;
        }
        TArchivePage page = LoadArchivePage(std::move(*item.Entry.Record), options.Load, &item.Entry.Status);
        item.Entry.Record.reset();  // the record's bytes are no longer needed
        result.Bytes = page.Bytes;
        result.Warnings = std::move(page.Warnings);
        // A skipped record sets no ErrorKind here. With kind All a 301 still has its Location
        // listed, while a 404 leaves Out empty.
        if (!page.Skipped.empty()) {
          result.Skipped = std::move(page.Skipped);
          if (options.Links.Kind == TLinkKind::All && page.Status >= 300 && page.Status < 400)
            ListLocation(options, makeOutput, page.Location, item, result);
          break;
        }
        ListDocument(options, makeOutput, page.Document.Get(), PageAddress(options.Base, item, std::nullopt),
                     item.Entry.TargetUri, &item.Entry, item.Input.Name, result);
        break;
      }
    }
  } catch (const std::exception& e) {
    Fail(e, result);
  }
  // Repeated for the paths that miss the reset above, such as a throw from LoadArchivePage, so
  // that no result carries record bytes.
  item.Entry.Record.reset();
  // Moved after the catch, so a failed item is still identified in its result, and after the
  // outputs, which may refer to its name and entry, are destroyed.
  result.Item = std::move(item);
  return result;
}

TItemResult WorkOnBytes(const TItemWorkOptions& options, const TPageOutputMaker& makeOutput, TLinkInput input,
                        std::string&& bytes) {
  TItemResult result;
  result.Item.Input = std::move(input);
  // With this kind PageAddress takes neither the file nor the address branch, so a name that looks
  // like a path does not become a base.
  result.Item.Input.Kind = TInputKind::StandardInput;  // no file of its own, no address
  try {
    const TInputPage page = LoadBytes(std::move(bytes), options.Load);
    result.Bytes = page.Bytes;
    result.Warnings = page.Warnings;
    // The name passed here is a view into the result being filled; it stays valid because
    // ListDocument leaves Item alone.
    ListDocument(options, makeOutput, page.Document.Get(),
                 PageAddress(options.Base, result.Item, std::nullopt), result.Item.Input.Name, nullptr, {},
                 result);
  } catch (const std::exception& e) {
    Fail(e, result);
  }
  return result;
}

// Each result lands in exactly one group, so Records equals the sum of the others. Skipped is
// tested first: a redirect whose Location listing threw has both Skipped and ErrorKind and counts
// as skipped. Pass record results alone, since an ArchiveEnd result has neither field set and
// would count as a page.
void TArchiveCounts::Count(const TItemResult& result) {
  ++Records;
  if (!result.Skipped.empty())
    ++Skipped[result.Skipped];
  else if (result.ErrorKind == TInputErrorKind::Warc)
    ++Malformed;
  else if (result.ErrorKind)
    ++Failed;
  else
    ++Pages;
}

}  // namespace Quorvane
