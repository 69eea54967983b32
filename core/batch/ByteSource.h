#pragma once
// A sequential source of bytes (a file, standard input, a pipe), as the web
// archive reader takes its input: read front to back, never sought.

#include <cstddef>
#include <cstdio>

namespace Quorvane {

class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Reads up to `size` bytes into `data`; answers how many (0 at the end).
  // Raises std::runtime_error on a read error.
  virtual size_t Read(char* data, size_t size) = 0;
};

// A TByteSource over a FILE* (not owned), e.g. standard input or a file
// opened by the platform file (OpenFile, core/platform/FileSystem.h).
class TFileByteSource : public TByteSource {
 public:
  explicit TFileByteSource(std::FILE* file) : FFile(file) {}
  size_t Read(char* data, size_t size) override;

 private:
  std::FILE* FFile;  // not owned
};

}  // namespace Quorvane
