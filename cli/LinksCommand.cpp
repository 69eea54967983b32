#include "Commands.h"
namespace QuorvaneCli {
int RunLinks(const TArgs&) { throw EUsageError("links"); }  // placeholder
}
