#include "SelectorParser.h"
