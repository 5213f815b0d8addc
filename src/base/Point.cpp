/*
 * Measures a vector, scales it to unit length by that measure, and reads components by index.
 */
#include "base/Point.h"

#include <cmath>

float Point::Length() const
{
    const float squares = x * x + y * y + z * z;
    return std::sqrt(squares);
}

void Point::Normalize()
{
    *this = *this / Length();
}

float Point::Component(int index) const
{
    if (index == 0) return x;
    if (index == 1) return y;
    return z;
}
