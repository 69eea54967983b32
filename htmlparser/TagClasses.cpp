#include "TagClasses.h"
