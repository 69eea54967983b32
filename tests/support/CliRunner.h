#pragma once
// Runs the command-line tool, quorvane-cli (the build's own), as a process of
// its own with a given standard input, and captures its standard output,
// standard error and exit code; and the small file helpers its tests use.
// Link: the CMake target quorvane_cli_runner.

#include <string>
#include <vector>

namespace QuorvaneTest {

// What one run of the tool gave.
struct TCliRun {
  int ExitCode = -1;  // -1: it did not start, or did not end by itself
  std::string Out;    // its standard output, as bytes
  std::string Err;    // its standard error, as bytes
};

struct TCliOptions {
  std::string Input;  // its standard input, as bytes
  // NAME=VALUE entries for its environment, in place of the test's own
  // entries of those names; the rest of the test's environment is passed on.
  std::vector<std::string> Environment;
  // Where its standard output goes instead of being captured (for instance
  // "/dev/full"); empty: captured in TCliRun::Out.
  std::string OutputFile;
};

// Runs "quorvane-cli ARGS..." and waits for its end.
TCliRun RunCli(const std::vector<std::string>& args, const TCliOptions& options);
// The same with `input` on its standard input.
TCliRun RunCli(const std::vector<std::string>& args, const std::string& input = "");

// A new path in the test's temporary folder, ending in `name`; nothing is
// made there.
std::string TempPath(const std::string& name);
void WriteFile(const std::string& path, const std::string& bytes);
// The bytes of the file at `path` (empty when it cannot be read).
std::string ReadFile(const std::string& path);

}  // namespace QuorvaneTest
