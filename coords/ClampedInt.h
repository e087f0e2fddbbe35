#pragma once

#include <cmath>

// The integer at or below `value`, kept within [low, high]; NaN gives low. A double outside the int range
// cannot be converted (the result is undefined), and the plan meets such values at every far zoom or
// distance, so its coordinates become ints only through here.
inline int floorClamped(double value, int low, int high) {
    if (!(value >= low)) // NaN as well
        return low;
    if (value >= high)
        return high;
    // Within the int range now; truncation rounds towards zero, so a negative value with a fraction is one
    // more than its floor. Cheaper than std::floor, which is a call where the processor has no rounding
    // instruction for it.
    const int truncated = int(value);
    return truncated > value ? truncated - 1 : truncated;
}
