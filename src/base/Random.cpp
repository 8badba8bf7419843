/*
 * Expands one seed into a 55-word table, then steps two cursors round it, so the sequence depends
 * only on the seed and the number of draws since.
 */
#include "base/Random.h"

#include <cassert>

#include "platform/api/Clock.h"
#include "platform/pure/Crt.h"

uint32_t Random::table[55];
int Random::j = 0;
int Random::k = 31;

void Random::Seed() {
    // The time goes through a float: at present-day times only the upper 24 bits survive.
    float t = static_cast<float>(plat::Time());
    SeedWith(static_cast<int32_t>(t));
}

void Random::SeedWith(int32_t seed) {
    j = 0;
    k = 31;
    plat::Srand(static_cast<uint32_t>(seed));
    table[0] = static_cast<uint32_t>(seed) & 0x3FFFFFFFu;
    table[1] = 1;
    for (int i = 2; i < 55; ++i) {
        table[i] = (table[i - 2] + table[i - 1]) & 0x3FFFFFFFu;
    }
}

int Random::Next() {
    uint32_t v = (table[j] + table[k]) & 0x3FFFFFFFu;
    table[j] = v;
    j = (j + 1) % 55;
    k = (k + 1) % 55;
    return static_cast<int>(v >> 6);
}

int Random::Range(int a, int b) {
    int64_t n = static_cast<int64_t>(b) - a + 1;
    if (n <= 1) {
        return a;
    }
    assert(n <= (1 << 24));
    int64_t m = 2;
    while (m < n) {
        m <<= 1;
    }
    int64_t v = 0;
    do {
        // Values past the range are redrawn rather than folded back, which would favour some
        // results: Range(1, 6) gives n = 6 and m = 8, so 6 and 7 are drawn again.
        v = Next() & (m - 1);
    } while (v >= n);
    return static_cast<int>(a + v);
}
