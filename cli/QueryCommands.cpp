#include "Commands.h"
namespace QuorvaneCli {
int RunSelect(const TArgs&) { throw EUsageError("select"); }  // placeholder
int RunMarkup(const TArgs&) { throw EUsageError("markup"); }  // placeholder
int RunText(const TArgs&) { throw EUsageError("text"); }      // placeholder
}
