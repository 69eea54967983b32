/*
 * Fills the reader's buffer from a Python file object, writing straight into it through readinto
 * where the object has that and copying the result of read otherwise, as settled once at
 * construction.
 */
#include "PythonByteSource.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace QuorvanePython {

namespace py = pybind11;

TPythonByteSource::TPythonByteSource(py::object file)
    : FFile(std::move(file)), FReadInto(py::hasattr(FFile, "readinto")) {
  if (!FReadInto && !py::hasattr(FFile, "read"))
    throw py::type_error("a web archive is a path or a binary file object (with read or readinto)");
}

TPythonByteSource::~TPythonByteSource() {
  // The member's own destructor runs after this body, when the GIL is already given back, so the
  // reference is dropped here and only an empty object is left for it.
  py::gil_scoped_acquire gil;
  FFile = py::object();
}

size_t TPythonByteSource::Read(char* data, size_t size) {
  // Taken outside the try, so the handler below still holds the GIL while e.what() describes the
  // Python error.
  py::gil_scoped_acquire gil;
  try {
    if (FReadInto) {
      const py::object got = FFile.attr("readinto")(
          py::memoryview::from_memory(data, static_cast<py::ssize_t>(size), /*readonly=*/false));
      if (got.is_none()) throw std::runtime_error("cannot read the file object: it has no bytes ready");
      const size_t count = got.cast<size_t>();
      if (count > size) throw std::runtime_error("cannot read the file object: readinto answered too many");
      return count;
    }
    const py::object got = FFile.attr("read")(size);
    if (!py::isinstance<py::bytes>(got))
      throw std::runtime_error("cannot read the file object: read answered no bytes (a text file?)");
    const std::string bytes = got.cast<std::string>();
    // Checked before the copy, as a longer answer would run past the end of data.
    if (bytes.size() > size) throw std::runtime_error("cannot read the file object: read answered too many");
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
  } catch (py::error_already_set& e) {
    throw std::runtime_error(std::string("cannot read the file object: ") + e.what());
  }
}

}  // namespace QuorvanePython
