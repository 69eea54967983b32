#pragma once
// The parts of the module _quorvane, each binding its own functions and
// classes (Module.cpp calls them in order).

#include <pybind11/pybind11.h>

namespace QuorvanePython {

void BindLinks(pybind11::module_& module);
void BindParse(pybind11::module_& module);
void BindArchive(pybind11::module_& module);

}  // namespace QuorvanePython
