/*
 * Runs a command-line tool as a child process whose three standard streams are files rather than
 * pipes, so it can write any amount without blocking on a reader. The string overload of RunCli
 * only fills in options and hands over to the other, which builds the argument and environment
 * arrays, spawns, waits and collects. Files get fresh names from TempPath, so runs do not
 * overwrite each other's.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace QuorvaneTest {

namespace {

// The test's environment with `entries` in place of those of their names.
std::vector<std::string> Environment(const std::vector<std::string>& entries) {
  std::vector<std::string> environment = entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The '=' stays in the name, so an own entry "PATHS=x" does not displace the inherited
    // "PATH=/bin".
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& own : entries) replaced = replaced || own.rfind(name, 0) == 0;
    if (!replaced) environment.push_back(text);
  }
  return environment;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // These point into the strings' own buffers, so `texts` must outlive the result and stay
  // unchanged while it is used.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// 1. Write the input to a file; the tool reads it as its standard input.
// 2. Start the tool with its standard output and error sent to files.
// 3. Wait for its end; read both files; remove the three files.
TCliRun RunCli(const std::vector<std::string>& args, const TCliOptions& options) {
  const std::string inPath = TempPath("in"), errPath = TempPath("err");
  const std::string outPath = options.OutputFile.empty() ? TempPath("out") : options.OutputFile;
  WriteFile(inPath, options.Input);
  std::vector<std::string> argv{QUORVANE_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> envp = Environment(options.Environment);
  std::vector<char*> argPointers = Pointers(argv), envPointers = Pointers(envp);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TCliRun run;
  pid_t pid = 0;
  // posix_spawn returns the error number itself, 0 on success; pid is meaningful only then.
  const int spawned =
      posix_spawn(&pid, QUORVANE_CLI, &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << QUORVANE_CLI;
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with status 3 gives 3; an end by a signal has no exit status and gives -1.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (options.OutputFile.empty()) run.Out = ReadFile(outPath);
    run.Err = ReadFile(errPath);
  }
  std::remove(inPath.c_str());
  std::remove(errPath.c_str());
  // A caller's output file is kept, as it may be a device such as /dev/full.
  if (options.OutputFile.empty()) std::remove(outPath.c_str());
  return run;
}

TCliRun RunCli(const std::vector<std::string>& args, const std::string& input) {
  TCliOptions options;
  options.Input = input;
  return RunCli(args, options);
}

std::string TempPath(const std::string& name) {
  // Shared by all calls; the process id separates test processes running at once. In process 42 a
  // first call with "in" ends in "cli_42_0_in".
  static std::atomic<int> counter{0};
  return testing::TempDir() + "cli_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are flushed before a
  // tool started next opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace QuorvaneTest
