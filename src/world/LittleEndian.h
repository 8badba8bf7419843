/*
 * Integers are split into bytes and rebuilt by shifts, so the host's byte order and the alignment
 * of the address do not matter. Signed and float values pass through the unsigned pair as raw
 * bits.
 */
#pragma once
#include <bit>
#include <cstdint>

// Fixed-offset fields of the game's binary files, little-endian whatever the host.
namespace le {

// 0x11223344 is stored as 44 33 22 11.
inline void PutU32(unsigned char* at, uint32_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t GetU32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline void PutI32(unsigned char* at, int32_t v) {
    PutU32(at, static_cast<uint32_t>(v));
}
inline int32_t GetI32(const unsigned char* at) {
    return static_cast<int32_t>(GetU32(at));
}

static_assert(sizeof(float) == 4);
inline void PutF32(unsigned char* at, float v) {
    PutU32(at, std::bit_cast<uint32_t>(v));
}
inline float GetF32(const unsigned char* at) {
    return std::bit_cast<float>(GetU32(at));
}

}  // namespace le
