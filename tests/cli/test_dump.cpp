// quorvane-cli dump: the real program on small inputs, from a file and from
// standard input, with its exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

std::string TempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  return testing::TempDir() + "dump_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs "quorvane-cli dump ARGS" with `input` on its standard input.
TRun RunDump(const std::vector<std::string>& args, const std::string& input = "") {
  const std::string inPath = TempPath("in"), outPath = TempPath("out"), errPath = TempPath("err");
  WriteFile(inPath, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all{QUORVANE_CLI, "dump"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  TRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, QUORVANE_CLI, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadFile(outPath);
    run.Err = ReadFile(errPath);
  }
  for (const std::string& path : {inPath, outPath, errPath}) std::remove(path.c_str());
  return run;
}

const std::string kPage =
    "<!DOCTYPE html>\n<a href=\"x&amp;y\" Title=t>\xE4\xB8\xAD</a><br>\n<script>if(a<b)</script>";

const std::string kPageDump =
    R"j({"d":0,"name":"#DOCUMENT","line":0,"col":0,"closed":true,"end":false,"content":"","source":"","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"#DOCTYPE","line":1,"col":1,"closed":true,"end":false,"content":"html","source":"<!DOCTYPE html>","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"#TEXT","line":1,"col":16,"closed":true,"end":false,"content":"\n","source":"\n","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"A","line":2,"col":1,"closed":true,"end":true,"content":"","source":"<a href=\"x&amp;y\" Title=t>","attrs":[["href","x&y"],["title","t"]]})j"
    "\n"
    "{\"d\":2,\"name\":\"#TEXT\",\"line\":2,\"col\":27,\"closed\":true,\"end\":false,\"content\":"
    "\"\xE4\xB8\xAD\","
    "\"source\":\"\xE4\xB8\xAD\",\"attrs\":[]}\n"
    R"j({"d":1,"name":"BR","line":2,"col":32,"closed":true,"end":false,"content":"","source":"<br>","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"#TEXT","line":2,"col":36,"closed":true,"end":false,"content":"\n","source":"\n","attrs":[]})j"
    "\n"
    R"j({"d":1,"name":"SCRIPT","line":3,"col":1,"closed":true,"end":true,"content":"","source":"<script>","attrs":[]})j"
    "\n"
    R"j({"d":2,"name":"#SCRIPT","line":3,"col":9,"closed":true,"end":false,"content":"if(a<b)","source":"if(a<b)","attrs":[]})j"
    "\n";

}  // namespace

TEST(DumpCommand, PrintsEveryNodeInPreOrderFromAFile) {
  const std::string path = TempPath("page.html");
  WriteFile(path, kPage);
  const TRun run = RunDump({path});
  std::remove(path.c_str());
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, kPageDump);
  EXPECT_EQ(run.Err, "");
}

TEST(DumpCommand, ReadsStandardInput) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
    const TRun run = RunDump(args, kPage);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, kPageDump);
  }
}

TEST(DumpCommand, OpenElementsLoneSurrogatesAndIllFormedBytes) {
  // "&#xD800;" decodes to a lone surrogate in an attribute value: it comes out
  // as an escape. The ill-formed byte becomes U+FFFD.
  const TRun run = RunDump({}, "<p x=\"&#xD800;\tq\"><img>\xFF");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(
      run.Out,
      R"j({"d":0,"name":"#DOCUMENT","line":0,"col":0,"closed":true,"end":false,"content":"","source":"","attrs":[]})j"
      "\n"
      R"j({"d":1,"name":"P","line":1,"col":1,"closed":false,"end":false,"content":"","source":"<p x=\"&#xD800;\tq\">","attrs":[["x","\ud800\tq"]]})j"
      "\n"
      R"j({"d":2,"name":"IMG","line":1,"col":19,"closed":true,"end":false,"content":"","source":"<img>","attrs":[]})j"
      "\n"
      "{\"d\":2,\"name\":\"#TEXT\",\"line\":1,\"col\":24,\"closed\":true,\"end\":false,\"content\":"
      "\"\xEF\xBF\xBD\","
      "\"source\":\"\xEF\xBF\xBD\",\"attrs\":[]}\n");
}

TEST(DumpCommand, EmptyInputGivesTheDocumentAlone) {
  const TRun run = RunDump({}, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(
      run.Out,
      R"j({"d":0,"name":"#DOCUMENT","line":0,"col":0,"closed":true,"end":false,"content":"","source":"","attrs":[]})j"
      "\n");
}

TEST(DumpCommand, ParseErrorsGoToStandardErrorWithExitCodeOne) {
  struct TCase {
    std::string Input;
    std::string Message;
  };
  const TCase cases[] = {
      {"<p>a\n\n<b class=x", "LineNum:3无法找到Tag结束点:\n"},
      {"<script>\n<!-- x", "未完结的Script行:2;列:7;\n"},
      {"<style><!--", "未完结的Style行:1;列:12;\n"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunDump({}, c.Input);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.Message);
  }
}

TEST(DumpCommand, WrongUsageExitsWithTwoAndAMissingFileWithOne) {
  const TRun extra = RunDump({"a.html", "b.html"});
  EXPECT_EQ(extra.ExitCode, 2);
  EXPECT_EQ(extra.Out, "");
  EXPECT_NE(extra.Err.find("usage:"), std::string::npos);

  const TRun missing = RunDump({TempPath("no-such-file.html")});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("no-such-file.html"), std::string::npos);
}

TEST(DumpCommand, AMillionNestedDivs) {
  std::string source;
  for (int i = 0; i < 1000000; ++i) source += "<div>";
  const TRun run = RunDump({}, source);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  size_t lines = 0;
  for (char c : run.Out) lines += c == '\n';
  EXPECT_EQ(lines, 1000001u);
  const std::string last = R"j({"d":1000000,"name":"DIV","line":1,"col":4999996,"closed":false,)j";
  EXPECT_NE(run.Out.rfind(last), std::string::npos);
}
