// The web archive wiring of a build without the WARC reader: an archive
// fails when it is opened, with a message that says so.

#include <stdexcept>

#include "ArchivePages.h"

namespace Quorvane {

struct TArchiveRecord {};
struct TArchiveReader::TImpl {};

TArchiveReader::TArchiveReader(const std::string&, const std::string& shownName, std::size_t) {
  throw std::runtime_error(shownName + ": this build cannot read web archives");
}

TArchiveReader::~TArchiveReader() = default;

std::optional<TArchiveEntry> TArchiveReader::Next() { return std::nullopt; }

TArchivePage LoadArchivePage(const TArchiveRecord&, const TLoadOptions&) { return {}; }

bool ArchivesSupported() { return false; }

}  // namespace Quorvane
