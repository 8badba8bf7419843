#pragma once
#include <cstdint>

// The game's additive lagged generator: 55 words of 30 bits, each new word the sum of the words
// 55 and 24 places back. One state for the whole program.
class Random {
  public:
    // Seeds this generator and the runtime's rand from the calendar time.
    static void Seed();
    // Seeds from a given value (the calendar time's float rounding included by Seed).
    static void SeedWith(int32_t seed);
    static int Next();
    static int Range(int a, int b);

    static uint32_t TableWord(int i) { return table[i]; }

  private:
    static uint32_t table[55];
    static int j;
    static int k;
};
