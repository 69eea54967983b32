#include "Commands.h"
namespace QuorvaneCli {
int RunFetch(const TArgs&) { throw EUsageError("fetch"); }  // placeholder
}
