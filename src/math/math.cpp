// The math library is mostly inline; its out-of-line parts live beside their headers.
#include "math/quat.h"
#include "math/vec3.h"
