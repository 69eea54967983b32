#pragma once
// Tag classes: which tag names are void.
