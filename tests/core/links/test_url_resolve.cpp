// Reference resolution by uriparser: RFC 3986's own examples, and the way a
// link's value is read before it is resolved.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/links/UrlResolve.h"

namespace {

using Quorvane::ReferenceText;
using Quorvane::TUrlResolver;

struct TResolution {
  const char* Reference;
  const char* Target;
};

// RFC 3986, 5.4.1 and 5.4.2: every example, against its base.
TEST(UrlResolve, TheRfcsNormalAndAbnormalExamples) {
  const TResolution rows[] = {
      // 5.4.1 Normal Examples
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // 5.4.2 Abnormal Examples
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},  // the strict reading
  };
  const TUrlResolver resolver("http://a/b/c/d;p?q");
  ASSERT_TRUE(resolver.HasBase());
  for (const TResolution& row : rows) {
    SCOPED_TRACE(row.Reference);
    EXPECT_EQ(resolver.Resolve(row.Reference), std::optional<std::string>(row.Target));
  }
}

// A value as a browser reads it: blanks at the ends and line breaks inside
// go, what a URI cannot hold is percent-encoded, the rest stays.
TEST(UrlResolve, ValuesAreReadAsBrowsersReadThem) {
  const TResolution rows[] = {
      {"  /a b\n", "/a%20b"},
      {"/p\r\nath", "/path"},
      {"/\xE6\x96\xB0\xE9\x97\xBB?q=\xC3\xA9", "/%E6%96%B0%E9%97%BB?q=%C3%A9"},
      {"/100%/%41%zz", "/100%25/%41%25zz"},
      {"/a\"<>\\^`{|}", "/a%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"/keep-._~:/?#@!$&'()*+,;=", "/keep-._~:/?#@!$&'()*+,;="},
      {"/a?x[]=1#f#g", "/a?x%5B%5D=1#f%23g"},
      {"http://[::1]:8/p[1]", "http://[::1]:8/p%5B1%5D"},
      {"//[::1]/[", "//[::1]/%5B"},
  };
  for (const TResolution& row : rows) {
    SCOPED_TRACE(row.Reference);
    EXPECT_EQ(ReferenceText(row.Reference), row.Target);
  }
  const TUrlResolver resolver("https://x.de/dir/page.html");
  EXPECT_EQ(resolver.Resolve(" ../\xE5\x9B\xBE.png "),
            std::optional<std::string>("https://x.de/%E5%9B%BE.png"));
}

// Without an absolute base only absolute references resolve; a reference
// that is no URI at all never does.
TEST(UrlResolve, WhatCannotBeResolved) {
  const TUrlResolver none("");
  EXPECT_FALSE(none.HasBase());
  EXPECT_EQ(none.Resolve("/a"), std::nullopt);
  EXPECT_EQ(none.Resolve("HTTP://x.de/a/../b"), std::optional<std::string>("HTTP://x.de/b"));
  const TUrlResolver relative("/only/a/path");
  EXPECT_FALSE(relative.HasBase());
  EXPECT_EQ(relative.Resolve("g"), std::nullopt);
  const TUrlResolver base("http://x.de/");
  EXPECT_EQ(base.Resolve("http://[::1"), std::nullopt);  // an unclosed IP literal
  EXPECT_EQ(base.Resolve("1http://x"),
            std::nullopt);  // "1http" cannot be a scheme, and a first segment may not hold ":"
}

}  // namespace
