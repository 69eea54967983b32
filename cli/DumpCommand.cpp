#include "Commands.h"
namespace QuorvaneCli {
int RunDump(const TArgs&) { throw EUsageError("dump"); }  // placeholder
}
