#include "TagReader.h"
