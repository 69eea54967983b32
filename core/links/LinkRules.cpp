#include "LinkRules.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/TextScan.h"

namespace Quorvane {

namespace {

using namespace std::string_view_literals;

// Under join rule B a value containing one of these is left unjoined.
constexpr std::array kRuleBKeepers = {u".com/"sv, u".net/"sv, u".cn/"sv};

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

// The index of the first `unit` in `text` from `from` on, or npos.
size_t FindUnit(std::u16string_view text, char16_t unit, size_t from) {
  const char16_t* const end = text.data() + text.size();
  const char16_t* const hit = Base::FindFirst(text.data() + from, end, unit);
  return hit == end ? std::u16string_view::npos : static_cast<size_t>(hit - text.data());
}

// Whether `text` contains one of `parts` (none of them empty). One pass when
// all the parts begin with the same character (as in the tables above): from
// each place of that character on, each part is tried.
bool ContainsAny(std::u16string_view text, std::span<const std::u16string_view> parts) {
  if (parts.empty()) return false;
  const char16_t first = parts.front().front();
  if (!std::all_of(parts.begin(), parts.end(),
                   [first](std::u16string_view part) { return part.front() == first; }))
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::u16string_view part) { return Contains(text, part); });
  for (size_t at = FindUnit(text, first, 0); at != std::u16string_view::npos;
       at = FindUnit(text, first, at + 1)) {
    const std::u16string_view rest = text.substr(at);
    for (std::u16string_view part : parts)  // the second unit first: most places fail there
      if (rest.size() >= part.size() && (part.size() == 1 || rest[1] == part[1]) && rest.starts_with(part))
        return true;
  }
  return false;
}

// Whether the join rule leaves `value` as it is.
bool KeepsUnjoined(TJoinRule rule, std::u16string_view value) {
  // A value shorter than four characters never equals "http", so it is joined.
  if (value.substr(0, 4) == u"http") return true;
  if (rule == TJoinRule::B) {
    for (std::u16string_view keeper : kRuleBKeepers)
      if (Contains(value, keeper)) return true;
  }
  return false;
}

// Replaces every occurrence of `from` in `text` by `to` in one left-to-right
// pass over non-overlapping occurrences; the text a replacement writes is not
// searched again. An empty `from` leaves the text as it is.
std::u16string ReplaceAllOnce(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  size_t found = from.empty() ? std::u16string_view::npos : text.find(from);
  if (found == std::u16string_view::npos) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size());
  size_t copied = 0;  // text[0, copied) has been written out
  while (found != std::u16string_view::npos) {
    out.append(text.substr(copied, found - copied));
    out.append(to);
    copied = found + from.size();
    found = text.find(from, copied);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::u16string ApplyLinkRules(const TLinkParams& params, std::u16string_view value,
                              std::u16string_view address) {
  // 1. Join: the address text followed directly by the value, unless the rule keeps it.
  std::u16string link;
  if (KeepsUnjoined(params.JoinRule, value)) {
    link = value;
  } else {
    link.reserve(address.size() + value.size());
    link.append(address);
    link.append(value);
  }
  // 2. Slash repairs in order: the listed text becomes itself less its last "/".
  //    (Most links hold none of the texts: one pass finds that out.)
  if (ContainsAny(link, params.SlashRepairs)) {
    for (std::u16string_view repair : params.SlashRepairs) {
      if (Contains(link, repair)) link = ReplaceAllOnce(link, repair, repair.substr(0, repair.size() - 1));
    }
  }
  // 3. Removals in order.
  if (ContainsAny(link, params.Removals)) {
    for (std::u16string_view removal : params.Removals) {
      if (Contains(link, removal)) link = ReplaceAllOnce(link, removal, u"");
    }
  }
  return link;
}

bool HasRequiredText(const TLinkParams& params, std::u16string_view link) {
  return params.RequiredText.empty() || Contains(link, params.RequiredText);
}

}  // namespace Quorvane
