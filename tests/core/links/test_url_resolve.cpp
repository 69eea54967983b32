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

// RFC 3986, 5.4.1 and 5.4.2: every example, with its target against the
// RFC's base "http://a/b/c/d;p?q", and against the rootless base
// "foo:b/c/d;p?q" (5.2.3 and 5.2.4 as written: a path climbing above its
// first segment keeps the "/" that segment's removal leaves, "foo:/g").
struct TRfcExample {
  const char* Reference;
  const char* Target;
  const char* RootlessTarget;
};
const TRfcExample kRfcExamples[] = {
    // 5.4.1 Normal Examples
    {"g:h", "g:h", "g:h"},
    {"g", "http://a/b/c/g", "foo:b/c/g"},
    {"./g", "http://a/b/c/g", "foo:b/c/g"},
    {"g/", "http://a/b/c/g/", "foo:b/c/g/"},
    {"/g", "http://a/g", "foo:/g"},
    {"//g", "http://g", "foo://g"},
    {"?y", "http://a/b/c/d;p?y", "foo:b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y", "foo:b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s", "foo:b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s", "foo:b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s", "foo:b/c/g?y#s"},
    {";x", "http://a/b/c/;x", "foo:b/c/;x"},
    {"g;x", "http://a/b/c/g;x", "foo:b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s", "foo:b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q", "foo:b/c/d;p?q"},
    {".", "http://a/b/c/", "foo:b/c/"},
    {"./", "http://a/b/c/", "foo:b/c/"},
    {"..", "http://a/b/", "foo:b/"},
    {"../", "http://a/b/", "foo:b/"},
    {"../g", "http://a/b/g", "foo:b/g"},
    {"../..", "http://a/", "foo:/"},
    {"../../", "http://a/", "foo:/"},
    {"../../g", "http://a/g", "foo:/g"},
    // 5.4.2 Abnormal Examples
    {"../../../g", "http://a/g", "foo:/g"},
    {"../../../../g", "http://a/g", "foo:/g"},
    {"/./g", "http://a/g", "foo:/g"},
    {"/../g", "http://a/g", "foo:/g"},
    {"g.", "http://a/b/c/g.", "foo:b/c/g."},
    {".g", "http://a/b/c/.g", "foo:b/c/.g"},
    {"g..", "http://a/b/c/g..", "foo:b/c/g.."},
    {"..g", "http://a/b/c/..g", "foo:b/c/..g"},
    {"./../g", "http://a/b/g", "foo:b/g"},
    {"./g/.", "http://a/b/c/g/", "foo:b/c/g/"},
    {"g/./h", "http://a/b/c/g/h", "foo:b/c/g/h"},
    {"g/../h", "http://a/b/c/h", "foo:b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y", "foo:b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y", "foo:b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x", "foo:b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x", "foo:b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x", "foo:b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x", "foo:b/c/g#s/../x"},
    {"http:g", "http:g", "http:g"},  // the strict reading
};

TEST(UrlResolve, TheRfcsNormalAndAbnormalExamples) {
  const TUrlResolver resolver("http://a/b/c/d;p?q");
  ASSERT_TRUE(resolver.HasBase());
  for (const TRfcExample& row : kRfcExamples) {
    SCOPED_TRACE(row.Reference);
    EXPECT_EQ(resolver.Resolve(row.Reference), std::optional<std::string>(row.Target));
  }
}

// The same examples with the base's host an IPv6 literal: the authority is
// copied as written (5.3), in its letter case and with its port.
TEST(UrlResolve, IpLiteralsStayAsWritten) {
  for (const std::string authority : {"[::1]", "[FE80::a:B]:8080", "[v7.x]"}) {
    const TUrlResolver resolver("http://" + authority + "/b/c/d;p?q");
    for (const TRfcExample& row : kRfcExamples) {
      SCOPED_TRACE(authority + " " + row.Reference);
      std::string target = row.Target;
      if (target.starts_with("http://a")) target.replace(7, 1, authority);
      EXPECT_EQ(resolver.Resolve(row.Reference), target);
    }
  }
  // In the reference, and in a base given as a page's <base href> would be.
  const TUrlResolver resolver("http://x.de/");
  EXPECT_EQ(resolver.Resolve("//[::1]/a/../b"), std::optional<std::string>("http://[::1]/b"));
  EXPECT_EQ(resolver.Resolve("https://[2001:DB8::7]:443"),
            std::optional<std::string>("https://[2001:DB8::7]:443"));
  EXPECT_EQ(TUrlResolver("//[::1]/").Resolve("g"), std::nullopt);  // no scheme: no base
}

// Rootless paths: the RFC's examples against a rootless base, and absolute
// references with rootless paths, dot segments removed as 5.2.4 says.
TEST(UrlResolve, DotSegmentsOfRootlessPaths) {
  const TUrlResolver rootless("foo:b/c/d;p?q");
  ASSERT_TRUE(rootless.HasBase());
  for (const TRfcExample& row : kRfcExamples) {
    SCOPED_TRACE(row.Reference);
    EXPECT_EQ(rootless.Resolve(row.Reference), std::optional<std::string>(row.RootlessTarget));
  }
  const TResolution rows[] = {
      {"foo:a/../b", "foo:/b"},
      {"foo:a/b/../../../c", "foo:/c"},
      {"foo:a/./b/.", "foo:a/b/"},
      {"foo:./a", "foo:a"},
      {"foo:..", "foo:"},
      {"mailto:a/./b?x=../y", "mailto:a/b?x=../y"},
      // A path that would begin with "//" gets "/." before it, or it would
      // be read back as an authority.
      {"foo:a/..//x", "foo:/.//x"},
      {"foo:/..//x", "foo:/.//x"},
  };
  const TUrlResolver resolver("http://x.de/");
  for (const TResolution& row : rows) {
    SCOPED_TRACE(row.Reference);
    EXPECT_EQ(resolver.Resolve(row.Reference), std::optional<std::string>(row.Target));
  }
  EXPECT_EQ(TUrlResolver("foo:").Resolve("a/../b"), std::optional<std::string>("foo:/b"));
  EXPECT_EQ(TUrlResolver("foo:/b/c").Resolve("..//x"), std::optional<std::string>("foo:/.//x"));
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
