/*
 * Formats the links of one input as plain lines, CSV, TSV or JSON lines. The constructor prepares
 * the JSON members that each link repeats, Add drops repeats and formats one link, and Take hands
 * the text over. Plain lines gather in FText when FAll is set and in FBox otherwise, the other
 * formats in FOut; FBox and FSeen remember what was already listed. MarkTruncated changes only the
 * objects added after it, and Take comes last because it moves the text out.
 */
#include "LinkOutput.h"

#include <utility>

#include "CliIo.h"
#include "base/AsciiCase.h"
#include "base/Utf8.h"
#include "core/batch/NameText.h"
#include "htmlparser/HtmlTree.h"

namespace QuorvaneCli {

std::optional<TLinkFormat> LinkFormatFromName(std::string_view name) {
  // The index becomes the enum value, so kLinkFormatNames must keep the order of TLinkFormat.
  for (size_t i = 0; i < std::size(kLinkFormatNames); ++i)
    if (kLinkFormatNames[i] == name) return static_cast<TLinkFormat>(i);
  return std::nullopt;
}

std::u16string LinkText(Quorvane::TLinkKind kind, const Quorvane::TLinkValue& value) {
  if (value.Node == nullptr) return {};
  // The row's own text source goes before that of the kind.
  switch (value.Row ? value.Row->Text : Quorvane::LinkKindInfo(kind).Text) {
    case Quorvane::TLinkTextSource::PlainText:
      // Entities are decoded first, so that a blank written as a reference, such as &#32;, is
      // collapsed too.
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

// Reads the attribute again from the node's source, to answer its value as the page wrote it. The
// loop does not stop at a match, so the last of several wins; without a match the answer is empty.
// A value without a node is answered as it is.
std::u16string RawValue(const Quorvane::TLinkValue& value) {
  if (value.Node == nullptr) return std::u16string(value.Value);
  std::u16string_view raw;
  for (const HtmlTree::TAttributeItem& item : HtmlTree::ReadAttributesAsWritten(value.Node->Source()))
    if (Base::EqualsIgnoringAsciiCase(item.Key, value.Attribute)) raw = item.Value;
  return std::u16string(raw);
}

void AppendJsonInput(std::string& out, std::string_view name) {
  out += "\"input\":";
  AppendJsonString(out, Base::Utf8ToUtf16(name));
  // A JSON string cannot carry malformed UTF-8, so the Base64 member gives the exact bytes of such
  // a name. Its alphabet needs no escaping.
  if (!Quorvane::IsValidUtf8(name)) {
    out += ",\"input_b64\":\"";
    out += Quorvane::Base64(name);
    out += '"';
  }
}

namespace {

// ,"NAME":TEXT, and ,"NAME_b64":BASE64 when `text` is not well-formed UTF-8.
void AppendJsonName(std::string& out, std::string_view name, std::string_view text) {
  // The member's name is written unescaped, so it must be plain text such as "archive".
  out += ",\"";
  out += name;
  out += "\":";
  AppendJsonString(out, Base::Utf8ToUtf16(text));
  if (!Quorvane::IsValidUtf8(text)) {
    out += ",\"";
    out += name;
    out += "_b64\":\"";
    out += Quorvane::Base64(text);
    out += '"';
  }
}

}  // namespace

std::string RecordJson(const TRecordFields& record) {
  // The result is a run of members that starts with a comma and has no braces; it has to follow
  // another member inside an object.
  std::string out;
  AppendJsonName(out, "archive", record.Archive);
  out += ",\"record_id\":";
  if (record.RecordId.empty())
    out += "null";
  else
    AppendJsonString(out, Base::Utf8ToUtf16(record.RecordId));
  out += ",\"date\":";
  AppendJsonString(out, Base::Utf8ToUtf16(record.Date));
  out += ",\"offset\":" + std::to_string(record.Offset);
  if (record.StreamOffset) out += ",\"offset_kind\":\"stream\"";
  out += ",\"length\":" + std::to_string(record.Length);
  // A status of 0 stands for none and becomes null.
  out += ",\"status\":" + (record.Status == 0 ? std::string("null") : std::to_string(record.Status));
  if (!record.Truncated.empty()) {
    out += ",\"truncated\":";
    AppendJsonString(out, Base::Utf8ToUtf16(record.Truncated));
  }
  return out;
}

std::string JsonlStatus(std::string_view input, std::string_view kind, std::string_view message,
                        const TRecordFields* record) {
  std::string out = "{";
  AppendJsonInput(out, input);
  if (record) out += RecordJson(*record);
  // Only the message is escaped; kind goes in as it is and must hold no quotes, backslashes or
  // control characters.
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
  // Keeps the member single: a reason from the record itself, or from an earlier call, stays. The
  // search cannot match inside a value, since quotes there are escaped.
  if (FFormat != TLinkFormat::Jsonl || FJsonRecord.find(",\"truncated\":") != std::string::npos) return;
  FJsonRecord += ",\"truncated\":";
  AppendJsonString(FJsonRecord, Base::Utf8ToUtf16(reason));
}

void TLinkOutput::Add(std::u16string_view link, const Quorvane::TLinkValue& value,
                      const Quorvane::TLinkSite* site) {
  if (FFormat == TLinkFormat::Lines && FAll) {
    // Each line break of the link ends a line, as the link box cuts it.
    for (size_t i = 0; i < link.size(); ++i) {
      // CR LF counts as one break and a lone CR as one too, so "a\r\nb" gives two lines. An LF is
      // copied by the other branch.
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
  if (FKind == Quorvane::TLinkKind::All) {
    if (FFormat == TLinkFormat::Lines) {
      // The set stops a whole link met before; only new ones reach the box.
      if (FSeen.insert(std::u16string(link)).second) FBox.AppendUnlessListed(link);  // cut as the box cuts
      return;
    }
    // With the kind All a link counts once for each path, so the path is part of the key. The null
    // between them keeps "ab" with "c" apart from "a" with "bc". Each value added here must have a
    // Row, as it is read without a test.
    std::u16string key(value.Row->Path);
    key += u'\0';
    key += link;
    if (!FSeen.insert(std::move(key)).second && !FAll) return;
  } else if (!FBox.AppendUnlessListed(link) && !FAll) {
    return;
  }
  if (FFormat == TLinkFormat::Lines) return;  // Take writes the box
  if (FFormat != TLinkFormat::Jsonl) return AddFields(link, value);
  const HtmlTree::TSourcePosition position =
      value.Node ? value.Node->Position() : HtmlTree::TSourcePosition{};
  FOut += '{';
  FOut += FJsonInput;
  FOut += ",\"kind\":\"";
  FOut += FKindName;
  FOut += "\",\"link\":";
  AppendJsonString(FOut, link);
  // Without a site both members are left out; a site without a host or domain gives null for it.
  if (site) {
    FOut += ",\"host\":";
    AppendJsonStringOrNull(FOut, site->Host ? &site->Host->Text : nullptr);
    FOut += ",\"domain\":";
    AppendJsonStringOrNull(FOut, site->Domain);
  }
  FOut += ",\"text\":";
  AppendJsonString(FOut, LinkText(FKind, value));
  if (value.Node)
    FOut += ",\"line\":" + std::to_string(position.Line) + ",\"col\":" + std::to_string(position.Col);
  else
    FOut += ",\"line\":null,\"col\":null";
  FOut += ",\"raw\":";
  AppendJsonString(FOut, RawValue(value));
  if (value.Row) {
    FOut += ",\"path\":";
    AppendJsonString(FOut, value.Row->Path);
    for (std::u16string_view name : {std::u16string_view(u"rel"), std::u16string_view(u"title")})
      if (const HtmlTree::TAttribute* attribute = value.Node ? value.Node->FindAttribute(name) : nullptr) {
        // An attribute the node lacks gets no member, unlike the empty field AddFields writes.
        FOut += ",\"";
        Base::AppendUtf8(FOut, name);
        FOut += "\":";
        AppendJsonString(FOut, attribute->Value());
      }
  }
  FOut += FJsonRecord;
  FOut += "}\n";
}

void TLinkOutput::AddFields(std::u16string_view link, const Quorvane::TLinkValue& value) {
  const bool csv = FFormat == TLinkFormat::Csv;
  const auto field = [&](std::string_view text, bool first = false) {
    if (!first) FOut += csv ? ',' : '\t';
    if (csv)
      AppendCsvField(FOut, text);
    else
      AppendTsvField(FOut, text);
  };
  field(FInput, true);
  field(Base::Utf16ToUtf8(link));
  field(Base::Utf16ToUtf8(LinkText(FKind, value)));
  if (value.Row) {
    field(Base::Utf16ToUtf8(value.Row->Path));
    for (std::u16string_view name : {std::u16string_view(u"rel"), std::u16string_view(u"title")}) {
      const HtmlTree::TAttribute* attribute = value.Node ? value.Node->FindAttribute(name) : nullptr;
      // An absent attribute still takes its field, so that rows with a Row keep six columns:
      // input, link, text, path, rel and title. Without a Row there are three.
      field(attribute ? Base::Utf16ToUtf8(attribute->Value()) : std::string());
    }
  }
  FOut += csv ? "\r\n" : "\n";
}

std::string TLinkOutput::Take() {
  // Moves the text out, so a second call must not count on finding it.
  if (FFormat != TLinkFormat::Lines) return std::move(FOut);
  if (FAll) return Base::Utf16ToUtf8(FText);
  const std::vector<std::u16string> lines = FBox.TakeLines();
  // One unit for each line's LF is included. Other characters take more bytes, and the string then
  // grows.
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
