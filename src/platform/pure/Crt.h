#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// What the game expects of the C runtime it was written against.
namespace plat {

constexpr int kRandMax = 32767;

// The classic linear congruential generator with a 15-bit result.
void Srand(uint32_t seed);
int Rand();

// "Www Mmm dd hh:mm:ss yyyy\n" of the UTC time, as asctime(gmtime(t)).
std::string AsctimeUtc(int64_t t);

// Nearest integer, ties to even.
int RoundHalfEven(double v);

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Saturating decimal conversion: leading blanks, an optional sign, digits; stops at the first
// other character; clamps to the int32 range.
int32_t AtoiSaturating(std::string_view text);

// Splits "dir\\name.ext" into its parts; either separator counts. The directory keeps its
// trailing separator, the extension its dot.
void SplitPath(std::string_view path, std::string& drive, std::string& dir, std::string& base,
               std::string& ext);

}  // namespace plat
