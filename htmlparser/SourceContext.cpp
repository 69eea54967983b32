#include "SourceContext.h"
