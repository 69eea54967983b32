#pragma once
// A new empty folder in the test's temporary folder, removed with its
// contents when the object goes (header only; CliRunner.h's TempPath names it).

#include <filesystem>
#include <string>
#include <system_error>

#include "support/CliRunner.h"

namespace QuorvaneTest {

class TTempFolder {
 public:
  explicit TTempFolder(const std::string& name) : FPath(TempPath(name)) {
    std::filesystem::create_directories(FPath);
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // Writes `bytes` to the file `relative` below the folder (making its
  // folders) and answers its path.
  std::string Add(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = std::filesystem::path(FPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path.string(), bytes);
    return path.string();
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace QuorvaneTest
