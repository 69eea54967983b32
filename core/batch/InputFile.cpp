/*
 * Decides from what a name stands for whether to read it, then reads it within bounds and turns
 * runtime errors into EInputError. ReadPageInput settles standard input first, then refuses by
 * type, then reads.
 */
#include "InputFile.h"

#include "InputError.h"
#include "NameText.h"

namespace Quorvane {

std::optional<std::string> NotReadReason(TFileIdentity::TType type) {
  switch (type) {
    case TFileIdentity::CharDevice:
      return "a character device, not a page: not read";
    case TFileIdentity::Other:
      return "neither a file nor a folder: not read";
    case TFileIdentity::Missing:
    case TFileIdentity::Regular:
    case TFileIdentity::Folder:
    case TFileIdentity::Fifo:
      break;
  }
  return std::nullopt;
}

std::string ReadInputBytes(const std::string& name, bool standardInput, const TReadBounds& bounds) {
  try {
    return ReadBoundedBytes(standardInput ? "-" : name, bounds,
                            standardInput ? "standard input" : EscapeFileName(name));
  } catch (const EFileTooLarge& e) {
    throw EInputError(TInputErrorKind::TooLarge, std::string(e.what()) + " (--max-size)");
  } catch (const std::runtime_error& e) {
    throw EInputError(TInputErrorKind::Read, e.what());
  }
}

std::string ReadPageInput(const std::string& name, const TReadBounds& bounds) {
  if (name.empty() || name == "-") return ReadInputBytes(name, true, bounds);
  const TFileIdentity identity = IdentifyFile(name);
  // A name for standard input's pipe or terminal ("/dev/stdin") is standard input.
  const TFileIdentity standardInput = IdentifyStandardInput();
  // Must come before the type check, which would refuse a terminal named as "/dev/stdin" for being
  // a character device. Redirected regular files are left out: with "< a.html" and the name
  // a.html, the file is opened by its name instead of taking standard input's bytes.
  if (standardInput.Type != TFileIdentity::Regular && standardInput.SameFile(identity))
    return ReadInputBytes(name, true, bounds);
  if (const std::optional<std::string> reason = NotReadReason(identity.Type))
    throw EInputError(TInputErrorKind::Read, *reason);
  return ReadInputBytes(name, false, bounds);
}

}  // namespace Quorvane
