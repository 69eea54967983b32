#pragma once
// One input read from a file or standard input by the rules every command
// shares: the batch run (links) for each page it reads, and the commands
// that parse one page (dump, select, markup, text). What a name stands for
// decides whether it is read; the read has a size bound, and a named pipe
// must begin within a wait. Names are UTF-8 and escaped in messages
// (EscapeName, NameText.h).

#include <optional>
#include <string>

#include "core/platform/FileRead.h"
#include "core/platform/FileSystem.h"

namespace Quorvane {

// Why a file of `type` is not read as a page, or nothing: a character device
// ("/dev/zero" gives bytes for ever, a terminal waits for a person) and
// anything else that is neither a file, a named pipe nor a folder (a socket,
// a block device). A missing file and a folder are told of by their read.
std::optional<std::string> NotReadReason(TFileIdentity::TType type);

// The bytes of the file `name`, or of standard input when `standardInput`,
// within `bounds` (ReadBoundedBytes, FileRead.h). Raises EInputError
// (InputError.h): TooLarge ("NAME is larger than 256 MB (--max-size)"), Read
// for a file that cannot be opened or read and for a pipe no program writes
// to. NAME is the escaped name, or "standard input".
std::string ReadInputBytes(const std::string& name, bool standardInput, const TReadBounds& bounds);

// The page a command that reads one page is given: `name` ("-" or empty for
// standard input) refused by NotReadReason (EInputError Read), else read by
// ReadInputBytes.
std::string ReadPageInput(const std::string& name, const TReadBounds& bounds);

}  // namespace Quorvane
