#include "FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "FileSystem.h"

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Quorvane {

std::string SizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

namespace {

EFileTooLarge TooLarge(const std::string& shownName, std::size_t maxBytes) {
  return EFileTooLarge(shownName + " is larger than " + SizeText(maxBytes));
}

#ifdef _WIN32

// The size of the regular file open as `file`, or nothing for other files.
std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFREG) == 0) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

#else

// The size of the regular file open as `file`, or nothing for other files.
std::optional<uint64_t> RegularFileSize(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(status.st_size);
}

// Closes a descriptor the read opened (never standard input).
struct TDescriptor {
  int Fd;
  bool Owned;
  ~TDescriptor() {
    if (Owned && Fd >= 0) close(Fd);
  }
};

// Waits until `fd` can be read (or has reached its end) for at most
// `waitMs` milliseconds (negative: without a bound); answers whether it can.
bool WaitReadable(int fd, int waitMs) {
  pollfd wanted{fd, POLLIN, 0};
  int rc;
  do {
    rc = poll(&wanted, 1, waitMs);
  } while (rc < 0 && errno == EINTR);
  return rc != 0;  // an error of poll itself shows again in the read
}

#endif

}  // namespace

std::string ReadAllBytes(const std::string& path) {
  const bool useStdin = path == "-";
  std::FILE* in = useStdin ? stdin : OpenFile(path, "rb");
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  // Reads straight into the text, in room that doubles (a regular file's
  // size is known at once, so it takes one read, and the stream needs no
  // buffer of its own).
  std::string bytes;
  size_t used = 0;
  if (!useStdin)
    if (const std::optional<uint64_t> size = RegularFileSize(in)) {
      std::setvbuf(in, nullptr, _IONBF, 0);
      bytes.resize(static_cast<size_t>(*size) + 1);  // one byte more sees the end
    }
  for (;;) {
    if (bytes.size() == used) bytes.resize(std::max<size_t>(used * 2, 1 << 16));
    const size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, in);
    used += n;
    if (n == 0) break;
  }
  bytes.resize(used);
  const bool failed = std::ferror(in);
  if (!useStdin) std::fclose(in);
  if (failed) throw std::runtime_error("cannot read " + (useStdin ? std::string("standard input") : path));
  return bytes;
}

#ifdef _WIN32

namespace {

// Windows refuses to open a folder as a file ("Permission denied"): that is
// told as the read that fails elsewhere ("cannot read NAME: Is a directory").
[[noreturn]] void ThrowOpenFailure(const std::string& path, const std::string& shownName) {
  const int error = errno;
  if (error == EACCES && IdentifyFile(path).Type == TFileIdentity::Folder)
    throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(EISDIR));
  throw std::runtime_error("cannot open " + shownName + ": " + std::strerror(error));
}

}  // namespace

std::string ReadBoundedBytes(const std::string& path, const TReadBounds& bounds,
                             const std::string& shownName) {
  const bool useStdin = path == "-";
  std::FILE* in = useStdin ? stdin : OpenFile(path, "rb");
  if (!in) ThrowOpenFailure(path, shownName);
  std::string bytes;
  size_t used = 0;
  if (const std::optional<uint64_t> size = RegularFileSize(in)) {
    if (*size > bounds.MaxBytes) {
      if (!useStdin) std::fclose(in);
      throw TooLarge(shownName, bounds.MaxBytes);
    }
    if (!useStdin) std::setvbuf(in, nullptr, _IONBF, 0);
    bytes.resize(static_cast<size_t>(*size) + 1);
  }
  for (;;) {
    if (bytes.size() == used)
      bytes.resize(std::min(std::max<size_t>(used * 2, 1 << 16), bounds.MaxBytes + 1));
    const size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, in);
    used += n;
    if (used > bounds.MaxBytes) {
      if (!useStdin) std::fclose(in);
      throw TooLarge(shownName, bounds.MaxBytes);
    }
    if (n == 0) break;
  }
  bytes.resize(used);
  const bool failed = std::ferror(in);
  if (!useStdin) std::fclose(in);
  if (failed) throw std::runtime_error("cannot read " + shownName);
  return bytes;
}

std::FILE* OpenStreamFile(const std::string& path, int, const std::string& shownName) {
  std::FILE* file = OpenFile(path, "rb");  // the system has no named pipes in its folders
  if (!file) ThrowOpenFailure(path, shownName);
  return file;
}

#else

// 1. Open the file without waiting (opening a named pipe would otherwise wait
//    for a writer), or take standard input.
// 2. A regular file larger than the bound fails before any byte is read.
// 3. A named pipe must give its first byte (or its end) within the wait;
//    then it is read as any stream, waiting as long as it takes.
// 4. Read into room that doubles (a regular file's size is known at once, so
//    it takes one read), failing once the bound is passed.
std::string ReadBoundedBytes(const std::string& path, const TReadBounds& bounds,
                             const std::string& shownName) {
  const bool useStdin = path == "-";
  const TDescriptor in{useStdin ? 0 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), !useStdin};
  if (in.Fd < 0) throw std::runtime_error("cannot open " + shownName + ": " + std::strerror(errno));
  struct stat status;
  if (fstat(in.Fd, &status) != 0)
    throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  std::string bytes;
  if (S_ISREG(status.st_mode)) {
    if (static_cast<uint64_t>(status.st_size) > bounds.MaxBytes) throw TooLarge(shownName, bounds.MaxBytes);
    bytes.resize(static_cast<size_t>(status.st_size) + 1);  // one byte more sees the end
  }
  if (!useStdin) {
    if (S_ISFIFO(status.st_mode) && !WaitReadable(in.Fd, bounds.PipeWaitMs))
      throw std::runtime_error("nothing came through the pipe " + shownName + " in " +
                               std::to_string(bounds.PipeWaitMs / 1000) + " s (no program writes to it)");
    const int flags = fcntl(in.Fd, F_GETFL);
    if (flags >= 0) fcntl(in.Fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  size_t used = 0;
  for (;;) {
    if (bytes.size() == used)
      bytes.resize(std::min(std::max<size_t>(used * 2, 1 << 16), bounds.MaxBytes + 1));
    const ssize_t n = read(in.Fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a standard input set not to wait
        WaitReadable(in.Fd, -1);
        continue;
      }
      throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > bounds.MaxBytes) throw TooLarge(shownName, bounds.MaxBytes);
  }
  bytes.resize(used);
  return bytes;
}

// 1. Open the file without waiting for a writer.
// 2. A named pipe: until the wait is over, read one byte without waiting:
//    a byte is kept (given back to the stream); "would wait" means a
//    program holds the pipe open, which is enough; the end with a program
//    gone (the poll says so) is an empty list; the end with none there yet
//    waits a little and asks again.
// 3. Let reads wait again, and wrap the descriptor in a stream.
std::FILE* OpenStreamFile(const std::string& path, int pipeWaitMs, const std::string& shownName) {
  TDescriptor in{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), true};
  if (in.Fd < 0) throw std::runtime_error("cannot open " + shownName + ": " + std::strerror(errno));
  struct stat status;
  if (fstat(in.Fd, &status) != 0)
    throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  std::optional<unsigned char> first;
  if (S_ISFIFO(status.st_mode)) {
    constexpr int kSliceMs = 20;
    for (int waited = 0;; waited += kSliceMs) {
      unsigned char byte;
      const ssize_t n = read(in.Fd, &byte, 1);
      if (n == 1) {
        first = byte;
        break;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0 && errno != EINTR)
        throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
      if (n == 0) {
        pollfd hangUp{in.Fd, POLLIN, 0};
        if (poll(&hangUp, 1, 0) > 0 && (hangUp.revents & POLLHUP) != 0) break;  // a writer came and went
      }
      if (waited >= pipeWaitMs)
        throw std::runtime_error("nothing came through the pipe " + shownName + " in " +
                                 std::to_string(pipeWaitMs / 1000) + " s (no program writes to it)");
      WaitReadable(in.Fd, kSliceMs);
    }
  }
  const int flags = fcntl(in.Fd, F_GETFL);
  if (flags >= 0) fcntl(in.Fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(in.Fd, "rb");
  if (!file) throw std::runtime_error("cannot read " + shownName + ": " + std::strerror(errno));
  in.Fd = -1;  // the stream owns it now
  if (first) std::ungetc(*first, file);
  return file;
}

#endif

}  // namespace Quorvane
