// A small program around the platform files for test_platform.sh, which starts it
// under wine:
//
//   platform_probe guard NAME   (NAME in ASCII)
//     Does what the window program does first: when the guard NAME is held
//     already, or cannot be made, ends at once, silently, with exit code 0.
//     Otherwise writes "claimed" (and "claimed again" should a second claim
//     in the same process succeed), then holds the guard until standard
//     input ends, and exits with 0.
//   platform_probe load LIBRARY [FUNCTION]
//     Loads LIBRARY and writes "loaded", then looks up FUNCTION and writes
//     "found"; an ELibraryError's message is written instead, with exit code 1.
//   platform_probe name PATH...
//     For each PATH, a line: what it stands for ("folder", "file" or
//     "missing: REASON"), the separator a folder walk joins names to it with,
//     and the name as messages show it, separated by " | ".

#include <cstdio>
#include <string>
#include <vector>

#include "core/batch/NameText.h"
#include "core/platform/ConsoleProgram.h"
#include "core/platform/FileSystem.h"
#include "core/platform/SharedLibrary.h"
#include "core/platform/SingleInstance.h"

namespace {

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

int Guard(const std::string& name) {
  if (!Quorvane::ClaimSingleInstance(Widen(name))) return 0;
  std::puts("claimed");
  if (Quorvane::ClaimSingleInstance(Widen(name))) std::puts("claimed again");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}

int Load(const std::string& library, const std::string* function) {
  try {
    const Quorvane::TSharedLibrary loaded(library);
    std::puts("loaded");
    if (function) {
      loaded.Function(function->c_str());
      std::puts("found");
    }
    return 0;
  } catch (const Quorvane::ELibraryError& e) {
    std::puts(e.what());
    return 1;
  }
}

int Name(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const Quorvane::TFileIdentity identity = Quorvane::IdentifyFile(path);
    std::string line = identity.Type == Quorvane::TFileIdentity::Folder    ? "folder"
                       : identity.Type == Quorvane::TFileIdentity::Regular ? "file"
                       : identity.Type == Quorvane::TFileIdentity::Missing ? "missing: " + identity.Reason
                                                                           : "other";
    line += std::string(" | ") + Quorvane::SeparatorFor(path) + " | " + Quorvane::EscapeFileName(path);
    std::puts(line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Quorvane::UseBinaryStandardStreams();
  const std::vector<std::string> args = Quorvane::ProgramArguments(argc, argv);
  if (args.size() == 3 && args[1] == "guard") return Guard(args[2]);
  if ((args.size() == 3 || args.size() == 4) && args[1] == "load")
    return Load(args[2], args.size() == 4 ? &args[3] : nullptr);
  if (args.size() >= 3 && args[1] == "name") return Name({args.begin() + 2, args.end()});
  std::fputs("usage: platform_probe guard NAME | load LIBRARY [FUNCTION] | name PATH...\n", stderr);
  return 2;
}
