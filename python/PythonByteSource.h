#pragma once
// A Python binary file object (anything with readinto or read) as the web
// archive reader's byte source. The reader runs without the GIL; each read
// takes it for the call into Python and gives it back.

#include <pybind11/pybind11.h>

#include <cstddef>

#include "core/batch/ByteSource.h"

namespace QuorvanePython {

class TPythonByteSource final : public Quorvane::TByteSource {
 public:
  // Holds `file` (a counted reference, so the file object lives as long as
  // the source). Call with the GIL held.
  explicit TPythonByteSource(pybind11::object file);
  // Releases the file object, taking the GIL.
  ~TPythonByteSource() override;

  // Called without the GIL. Raises std::runtime_error ("cannot read the
  // file object: ...") when the Python call fails or answers no bytes.
  size_t Read(char* data, size_t size) override;

 private:
  pybind11::object FFile;
  bool FReadInto;  // the file has readinto (no copy); else read
};

}  // namespace QuorvanePython
