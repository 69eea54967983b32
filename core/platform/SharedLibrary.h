#pragma once
// Libraries loaded while the program runs. A library that only some commands
// or texts need (the HTTP client, ICU) is loaded when first needed, so that
// everything else starts without it and without the libraries it depends on.
// Texts are UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvane {

// A library that cannot be loaded, or lacks a function. what() names the
// library, and for a failed load gives the system's reason (UTF-8).
class ELibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One library loaded into the process. Once loaded it stays until the process
// ends: nothing unloads it, so the addresses taken from it never go stale and
// a library that registers exit handlers of its own keeps its code for them.
// Copies name the same library.
class TSharedLibrary {
 public:
  // Loads the file `fileName` (UTF-8), searched for the system's usual way
  // when it names no folder; loading a library the process holds already
  // answers that one. Raises ELibraryError.
  explicit TSharedLibrary(std::string_view fileName);

  // The address of the function `name` that the library exports; the caller
  // casts it to the function's own type. Raises ELibraryError when the
  // library has no such function.
  void* Function(const char* name) const;

  // Stores in `function` the address of the function `name`, as the type
  // `TFunction` (the type the library's header declares for it). Raises as
  // Function does.
  template <class TFunction>
  void Find(TFunction& function, const char* name) const {
    function = reinterpret_cast<TFunction>(Function(name));
  }

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;  // as given to the constructor, for messages
  void* FHandle;          // the system's handle; never released
};

}  // namespace Quorvane
