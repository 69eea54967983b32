// The extension module quorvane._quorvane, which the package quorvane
// re-exports (python/quorvane/__init__.py).

#include <pybind11/stl.h>

#include <string>
#include <string_view>
#include <vector>

#include "ModuleParts.h"
#include "ModuleSupport.h"
#include "core/Version.h"
#include "core/links/LinkKinds.h"

PYBIND11_MODULE(_quorvane, module) {
  module.doc() = "The parser, the link rules and the web archive reader of Quorvane, in process.";
  // Comes before the other parts because it creates the exception types they raise; until it has
  // run, the handles behind RaiseError and WarnAbout are null.
  QuorvanePython::BindErrors(module);
  QuorvanePython::BindLinks(module);
  QuorvanePython::BindParse(module);
  QuorvanePython::BindArchive(module);
  module.def(
      "kinds",
      [] {
        std::vector<std::string> names;
        // The names arrive as views, so each is copied into a string of its own before the vector
        // becomes a Python list.
        for (std::string_view name : Quorvane::LinkKindNames()) names.emplace_back(name);
        return names;
      },
      "The link kinds links() and archive() take, as quorvane-cli links lists them.");
  module.attr("__version__") = std::string(Quorvane::ProgramVersion());
}
