// Numbers in texts, as the tool reads and writes them.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace boardtool {

using platform::Text;

// Two weights closer than this are the same weight: the minimum, the
// maximum, the capacity limit and an empty calibration weight all compare
// with it.
inline constexpr double NumberTolerance = 1e-7;

// The decimal number a text spells (optional sign, digits, optional point);
// a text that is not a number has the value 0.
double NumericValue(const Text& text);
// Plain decimal for integers, "%.13g" for fractional numbers.
Text DecimalText(double value);
// x rounded to the given decimal places, halves away from zero.
double RoundHalfAway(double x, int places);

}  // namespace boardtool
