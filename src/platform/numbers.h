// Rounding and integer helpers shared by the rules: round half to even, division truncating toward zero.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// Round to nearest, halves to even (banker's rounding), as every "round" in the rules means.
inline int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline int64_t RoundEven64(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Integer division truncating toward zero (C++ already does this; the name documents the intent).
inline int32_t Div(int32_t a, int32_t b) { return a / b; }

// Decimal text of an integer.
inline std::string IntToStr(int64_t v) { return std::to_string(v); }

// A finite decimal number written in full ("-0.25", "1.5e-3"): no blanks, no '+' in front, no hex, no
// "inf" or "nan"; the nearest double, whatever the locale. False when text is anything else.
bool ReadDecimal(std::string_view text, double& value);
