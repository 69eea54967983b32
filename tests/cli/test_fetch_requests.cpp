// What fetch and links send of the user's own: --header, --cookie, --user
// (with --password-file), --max-redirs; the real program against local
// servers that answer with what they received.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"

namespace {

using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;

// The headers a test looks at, as "Name: value" lines ("Name: -" when absent).
std::string Received(const httplib::Request& req) {
  std::string text;
  for (const char* name : {"X-One", "X-Two", "Cookie", "Authorization", "User-Agent"})
    text += std::string(name) + ": " + (req.has_header(name) ? req.get_header_value(name) : "-") + "\n";
  return text;
}

class FetchRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    FServer.Routes().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(Received(req), "text/plain");
    });
    FServer.Routes().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      if (n == 0) return res.set_content("arrived", "text/plain");
      res.set_redirect("/hop/" + std::to_string(n - 1));
    });
    // Links only for those who say who they are.
    FServer.Routes().Get("/members/", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") != "Basic YW5uOnMzY3JldA==" ||
          req.get_header_value("X-One") != "1") {
        res.status = 401;
        return res.set_content("<a href=/login>login</a>", "text/html");
      }
      res.set_content("<a href=list.html>list</a><a href=/top>top</a>", "text/html");
    });
    // A second server on another host name of the same machine, which a
    // redirect of the first leads to.
    FOther.Routes().Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      const std::lock_guard<std::mutex> lock(FOtherMutex);
      FOtherReceived = Received(req);
      res.set_content("elsewhere", "text/plain");
    });
    FOther.Start();
    FServer.Routes().Get("/away", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://localhost:" + std::to_string(FOther.Port()) + "/echo");
    });
    FServer.Start();
  }

  std::string OtherReceived() {
    const std::lock_guard<std::mutex> lock(FOtherMutex);
    return FOtherReceived;
  }

  QuorvaneTest::TLocalServer FServer;
  QuorvaneTest::TLocalServer FOther;
  std::mutex FOtherMutex;
  std::string FOtherReceived;
};

TEST_F(FetchRequests, HeadersCookiesAndUserReachTheServer) {
  const TCliRun run = RunCli({"fetch", "--header", "X-One: 1", "--header=X-Two: two words", "--cookie",
                              "a=b; c=d", "--cookie", "e=f;", "--user", "ann:s3cret", "--header",
                              "User-Agent: mine", FServer.Url("/echo")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "X-One: 1\nX-Two: two words\nCookie: a=b; c=d; e=f\nAuthorization: Basic YW5uOnMzY3JldA==\n"
            "User-Agent: mine\n");
  EXPECT_EQ(run.Err, "");
  const TCliRun plain = RunCli({"fetch", FServer.Url("/echo")});
  EXPECT_TRUE(plain.Out.starts_with("X-One: -\nX-Two: -\nCookie: -\nAuthorization: -\nUser-Agent: Mozilla/"))
      << "without them the request is the window's: " << plain.Out;
}

TEST_F(FetchRequests, ThePasswordComesFromTheUserOptionAFileOrStandardInput) {
  const std::string file = QuorvaneTest::TempPath("password");
  struct TCase {
    const char* Shows;
    std::vector<std::string> Args;
    std::string Input;
    std::string Authorization;
  };
  const std::string annSecret = "Authorization: Basic YW5uOnMzY3JldA==\n";  // ann:s3cret
  const TCase cases[] = {
      {"after the colon", {"--user", "ann:s3cret"}, "", annSecret},
      {"a colon in the password stays in it",
       {"--user", "ann:s3:cret"},
       "",
       "Authorization: Basic YW5uOnMzOmNyZXQ=\n"},
      {"no password: an empty one", {"--user", "ann"}, "", "Authorization: Basic YW5uOg==\n"},
      {"from a file: its first line", {"--user", "ann", "--password-file", file}, "", annSecret},
      {"from standard input, a CR LF line end",
       {"--user", "ann", "--password-file", "-"},
       "s3cret\r\nmore\n",
       annSecret},
      {"from standard input without a line end",
       {"--user", "ann", "--password-file", "-"},
       "s3cret",
       annSecret},
  };
  QuorvaneTest::WriteFile(file, "s3cret\nsecond line\n");
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"fetch"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.push_back(FServer.Url("/echo"));
    const TCliRun run = RunCli(args, c.Input);
    EXPECT_EQ(run.ExitCode, 0) << c.Shows << ": " << run.Err;
    EXPECT_NE(run.Out.find(c.Authorization), std::string::npos) << c.Shows << ": " << run.Out;
  }
}

// A value that would break out of its header line is refused before anything
// is sent, with a message that names the option and shows no value (it may
// be a secret); so are the other wrong uses of these options.
TEST_F(FetchRequests, WrongValuesAreRefusedWithoutShowingThem) {
  const std::string missing = QuorvaneTest::TempPath("no-such-password");
  const std::string longLine = QuorvaneTest::TempPath("long-password");
  QuorvaneTest::WriteFile(longLine, std::string(5000, 'p') + "\n");
  struct TCase {
    std::vector<std::string> Args;
    std::string Input;
    int ExitCode;
    std::string Err;  // the first line of standard error
  };
  const std::string lineBreak = "--header: a header may not hold a line break (CR or LF) or a NUL";
  const TCase cases[] = {
      {{"--header", "X-One: 1\r\nX-Evil: injected"}, "", 2, lineBreak},
      {{"--header", "X-One: 1\nGET /evil HTTP/1.1"}, "", 2, lineBreak},
      {{"--header", "X-One: 1\r"}, "", 2, lineBreak},
      {{"--header", "no colon"},
       "",
       2,
       "--header: a header needs the form 'Name: value' (a name of letters, digits and !#$%&'*+-.^_`|~)"},
      {{"--header", ": value"},
       "",
       2,
       "--header: a header needs the form 'Name: value' (a name of letters, digits and !#$%&'*+-.^_`|~)"},
      {{"--header", "Bad Name: value"},
       "",
       2,
       "--header: a header needs the form 'Name: value' (a name of letters, digits and !#$%&'*+-.^_`|~)"},
      {{"--cookie", "a=b\r\nX-Evil: injected"},
       "",
       2,
       "--cookie: a cookie may not hold a line break (CR or LF) or a NUL"},
      {{"--cookie", "a=b; secret"}, "", 2, "--cookie: cookies need the form 'name=value; name2=value2'"},
      {{"--user", ":secret"}, "", 2, "--user: the user name is empty"},
      {{"--password-file", "-"}, "secret\n", 2, "--password-file needs --user NAME"},
      {{"--user", "ann:secret", "--password-file", "-"},
       "secret\n",
       2,
       "the password comes either after NAME: in --user or from --password-file"},
      {{"--user", "ann", "--password-file", missing},
       "",
       1,
       "cannot read the password file " + missing + ": No such file or directory"},
      {{"--user", "ann", "--password-file", longLine},
       "",
       1,
       "the password file " + longLine + " holds a line longer than 4096 bytes"},
      {{"--user", "ann", "--password-file", "-"},
       std::string("se\0cret\n", 8),
       1,
       "the password file standard input: a user name or password may not hold a NUL"},
      {{"--max-redirs", "51"}, "", 2, "--max-redirs needs a number from 0 to 50"},
      {{"--max-redirs", "-1"}, "", 2, "--max-redirs needs a number from 0 to 50"},
      {{"--max-redirs", "two"}, "", 2, "--max-redirs needs a number from 0 to 50"},
  };
  for (const TCase& c : cases) {
    for (const std::string command : {"fetch", "links"}) {
      std::vector<std::string> args = {command};
      if (command == "links") args.push_back("page");
      args.insert(args.end(), c.Args.begin(), c.Args.end());
      args.push_back(FServer.Url("/echo"));
      const TCliRun run = RunCli(args, c.Input);
      const std::string shows = command + " " + c.Args.front();
      EXPECT_EQ(run.ExitCode, c.ExitCode) << shows << ": " << run.Err;
      EXPECT_EQ(run.Out, "") << shows;
      EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), command + ": " + c.Err) << shows;
      for (const char* secret : {"secret", "injected", "evil"})
        EXPECT_EQ(run.Err.find(secret), std::string::npos) << shows << " shows its value: " << run.Err;
    }
  }
  const TCliRun twice = RunCli({"links", "page", "--user", "ann", "--password-file", "-", "-"}, "s3cret\n");
  EXPECT_EQ(twice.ExitCode, 2);
  EXPECT_TRUE(twice.Err.starts_with("links: standard input can be read only once\n")) << twice.Err;
}

TEST_F(FetchRequests, MaxRedirsSetsTheLimit) {
  struct TCase {
    const char* Limit;
    const char* Path;
    int ExitCode;
    std::string Out;
    std::string Err;
  };
  const TCase cases[] = {
      {"0", "/hop/0", 0, "arrived", ""},
      {"0", "/hop/1", 1, "", "Number of redirects hit maximum amount: Maximum (0) redirects followed\n"},
      {"5", "/hop/5", 0, "arrived", ""},
      {"5", "/hop/6", 1, "", "Number of redirects hit maximum amount: Maximum (5) redirects followed\n"},
  };
  for (const TCase& c : cases) {
    const TCliRun run = RunCli({"fetch", "--max-redirs", c.Limit, FServer.Url(c.Path)});
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Limit << " " << c.Path;
    EXPECT_EQ(run.Out, c.Out) << c.Limit << " " << c.Path;
    EXPECT_EQ(run.Err, c.Err) << c.Limit << " " << c.Path;
  }
  const TCliRun links = RunCli({"links", "page", "--max-redirs=3", FServer.Url("/hop/3")});
  EXPECT_EQ(links.ExitCode, 0) << links.Err;
}

// A redirect to another host takes the user's header lines along, but not
// the cookies and credentials, which belong to the address's host.
TEST_F(FetchRequests, CookiesAndCredentialsStayWithTheAddressesHost) {
  const TCliRun run = RunCli({"fetch", "--header", "X-One: 1", "--cookie", "a=b", "--user", "ann:s3cret",
                              "--header", "X-Two: Authorization", FServer.Url("/away")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "elsewhere");
  const std::string received = OtherReceived();
  EXPECT_NE(received.find("X-One: 1\n"), std::string::npos) << received;
  EXPECT_NE(received.find("Cookie: -\n"), std::string::npos) << received;
  EXPECT_NE(received.find("Authorization: -\n"), std::string::npos) << received;
}

// links sends them for address inputs; a user and password inside the
// address authenticate, but no link repeats them.
TEST_F(FetchRequests, LinksOfAddressesSendThemAndRepeatNoCredentials) {
  const std::string members = FServer.Url("/members/");
  const TCliRun denied = RunCli({"links", "page", members});
  EXPECT_EQ(denied.ExitCode, 1) << "a 401 is a failed input";
  const TCliRun run =
      RunCli({"links", "page", "--resolve", "--user", "ann:s3cret", "--header", "X-One: 1", members});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, members + "list.html\n" + FServer.Url("/top") + "\n");

  const std::string withUser = "http://ann:s3cret@127.0.0.1:" + std::to_string(FServer.Port()) + "/members/";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--resolve"},
        std::vector<std::string>{"--format", "jsonl", "--resolve"}}) {
    std::vector<std::string> args = {"links", "page", "--header", "X-One: 1"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(withUser);
    const TCliRun inAddress = RunCli(args);
    EXPECT_EQ(inAddress.ExitCode, 0) << inAddress.Err;
    EXPECT_NE(inAddress.Out.find(members + "list.html"), std::string::npos) << inAddress.Out;
    // jsonl names the input as given; the links themselves never carry it.
    std::string links = inAddress.Out;
    for (size_t at = links.find("\"input\":"); at != std::string::npos; at = links.find("\"input\":"))
      links.erase(at, links.find(',', at) - at);
    EXPECT_EQ(links.find("s3cret"), std::string::npos) << links;
  }
}

}  // namespace

namespace {

// The proxy variables the help documents: http_proxy sends an http://
// address through the proxy, no_proxy exempts the hosts it lists.
TEST(FetchProxy, TheProxyVariablesAreHonoured) {
  QuorvaneTest::TLocalServer proxy;
  proxy.Routes().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("via the proxy for " + req.get_header_value("Host"), "text/plain");
  });
  proxy.Start();
  const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.Port());
  struct TCase {
    const char* Shows;
    std::vector<std::string> Environment;
    int ExitCode;
    std::string Out;
  };
  const TCase cases[] = {
      {"http_proxy", {"http_proxy=" + proxyAddress, "no_proxy="}, 0, "via the proxy for page.invalid"},
      {"no_proxy lists the host", {"http_proxy=" + proxyAddress, "no_proxy=page.invalid"}, 1, ""},
      {"no_proxy *", {"http_proxy=" + proxyAddress, "no_proxy=*"}, 1, ""},
  };
  for (const TCase& c : cases) {
    QuorvaneTest::TCliOptions options;
    options.Environment = c.Environment;
    const TCliRun run = RunCli({"fetch", "http://page.invalid/"}, options);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Shows << ": " << run.Err;
    EXPECT_EQ(run.Out, c.Out) << c.Shows;
  }
}

}  // namespace
