// The fetch command's rules, shared by the window and the command-line tool:
// the refused addresses with their messages, and the redirect limit.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Settings.h"
#include "core/fetch/FetchRules.h"
#include "core/fetch/PageFetch.h"
#include "support/LocalServer.h"

using namespace Quorvane;

namespace {

TEST(FetchRules, RefusesEmptyAndMalformedAddressesWithTheirMessages) {
  const std::u16string invalid =
      std::u16string(u"请输入正确的URL链接. 如: ") + Settings::kExampleAddress + u" ";
  // Spells the message out in full, so a changed example address or a lost trailing blank fails
  // here rather than silently altering what the rows expect.
  ASSERT_EQ(invalid, u"请输入正确的URL链接. 如: http://www.example.com ");
  struct TRow {
    const char* Shows;
    std::u16string_view Address;
    // No value means the address is accepted.
    std::optional<std::u16string> Refusal;
  };
  const TRow rows[] = {
      {"empty", u"", u"空空如也"},
      {"a single blank is not empty", u" ", invalid},
      {"scheme in capitals", u"HTTP://www.example.com", invalid},
      {"two characters after the scheme", u"http://ab", invalid},
      {"another scheme", u"ftp://www.example.com/", invalid},
      {"http and three characters", u"http://a.b", std::nullopt},
      {"https address", u"https://www.example.com/a?b=c", std::nullopt},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Shows);
    EXPECT_EQ(AddressRefusal(row.Address), row.Refusal);
  }
}

TEST(FetchRules, FetchFollowsTwoRedirectsAndNoMore) {
  QuorvaneTest::TLocalServer server;
  // Each hop redirects to the next lower number until 0 answers, so the number in the path is the
  // count of redirects needed: /hop/2 goes through /hop/1 to /hop/0, while /hop/3 needs one more.
  server.Routes().Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    const int n = std::stoi(request.matches[1]);
    if (n == 0) return response.set_content("arrived", "text/plain");
    response.set_redirect("/hop/" + std::to_string(n - 1));
  });
  server.Start();
  EXPECT_EQ(FetchPage(server.Url16("/hop/2")), u"arrived");
  try {
    FetchPage(server.Url16("/hop/3"));
    // Without this line a fetch that returned normally would let the test pass.
    ADD_FAILURE() << "a third redirect was followed";
  } catch (const EFetchError& e) {
    EXPECT_STREQ(e.what(), "Number of redirects hit maximum amount: Maximum (2) redirects followed");
  }
}

}  // namespace
