// The web-platform-tests URL data (tests/data/wpt-url): every case of
// urltestdata.json (an input, a base, and the parts a browser gives or its
// failure) and of toascii.json (a host and its ASCII form or failure), each
// suite printing "N passed, M failed, K listed". A listed case is a known
// difference, named below with its reason; a listed case that passes fails
// the suite too, so the list never outlives its reason.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "core/links/WhatwgUrl.h"

namespace {

using Quorvane::ParseUrl;
using Quorvane::TUrl;

// The known differences: the suite's file, the case's input, and why.
struct TKnownDifference {
  const char* Suite;
  const char* Input;
  const char* Reason;
};
// ICU's bidi check (the hosts outside ASCII go through ICU's UTS #46) holds
// every label of a name that has a right-to-left label to RFC 5893's first
// rule, that a label begins with a letter, ASCII labels included, and has no
// switch to read the rule as applying to the right-to-left labels only; the
// suite takes an ASCII label of digits before an Arabic one.
constexpr const char* kIcuBidi = "ICU's bidi check refuses an ASCII label of digits in a right-to-left name";
const TKnownDifference kKnownDifferences[] = {
    {"toascii.json", "1.\u064A", kIcuBidi},  // "1.xn--mhb" in the suite
};

// The surrogate of a "\\uXXXX" escape at `i` of `text`: 1 high, 2 low, 0 none.
int SurrogateAt(const std::string& text, size_t i) {
  if (text.compare(i, 3, "\\uD") != 0 && text.compare(i, 3, "\\ud") != 0) return 0;
  if (i + 6 > text.size()) return 0;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 3])));
  if (c >= '8' && c <= 'B') return 1;
  if (c >= 'C' && c <= 'F') return 2;
  return 0;
}

// The suite's text, its lone surrogates ("\\uD800" without a partner) turned
// into U+FFFD, as a browser turns a script's string into the URL parser's
// input (and as JSON readers want it).
nlohmann::json ReadSuite(const std::string& name) {
  std::ifstream file(std::string(QUORVANE_WPT_URL_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (size_t i = 0; (i = text.find("\\u", i)) != std::string::npos;) {
    if (i > 0 && text[i - 1] == '\\') {  // an escaped backslash, then "u"
      i += 2;
      continue;
    }
    const int here = SurrogateAt(text, i);
    if (here == 1 && SurrogateAt(text, i + 6) == 2) {
      i += 12;
    } else {
      if (here != 0) text.replace(i, 6, "\\uFFFD");
      i += 6;
    }
  }
  return nlohmann::json::parse(text);
}

bool IsListed(const std::string& suite, const std::string& input) {
  for (const TKnownDifference& known : kKnownDifferences)
    if (suite == known.Suite && input == known.Input) return true;
  return false;
}

// The parts as a browser's URL object names them.
struct TParts {
  std::string Href, Protocol, Username, Password, Host, Hostname, Port, Pathname, Search, Hash;
};

TParts PartsOf(const TUrl& url) {
  TParts parts;
  parts.Href = url.Href();
  parts.Protocol = url.Scheme + ":";
  parts.Username = url.Username;
  parts.Password = url.Password;
  parts.Hostname = url.Host ? url.Host->Text : "";
  parts.Port = url.Port ? std::to_string(*url.Port) : "";
  parts.Host = parts.Hostname + (url.Port ? ":" + parts.Port : "");
  parts.Pathname = url.Path;
  parts.Search = url.Query && !url.Query->empty() ? "?" + *url.Query : "";
  parts.Hash = url.Fragment && !url.Fragment->empty() ? "#" + *url.Fragment : "";
  return parts;
}

// What is wrong with the result of one case, or "" when it is right.
std::string CheckUrlCase(const nlohmann::json& test) {
  const std::string input = test["input"];
  std::optional<TUrl> base;
  if (!test["base"].is_null()) {
    base = ParseUrl(test["base"].get<std::string>());
    if (!base) return "the base does not parse";
  }
  const std::optional<TUrl> url = ParseUrl(input, base ? &*base : nullptr);
  if (test.value("failure", false)) return url ? "parses as " + url->Href() + ", expected a failure" : "";
  if (!url) return "fails, expected " + test["href"].get<std::string>();
  const TParts parts = PartsOf(*url);
  std::string wrong;
  auto check = [&](const char* name, const std::string& got) {
    const std::string expected = test[name];
    if (got != expected) wrong += std::string(" ") + name + " '" + got + "' (expected '" + expected + "')";
  };
  check("href", parts.Href);
  check("protocol", parts.Protocol);
  check("username", parts.Username);
  check("password", parts.Password);
  check("host", parts.Host);
  check("hostname", parts.Hostname);
  check("port", parts.Port);
  check("pathname", parts.Pathname);
  check("search", parts.Search);
  check("hash", parts.Hash);
  return wrong;
}

// A host case: the host of "https://INPUT/x", as a browser's host to ASCII.
std::string CheckHostCase(const nlohmann::json& test) {
  const std::optional<TUrl> url = ParseUrl("https://" + test["input"].get<std::string>() + "/x");
  if (test["output"].is_null()) return url ? "gives " + url->Host->Text + ", expected a failure" : "";
  const std::string expected = test["output"];
  if (!url) return "fails, expected " + expected;
  return url->Host->Text == expected ? "" : "gives " + url->Host->Text + ", expected " + expected;
}

template <class TCheck>
void RunSuite(const std::string& name, TCheck check) {
  const nlohmann::json cases = ReadSuite(name);
  size_t passed = 0, failed = 0, listed = 0;
  for (const nlohmann::json& test : cases) {
    if (test.is_string()) continue;  // a comment
    const std::string input = test["input"];
    const std::string wrong = check(test);
    const bool known = IsListed(name, input);
    if (wrong.empty() && !known) {
      ++passed;
    } else if (!wrong.empty() && known) {
      ++listed;
    } else {
      ++failed;
      ADD_FAILURE() << name << ": '" << input << "' (base '" << test.value("base", nlohmann::json()).dump()
                    << "'): " << (wrong.empty() ? "passes, but is listed as a known difference" : wrong);
    }
  }
  std::printf("%s: %zu passed, %zu failed, %zu listed\n", name.c_str(), passed, failed, listed);
}

TEST(WptUrl, UrlTestData) { RunSuite("urltestdata.json", CheckUrlCase); }

TEST(WptUrl, ToAscii) { RunSuite("toascii.json", CheckHostCase); }

}  // namespace
