#include "LinkOutput.h"

#include <utility>

#include "CliIo.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "core/batch/NameText.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

std::optional<TLinkFormat> LinkFormatFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kLinkFormatNames); ++i)
    if (kLinkFormatNames[i] == name) return static_cast<TLinkFormat>(i);
  return std::nullopt;
}

std::u16string LinkText(Quorvane::TLinkKind kind, const Quorvane::TLinkValue& value) {
  switch (Quorvane::LinkKindInfo(kind).Text) {
    case Quorvane::TLinkTextSource::PlainText:
      return CollapseBlanks(HtmlTree::DecodeEntities(value.Node->Element()->GetPlainText()));
    case Quorvane::TLinkTextSource::Alt:
      if (const HtmlTree::TAttribute* alt = value.Node->FindAttribute(u"alt"))
        return CollapseBlanks(alt->Value());
      return {};
    case Quorvane::TLinkTextSource::None:
      break;
  }
  return {};
}

std::u16string RawValue(const Quorvane::TLinkValue& value) {
  std::u16string_view raw;
  for (const HtmlTree::TAttributeItem& item : HtmlTree::ReadAttributesAsWritten(value.Node->Source()))
    if (Base::EqualsIgnoringAsciiCase(item.Key, value.Attribute)) raw = item.Value;
  return std::u16string(raw);
}

void AppendJsonInput(std::string& out, std::string_view name) {
  out += "\"input\":";
  AppendJsonString(out, Base::Utf8ToUtf16(name));
  if (!Quorvane::IsValidUtf8(name)) {
    out += ",\"input_b64\":\"";
    out += Quorvane::Base64(name);
    out += '"';
  }
}

namespace {

// ,"date":D,"offset":N[,"truncated":T]
std::string RecordJson(const TRecordFields& record) {
  std::string out = ",\"date\":";
  AppendJsonString(out, Base::Utf8ToUtf16(record.Date));
  out += ",\"offset\":" + std::to_string(record.Offset);
  if (record.StreamOffset) out += ",\"offset_kind\":\"stream\"";
  if (!record.Truncated.empty()) {
    out += ",\"truncated\":";
    AppendJsonString(out, Base::Utf8ToUtf16(record.Truncated));
  }
  return out;
}

}  // namespace

std::string JsonlStatus(std::string_view input, std::string_view kind, std::string_view message,
                        std::string_view archive, const TRecordFields* record) {
  std::string out = "{";
  AppendJsonInput(out, input);
  if (!archive.empty()) {
    out += ",\"archive\":";
    AppendJsonString(out, Base::Utf8ToUtf16(archive));
    if (!Quorvane::IsValidUtf8(archive)) {
      out += ",\"archive_b64\":\"";
      out += Quorvane::Base64(archive);
      out += '"';
    }
  }
  if (record) out += RecordJson(*record);
  out += ",\"error\":\"";
  out += kind;
  out += "\",\"message\":";
  AppendJsonString(out, Base::Utf8ToUtf16(message));
  out += "}\n";
  return out;
}

namespace {

// A JSON string of `text` (UTF-8), or null when there is none.
void AppendJsonStringOrNull(std::string& out, const std::string* text) {
  if (text)
    AppendJsonString(out, Base::Utf8ToUtf16(*text));
  else
    out += "null";
}

}  // namespace

TLinkOutput::TLinkOutput(TLinkFormat format, bool all, Quorvane::TLinkKind kind, std::string_view kindName,
                         std::string_view input, const TRecordFields* record)
    : FFormat(format), FAll(all), FKind(kind), FKindName(kindName), FInput(input) {
  if (format != TLinkFormat::Jsonl) return;
  AppendJsonInput(FJsonInput, input);
  if (record) FJsonRecord = RecordJson(*record);
}

void TLinkOutput::MarkTruncated(std::string_view reason) {
  if (FFormat != TLinkFormat::Jsonl || FJsonRecord.find(",\"truncated\":") != std::string::npos) return;
  FJsonRecord += ",\"truncated\":";
  AppendJsonString(FJsonRecord, Base::Utf8ToUtf16(reason));
}

void TLinkOutput::Add(std::u16string_view link, const Quorvane::TLinkValue& value,
                      const Quorvane::TLinkSite* site) {
  if (FFormat == TLinkFormat::Lines && FAll) {
    // Each line break of the link ends a line, as the link box cuts it.
    for (size_t i = 0; i < link.size(); ++i) {
      if (link[i] == u'\r') {
        if (i + 1 < link.size() && link[i + 1] == u'\n') ++i;
        FText += u'\n';
      } else {
        FText += link[i];
      }
    }
    FText += u'\n';
    return;
  }
  if (!FBox.AppendUnlessListed(link) && !FAll) return;
  if (FFormat == TLinkFormat::Lines) return;  // Take writes the box
  if (FFormat == TLinkFormat::Tsv) {
    AppendTsvField(FOut, FInput);
    FOut += '\t';
    AppendTsvField(FOut, Base::Utf16ToUtf8(link));
    FOut += '\t';
    AppendTsvField(FOut, Base::Utf16ToUtf8(LinkText(FKind, value)));
    FOut += '\n';
    return;
  }
  const HtmlTree::TSourcePosition position = value.Node->Position();
  FOut += '{';
  FOut += FJsonInput;
  FOut += ",\"kind\":\"";
  FOut += FKindName;
  FOut += "\",\"link\":";
  AppendJsonString(FOut, link);
  if (site) {
    FOut += ",\"host\":";
    AppendJsonStringOrNull(FOut, site->Host ? &site->Host->Text : nullptr);
    FOut += ",\"domain\":";
    AppendJsonStringOrNull(FOut, site->Domain);
  }
  FOut += ",\"text\":";
  AppendJsonString(FOut, LinkText(FKind, value));
  FOut += ",\"line\":" + std::to_string(position.Line) + ",\"col\":" + std::to_string(position.Col);
  FOut += ",\"raw\":";
  AppendJsonString(FOut, RawValue(value));
  FOut += FJsonRecord;
  FOut += "}\n";
}

std::string TLinkOutput::Take() {
  if (FFormat != TLinkFormat::Lines) return std::move(FOut);
  if (FAll) return Base::Utf16ToUtf8(FText);
  const std::vector<std::u16string> lines = FBox.TakeLines();
  size_t units = 0;
  for (const std::u16string& line : lines) units += line.size() + 1;
  std::string out;
  out.reserve(units);  // the size when every unit is ASCII
  for (const std::u16string& line : lines) {
    Base::AppendUtf8(out, line);
    out += '\n';
  }
  return out;
}

}  // namespace QuorvaneCli
