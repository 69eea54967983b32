// The user's own header lines, cookies and credentials: what may be sent,
// and an address without its user name and password.

#include <gtest/gtest.h>

#include <string>

#include "core/fetch/PageFetch.h"
#include "core/fetch/RequestFields.h"

using namespace Quorvane;

namespace {

TEST(RequestFields, HeaderLines) {
  struct TCase {
    std::string Line;
    bool Sent;
  };
  const TCase cases[] = {
      {"X-One: 1", true},
      {"X-One:1", true},
      {"X-One:", true},  // curl leaves its own line of that name out
      {"Accept: text/html, */*;q=0.8", true},
      {"!#$%&'*+-.^_`|~09az: v", true},
      {"X-One: a: b", true},
      {"X-One: 1\r\nX-Two: 2", false},
      {"X-One: 1\n", false},
      {"X-One: \r", false},
      {std::string("X-One: a\0b", 10), false},
      {"no colon", false},
      {": no name", false},
      {"Two Words: v", false},
      {"X(1): v", false},
      {"", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(!HeaderLineFault(c.Line), c.Sent) << c.Line;
}

TEST(RequestFields, Cookies) {
  for (const char* sent : {"a=b", "a=b; c=d", "a=b;c=d", "a=; c=d", "a=b;", "a=b=c"})
    EXPECT_FALSE(CookieFault(sent)) << sent;
  for (const char* refused : {"a=b\r\nX: y", "a=b\n", "a", "=b", "a=b; c", "a=b;; c=d", ""})
    EXPECT_TRUE(CookieFault(refused)) << refused;
}

TEST(RequestFields, AddressWithoutCredentials) {
  struct TCase {
    const char* Address;
    const char* Without;
  };
  const TCase cases[] = {
      {"http://u:p@host/a", "http://host/a"},
      {"https://user@host:8080/a?b#c", "https://host:8080/a?b#c"},
      {"http://u:p@w@host", "http://host"},  // the last @ ends the user part
      {"http://host/a@b", "http://host/a@b"},
      {"http://host?x=u@v", "http://host?x=u@v"},
      {"http://host#u@v", "http://host#u@v"},
      {"http://host/", "http://host/"},
      {"page.html", "page.html"},
  };
  for (const TCase& c : cases) EXPECT_EQ(WithoutCredentials(c.Address), c.Without) << c.Address;
}

// The fetch itself refuses what the command line would: nothing is sent.
TEST(RequestFields, TheFetchRefusesALineBreakBeforeSending) {
  TFetchOptions headers;
  headers.Headers = {"X-One: 1\r\nX-Two: 2"};
  TFetchOptions cookies;
  cookies.Cookies = "a=b\r\nX-Two: 2";
  TFetchOptions user;
  user.Credentials = TCredentials{"", "p"};
  for (const TFetchOptions* options : {&headers, &cookies, &user}) {
    try {
      FetchBody(u"http://127.0.0.1:9/", *options);  // a closed port: nothing would answer anyway
      ADD_FAILURE() << "fetched";
    } catch (const EFetchError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot send the request: ")) << e.what();
    }
  }
}

}  // namespace
