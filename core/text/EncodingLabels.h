#pragma once
// The charset labels browsers know (the Encoding standard's table): the
// names pages and servers give charsets ("latin1", "x-sjis", "cp1251" ...)
// and the encoding each one names. A label outside the table names nothing:
// a page's declaration of it is passed over, as browsers pass it over.

#include <optional>
#include <string_view>

namespace Quorvane {

// The encoding `label` names, by its name in lower case ("windows-1252" for
// "latin1", "gbk" for "GB2312", "utf-16le" for "unicode", "replacement" for
// "iso-2022-kr" ...), with ASCII whitespace at either end of the label
// removed and ASCII letter case ignored; nothing for a label the table lacks.
std::optional<std::string_view> EncodingOfLabel(std::string_view label);

}  // namespace Quorvane
