#pragma once
// The bytes a batch run will read, known before it starts: the sizes of the
// files it names and of the inputs its folders hold, for a progress line
// that shows how much is left.

#include <cstdint>
#include <optional>
#include <vector>

#include "BatchInputs.h"
#include "InputStream.h"

namespace Quorvane {

// The total size of what `sources` stand for when read as `format` says:
// named files, and the inputs of named folders at any depth (as the run
// takes them). Nothing when a source's size cannot be known beforehand: a
// list of names, standard input, an address, a pipe, or a name that is
// neither a file nor a folder.
std::optional<std::uint64_t> InputBytesTotal(const std::vector<TInputSource>& sources, TInputFormat format);

}  // namespace Quorvane
