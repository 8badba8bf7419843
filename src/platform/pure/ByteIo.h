#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Fixed-offset fields of binary files: little-endian, or big-endian where named Be, whatever the
// host. Every access checks the bounds: one that does not fit reads 0 or writes nothing and marks
// the reader or writer failed, so a format may check once after many fields.
namespace plat {

static_assert(sizeof(float) == 4);

class ByteReader {
  public:
    ByteReader() = default;
    explicit ByteReader(std::string_view bytes) : bytes(bytes) {}
    ByteReader(const unsigned char* data, size_t size) : bytes(reinterpret_cast<const char*>(data), size) {}

    size_t Size() const { return bytes.size(); }
    // True when n bytes from at lie inside; asking marks nothing.
    bool Has(uint64_t at, uint64_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
    // False once any access has fallen outside.
    bool Ok() const { return ok; }

    uint8_t U8(size_t at) const { return Fits(at, 1) ? Byte(at) : 0; }
    uint16_t U16(size_t at) const {
        return Fits(at, 2) ? static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8) : 0;
    }
    uint32_t U32(size_t at) const {
        return Fits(at, 4)
                   ? static_cast<uint32_t>(Byte(at)) | static_cast<uint32_t>(Byte(at + 1)) << 8 |
                         static_cast<uint32_t>(Byte(at + 2)) << 16 | static_cast<uint32_t>(Byte(at + 3)) << 24
                   : 0;
    }
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(size_t at) const { return std::bit_cast<float>(U32(at)); }
    bool Bool(size_t at) const { return U8(at) != 0; }
    uint16_t BeU16(size_t at) const {
        return Fits(at, 2) ? static_cast<uint16_t>(Byte(at) << 8 | Byte(at + 1)) : 0;
    }
    uint32_t BeU32(size_t at) const {
        return Fits(at, 4)
                   ? static_cast<uint32_t>(Byte(at)) << 24 | static_cast<uint32_t>(Byte(at + 1)) << 16 |
                         static_cast<uint32_t>(Byte(at + 2)) << 8 | static_cast<uint32_t>(Byte(at + 3))
                   : 0;
    }
    // n bytes from at; zeros when they do not all fit.
    void Bytes(size_t at, void* out, size_t n) const {
        if (Fits(at, n)) {
            std::memcpy(out, bytes.data() + at, n);
        } else {
            std::memset(out, 0, n);
        }
    }
    // True when the four bytes at at spell tag; a tag that does not fit is simply no match.
    bool Tag(size_t at, std::string_view tag) const {
        return Has(at, tag.size()) && bytes.substr(at, tag.size()) == tag;
    }

  private:
    bool Fits(uint64_t at, uint64_t n) const {
        if (Has(at, n)) {
            return true;
        }
        ok = false;
        return false;
    }
    uint8_t Byte(size_t at) const { return static_cast<uint8_t>(bytes[at]); }

    std::string_view bytes;
    mutable bool ok = true;
};

// Writes into a buffer of fixed size: grow the buffer first, then put the fields.
class ByteWriter {
  public:
    explicit ByteWriter(std::string& out)
        : data(reinterpret_cast<unsigned char*>(out.data())), size(out.size()) {}
    ByteWriter(unsigned char* data, size_t size) : data(data), size(size) {}

    size_t Size() const { return size; }
    bool Ok() const { return ok; }

    void PutU8(size_t at, uint8_t v) {
        if (Fits(at, 1)) {
            data[at] = v;
        }
    }
    void PutU16(size_t at, uint16_t v) {
        if (Fits(at, 2)) {
            data[at] = static_cast<unsigned char>(v);
            data[at + 1] = static_cast<unsigned char>(v >> 8);
        }
    }
    void PutU32(size_t at, uint32_t v) {
        if (Fits(at, 4)) {
            data[at] = static_cast<unsigned char>(v);
            data[at + 1] = static_cast<unsigned char>(v >> 8);
            data[at + 2] = static_cast<unsigned char>(v >> 16);
            data[at + 3] = static_cast<unsigned char>(v >> 24);
        }
    }
    void PutI32(size_t at, int32_t v) { PutU32(at, static_cast<uint32_t>(v)); }
    void PutF32(size_t at, float v) { PutU32(at, std::bit_cast<uint32_t>(v)); }
    void PutBool(size_t at, bool v) { PutU8(at, v ? 1 : 0); }
    void PutBeU32(size_t at, uint32_t v) {
        if (Fits(at, 4)) {
            data[at] = static_cast<unsigned char>(v >> 24);
            data[at + 1] = static_cast<unsigned char>(v >> 16);
            data[at + 2] = static_cast<unsigned char>(v >> 8);
            data[at + 3] = static_cast<unsigned char>(v);
        }
    }
    void PutBytes(size_t at, const void* from, size_t n) {
        if (Fits(at, n)) {
            std::memcpy(data + at, from, n);
        }
    }

  private:
    bool Fits(uint64_t at, uint64_t n) {
        if (at <= size && n <= size - at) {
            return true;
        }
        ok = false;
        return false;
    }

    unsigned char* data;
    size_t size;
    bool ok = true;
};

}  // namespace plat
