/*
 * Reads and writes decimal numbers. NumericValue checks a text's shape before handing it to
 * strtod; DecimalText prints integers without a fraction; RoundHalfAway scales, floors and
 * compares the remainder with one half.
 */
#include "numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace boardtool {

double NumericValue(const Text& text) {
    Text t = platform::TrimBlanks(text);
    size_t i = 0, digits = 0, points = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && points == 0)
            ++points;
        else
            return 0.0;
    }
    // A lone sign or point such as "-." has no digits and reads 0.
    if (digits == 0) return 0.0;
    return std::strtod(t.c_str(), nullptr);
}

Text DecimalText(double value) {
    char buf[64];
    // Integers below 1e15 print in full (3000 gives "3000"); other values use 13 significant
    // digits, so 0.1 gives "0.1".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", value);
    else
        std::snprintf(buf, sizeof buf, "%.13g", value);
    Text t = buf;
    // Negative zero would otherwise print as "-0".
    if (t == "-0") t = "0";
    return t;
}

double RoundHalfAway(double x, int places) {
    // The small lift keeps a half that the binary form holds just below .5
    // (1.005 * 100 gives 100.4999...) rounding up as it reads.
    constexpr double Lift = 1e-12;
    double scale = std::pow(10.0, places);
    double scaled = std::fabs(x) * scale + Lift;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5) whole += 1;
    double rounded = whole / scale;
    return x < 0 ? -rounded : rounded;
}

}  // namespace boardtool
