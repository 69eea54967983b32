// quorvane-cli links and what its inputs may be: names that are no file,
// folders without pages and files that are no pages, unreadable subfolders,
// devices, pipes without a writer, oversized inputs, standard input named
// twice, output that cannot be written, and names that would break a line.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CliRunner.h"
#include "support/LocalServer.h"
#include "support/TempFolder.h"
#include "support/WarcMaker.h"

namespace {

namespace fs = std::filesystem;
using QuorvaneTest::Pack;
using QuorvaneTest::ReadFile;
using QuorvaneTest::RunCli;
using QuorvaneTest::TCliRun;
using QuorvaneTest::TempPath;
using QuorvaneTest::TTempFolder;

const std::string kCli = std::string(QUORVANE_BUILD_DIR) + "/cli/quorvane-cli";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `command` run by sh with the tool as "$Q", its standard output and error
// captured (for pipes on standard input, which the runner does not make).
TCliRun RunShell(const std::string& command) {
  const std::string out = TempPath("out"), err = TempPath("err");
  const std::string line = "Q='" + kCli + "'; " + command + " >" + out + " 2>" + err;
  const int status = std::system(line.c_str());
  TCliRun run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadFile(out);
  run.Err = ReadFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

// A name that is no file says what an address needs when it looks like one.
TEST(LinksInputs, NamesThatLookLikeAddressesGetAHint) {
  struct TRow {
    std::string Name, Hint;
  };
  const TRow rows[] = {
      {"example.com", "; an address needs http:// or https:// (http://example.com)"},
      {"www.example.com/a/b.html",
       "; an address needs http:// or https:// (http://www.example.com/a/b.html)"},
      {"ftp://example.com/a.html", "; only http:// and https:// addresses are fetched"},
      {"HTTP://EXAMPLE.COM/", "; an address needs http:// or https:// in lower case (http://EXAMPLE.COM/)"},
      {"no-such-page.html", ""},
  };
  for (const TRow& row : rows) {
    const TCliRun run = RunCli({"links", "page", row.Name});
    EXPECT_EQ(run.ExitCode, 1) << row.Name;
    EXPECT_EQ(run.Err, "cannot open " + row.Name + ": No such file or directory" + row.Hint + "\n");
  }
}

// A folder without pages and files that are evidently no pages are passed
// over with a warning each; the exit code stays 0, and the pages among them
// are listed.
TEST(LinksInputs, FoldersWithoutPagesAndFilesThatAreNoPagesAreWarnings) {
  TTempFolder folder("no-pages");
  const std::string empty = (fs::path(folder.Path()) / "empty").string();
  fs::create_directories(empty);
  folder.Add("empty/notes.txt", "<a href=/txt>x</a>");
  const std::string page = folder.Add("page.html", "<a href=\"/p\">p</a>");
  struct TRow {
    std::string File, Bytes, Why;
  };
  const TRow rows[] = {
      {"packed.html", Pack("<a href=\"/hidden\">x</a>"), "gzip data"},
      {"image.html", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "a PNG image"},
      {"crawl.html", "WARC/1.0\r\nWARC-Type: warcinfo\r\n\r\n",
       "a web archive without the .warc ending (--input-format warc reads it)"},
      {"crawl.gz.html", Pack("WARC/1.1\r\nWARC-Type: response\r\n\r\n<a href=\"/w\">w</a>"),
       "a web archive without the .warc.gz ending (--input-format warc reads it)"},
  };
  std::vector<std::string> args{"links", "page", empty, page};
  std::string expectedErr =
      empty + ": no .html, .htm, .xhtml, .warc, .warc.gz or .warc.zst file in this folder: passed over\n";
  for (const TRow& row : rows) {
    const std::string path = folder.Add(row.File, row.Bytes);
    args.push_back(path);
    expectedErr += path + ": not HTML but " + row.Why + ": passed over\n";
  }
  const TCliRun run = RunCli(args);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "/p\n");
  EXPECT_EQ(run.Err, expectedErr);
}

// Inside a folder, an entry named as a page that is no file (a link to
// nothing, a loop of links, a named pipe, a link to a device) is passed over
// with a warning and, in jsonl, a status object in its place: never read (a
// pipe would wait, a device never end), never silently left out. A link to a
// folder is not followed, as ever.
TEST(LinksInputs, FolderEntriesThatAreNoFilesAreWarnings) {
  TTempFolder folder("not-files");
  const std::string top = folder.Path();
  const std::string page = folder.Add("b-page.html", "<a href=\"/p\">p</a>");
  folder.Add("sub/notes.txt", "<a href=/txt>x</a>");
  ASSERT_EQ(symlink((top + "/gone.html").c_str(), (top + "/a-dangling.html").c_str()), 0);
  ASSERT_EQ(symlink((top + "/c-loop.html").c_str(), (top + "/c-loop.html").c_str()), 0);
  ASSERT_EQ(mkfifo((top + "/d-pipe.html").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (top + "/e-zero.htm").c_str()), 0);
  ASSERT_EQ(symlink((top + "/sub").c_str(), (top + "/f-folder.html").c_str()), 0);
  struct TRow {
    std::string Name, Message;
  };
  const TRow rows[] = {
      {"a-dangling.html", "a link that leads to no file (No such file or directory): passed over"},
      {"c-loop.html", "a link that leads to no file (Too many levels of symbolic links): passed over"},
      {"d-pipe.html", "a named pipe, not a file: passed over"},
      {"e-zero.htm", "a character device, not a file: passed over"},
  };
  const TCliRun run = RunCli({"links", "page", top});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "/p\n");
  std::string err;
  std::vector<std::string> lines;  // jsonl: in path order, the page's row second
  for (const TRow& row : rows) {
    err += top + "/" + row.Name + ": " + row.Message + "\n";
    lines.push_back("{\"input\":\"" + top + "/" + row.Name + "\",\"error\":\"not-file\",\"message\":\"" +
                    row.Message + "\"}");
  }
  EXPECT_EQ(run.Err, err);
  const TCliRun jsonl = RunCli({"links", "page", "--format", "jsonl", top});
  EXPECT_EQ(jsonl.ExitCode, 0);
  EXPECT_EQ(jsonl.Err, err);
  std::vector<std::string> found;
  std::istringstream out(jsonl.Out);
  for (std::string line; std::getline(out, line);) found.push_back(line);
  ASSERT_EQ(found.size(), lines.size() + 1) << jsonl.Out;
  EXPECT_TRUE(found[1].starts_with("{\"input\":\"" + page + "\"")) << found[1];
  found.erase(found.begin() + 1);
  EXPECT_EQ(found, lines);
}

// Makes a chain of folders below `top` whose full path is longer than any
// path the system opens (a folder no one, root included, can list by name),
// with a page at its end; and removes such a chain.
std::string MakeTooLongChain(const std::string& top) {
  const std::string part(200, 'd');
  int dir = open(top.c_str(), O_DIRECTORY | O_RDONLY);
  std::string path = top;
  for (int i = 0; i < 24 && dir >= 0; ++i) {
    mkdirat(dir, part.c_str(), 0755);
    const int next = openat(dir, part.c_str(), O_DIRECTORY | O_RDONLY);
    close(dir);
    dir = next;
    path += "/" + part;
  }
  if (dir >= 0) {
    const int file = openat(dir, "deep.html", O_WRONLY | O_CREAT, 0644);
    if (file >= 0) close(file);
    close(dir);
  }
  return path;
}

void RemoveBelow(int dir) {
  std::vector<std::pair<std::string, bool>> entries;
  const int copy = dup(dir);
  if (DIR* listing = fdopendir(copy)) {
    while (dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") entries.push_back({name, entry->d_type == DT_DIR});
    }
    closedir(listing);
  }
  for (const auto& [name, folder] : entries) {
    if (folder) {
      const int sub = openat(dir, name.c_str(), O_DIRECTORY | O_RDONLY);
      if (sub >= 0) {
        fchmod(sub, 0755);
        RemoveBelow(sub);
        close(sub);
      }
    }
    unlinkat(dir, name.c_str(), folder ? AT_REMOVEDIR : 0);
  }
}

// One folder below that cannot be read costs only itself: the other pages
// are listed and that folder gets one error line in its place in path order.
TEST(LinksInputs, AnUnreadableSubfolderLosesOnlyItself) {
  TTempFolder folder("site");
  folder.Add("a.html", "<a href=\"/a\">a</a>");
  folder.Add("z.html", "<a href=\"/z\">z</a>");
  const std::string deep = folder.Path() + "/m";
  fs::create_directories(deep);
  MakeTooLongChain(deep);
  std::string privateFolder;
  if (geteuid() != 0) {  // root reads a folder of mode 000 anyway
    privateFolder = folder.Add("private/p.html", "<a href=\"/p\">p</a>");
    privateFolder = fs::path(privateFolder).parent_path().string();
    chmod(privateFolder.c_str(), 0);
  }
  const TCliRun run = RunCli({"links", "page", folder.Path()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "/a\n/z\n");
  const std::vector<std::string> errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), privateFolder.empty() ? 1u : 2u) << run.Err;
  EXPECT_NE(errors[0].find(": cannot read the folder " + deep + "/ddd"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("File name too long"), std::string::npos) << errors[0];
  if (!privateFolder.empty()) {
    EXPECT_EQ(errors[1], privateFolder + ": cannot read the folder " + privateFolder + ": Permission denied");
  }
  const int dir = open(folder.Path().c_str(), O_DIRECTORY | O_RDONLY);
  RemoveBelow(dir);
  close(dir);
}

// Every input is read within --max-size (a file before it is read, a stream
// as it comes); a character device is refused by name; the pages around them
// are listed.
TEST(LinksInputs, DevicesAndOversizedInputsAreRefused) {
  TTempFolder folder("bounds");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string big = folder.Add("big.html", "<a href=\"/big\">" + std::string(2000, 'x') + "</a>");
  const std::string b = folder.Add("b.html", "<a href=\"/b\">b</a>");
  const TCliRun run = RunCli({"links", "page", "--max-size", "1K", a, "/dev/zero", big, "/dev/null", b});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "/a\n/b\n");
  EXPECT_EQ(run.Err, "/dev/zero: a character device, not a page: not read\n" + big + ": " + big +
                         " is larger than 1024 bytes (--max-size)\n"
                         "/dev/null: a character device, not a page: not read\n");
  const TCliRun stream = RunCli({"links", "page", "--max-size", "100", "--format", "jsonl"},
                                "<a href=\"/s\">" + std::string(200, 'x') + "</a>");
  EXPECT_EQ(stream.ExitCode, 1);
  EXPECT_EQ(stream.Out,
            "{\"input\":\"-\",\"error\":\"too-large\",\"message\":\"standard input is larger than 100 bytes "
            "(--max-size)\"}\n");
  const TCliRun wrong = RunCli({"links", "page", "--max-size", "10X"});
  EXPECT_EQ(wrong.ExitCode, 2);
  EXPECT_TRUE(wrong.Err.starts_with("links: --max-size needs a size such as 256M")) << wrong.Err;
}

// A named pipe no program writes to fails after a wait instead of blocking
// the run; what the inputs before it gave is on standard output while it waits.
TEST(LinksInputs, APipeWithoutAWriterFailsAndEarlierOutputIsOutAlready) {
  TTempFolder folder("fifo");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string fifo = folder.Path() + "/pipe.html";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = folder.Path() + "/out", err = folder.Path() + "/err";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(outFd, 1);
    dup2(errFd, 2);
    execl(kCli.c_str(), kCli.c_str(), "links", "page", "-j", "1", a.c_str(), fifo.c_str(), nullptr);
    _exit(127);
  }
  // While the tool waits for the pipe, a.html's links are out.
  std::string early;
  bool stillRunning = false;
  for (int i = 0; i < 80 && early.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    early = ReadFile(out);
    stillRunning = waitpid(pid, nullptr, WNOHANG) == 0;
  }
  EXPECT_EQ(early, "/a\n");
  EXPECT_TRUE(stillRunning);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(out), "/a\n");
  EXPECT_EQ(ReadFile(err),
            fifo + ": nothing came through the pipe " + fifo + " in 10 s (no program writes to it)\n");
}

// A list of inputs is read within bounds: a device is refused by name, and
// a stream without end (/dev/zero on standard input) ends the run at the
// list's bound (--max-size) or at an entry's, instead of growing or running
// for ever printing nothing.
TEST(LinksInputs, ListsAreReadWithinBounds) {
  struct TRow {
    const char* Shows;
    std::string Command, Err;
  };
  const TRow rows[] = {
      {"a device named as a list", "\"$Q\" links page --inputs-from /dev/zero",
       "--inputs-from /dev/zero: a character device, not a list: not read\n"},
      {"NUL bytes without end, read by lines", "\"$Q\" links page --inputs-from - </dev/zero",
       "the list --inputs-from - has an entry longer than 65536 bytes\n"},
      {"empty entries without end, read with -0",
       "\"$Q\" links page -0 --max-size 1M --inputs-from - </dev/zero",
       "the list --inputs-from - is larger than 1 MB (--max-size)\n"},
  };
  for (const TRow& row : rows) {
    const TCliRun run = RunShell(row.Command);
    EXPECT_EQ(run.ExitCode, 1) << row.Shows;
    EXPECT_EQ(run.Out, "") << row.Shows;
    EXPECT_EQ(run.Err, row.Err) << row.Shows;
  }
}

// A list that is a named pipe no program writes to fails after the wait; one
// that a program holds open is read for as long as the program takes to
// write its first name (a find over a large tree), here longer than the wait.
TEST(LinksInputs, AListPipeNeedsAWriterWithinTheWait) {
  TTempFolder folder("list-fifo");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string silent = folder.Path() + "/silent", slow = folder.Path() + "/slow";
  ASSERT_EQ(mkfifo(silent.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(slow.c_str(), 0600), 0);
  // The writer holds the pipe open from the start and writes after 12 s.
  ASSERT_EQ(std::system(("(sleep 12; printf '%s\\n' '" + a + "') >'" + slow + "' &").c_str()), 0);
  auto silentRun = std::async(std::launch::async, [&] {
    return RunCli({"links", "page", "--inputs-from", silent});
  });
  const TCliRun slowRun = RunCli({"links", "page", "--inputs-from", slow});
  EXPECT_EQ(slowRun.ExitCode, 0) << slowRun.Err;
  EXPECT_EQ(slowRun.Out, "/a\n");
  const TCliRun silentResult = silentRun.get();
  EXPECT_EQ(silentResult.ExitCode, 1);
  EXPECT_EQ(silentResult.Err,
            "nothing came through the pipe " + silent + " in 10 s (no program writes to it)\n");
}

// Standard input has one reader however it is named: the second naming of
// it fails that input alone, and every run gives the same output.
TEST(LinksInputs, StandardInputIsReadOnce) {
  TTempFolder folder("stdin");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  const std::string list = folder.Add("list.txt", "-\n" + a + "\n-\n");
  struct TRow {
    std::string Command, Out, Err;
  };
  const TRow rows[] = {
      {"printf '%s\\n-\\n' '" + a + "' | \"$Q\" links page --inputs-from -", "/a\n",
       "-: standard input is read only once (already by the list --inputs-from -)\n"},
      {"printf '<a href=/s>s</a>' | \"$Q\" links page /dev/stdin -", "/s\n",
       "-: standard input is read only once (already by /dev/stdin)\n"},
      {"printf '<a href=/s>s</a>' | \"$Q\" links page --inputs-from '" + list + "'", "/s\n/a\n",
       "-: standard input is read only once (already by -)\n"},
      {"printf '/dev/stdin\\n' | \"$Q\" links page --inputs-from /dev/stdin", "",
       "/dev/stdin: standard input is read only once (already by the list --inputs-from /dev/stdin)\n"},
  };
  for (const TRow& row : rows)
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(row.Command);
      const TCliRun run = RunShell(row.Command);
      EXPECT_EQ(run.ExitCode, 1);
      EXPECT_EQ(run.Out, row.Out);
      EXPECT_EQ(run.Err, row.Err);
    }
}

// A write that fails ends the run at once with exit 1, also when SIGPIPE
// does not end it (ignored, as under Python's subprocess): no input after it
// is read or fetched.
TEST(LinksInputs, TheFirstFailedWriteEndsTheRun) {
  std::atomic<int> fetched{0};
  QuorvaneTest::TLocalServer server;
  server.Routes().Get("/", [&](const httplib::Request&, httplib::Response& response) {
    ++fetched;
    response.set_content("<a href=\"/x\">x</a>", "text/html");
  });
  server.Start();
  TTempFolder folder("full");
  const std::string a = folder.Add("a.html", "<a href=\"/a\">a</a>");
  QuorvaneTest::TCliOptions full;
  full.OutputFile = "/dev/full";
  const TCliRun run = RunCli({"links", "page", "-j", "1", a, server.Url("/"), server.Url("/")}, full);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "cannot write standard output\n");
  EXPECT_EQ(fetched.load(), 0);
}

// Names are escaped on standard error, so that one error stays one line;
// jsonl keeps a name that is not UTF-8 recoverable in input_b64.
TEST(LinksInputs, NamesAreEscapedOnStandardErrorAndRecoverableInJsonl) {
  TTempFolder folder("names");
  const std::string odd = folder.Path() + "/line\nfeed it's.html";
  const std::string bad = folder.Path() + "/bad\xFF.html";
  const std::string shownFolder = folder.Path();
  const TCliRun run = RunCli({"links", "page", "--format", "jsonl", odd, bad});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, shownFolder + "/line\\nfeed\\ it's.html: cannot open " + shownFolder +
                         "/line\\nfeed\\ it's.html: No such file or directory\n" + shownFolder +
                         "/bad\\377.html: cannot open " + shownFolder +
                         "/bad\\377.html: No such file or directory\n");
  const std::vector<std::string> records = Lines(run.Out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(
      records[0].starts_with("{\"input\":\"" + shownFolder + "/line\\nfeed it's.html\",\"error\":\"read\""))
      << records[0];
  EXPECT_NE(records[1].find("\"input_b64\":\""), std::string::npos) << records[1];
  EXPECT_EQ(records[0].find("input_b64"), std::string::npos);
}

}  // namespace
