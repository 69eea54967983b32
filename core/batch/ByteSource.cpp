#include "ByteSource.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Quorvane {

size_t TFileByteSource::Read(char* data, size_t size) {
  // fread may answer short before the end (a pipe): that is fine for a
  // caller that reads again until it gets 0.
  const size_t got = std::fread(data, 1, size, FFile);
  if (got == 0 && std::ferror(FFile)) {
    const int error = errno;
    throw std::runtime_error(std::string("cannot read the archive: ") +
                             (error != 0 ? std::strerror(error) : "read error"));
  }
  return got;
}

}  // namespace Quorvane
