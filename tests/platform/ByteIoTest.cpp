/*
 * Checks reads and writes of integers, floats and raw bytes at given offsets in a string, in both
 * byte orders. Each test builds its own reader or writer, since Ok() reports failures of that
 * object alone. The write test reads its buffer back through readers, so it leans on the read
 * tests holding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/pure/ByteIo.h"

namespace {

using plat::ByteReader;
using plat::ByteWriter;

// The last two bytes have their top bit set, so a read that sign-extended a char would give
// 0xFFFFFF80 for offset 4 instead of 0x80.
const std::string kBytes("\x01\x02\x03\x04\x80\xFF", 6);

TEST(ByteIo, FieldsReadInTheirByteOrder) {
    const ByteReader r(kBytes);
    EXPECT_EQ(r.U8(4), 0x80u);
    EXPECT_EQ(r.U16(0), 0x0201u);
    EXPECT_EQ(r.U32(0), 0x04030201u);
    EXPECT_EQ(r.I32(2), static_cast<int32_t>(0xFF800403u));
    EXPECT_EQ(r.BeU16(4), 0x80FFu);
    EXPECT_EQ(r.BeU32(0), 0x01020304u);
    EXPECT_TRUE(r.Ok());
}

TEST(ByteIo, AReadOutsideGivesZeroAndMarksTheReader) {
    struct Case {
        const char* name;
        uint32_t (*read)(const ByteReader&);
    };
    // Offset 3 needs bytes 3 to 6, one more than there are. The last offset plus 4 wraps round to
    // 2, which a plain "offset + size <= 6" test would let through.
    const Case cases[] = {
        {"u32 over the end", [](const ByteReader& r) { return r.U32(3); }},
        {"u16 at the end", [](const ByteReader& r) { return uint32_t{r.U16(6)}; }},
        {"u8 far past", [](const ByteReader& r) { return uint32_t{r.U8(1000)}; }},
        {"offset that wraps",
         [](const ByteReader& r) { return r.BeU32(std::numeric_limits<size_t>::max() - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteReader r(kBytes);
        EXPECT_EQ(c.read(r), 0u);
        EXPECT_FALSE(r.Ok());
    }
}

TEST(ByteIo, BytesOutsideComeBackAsZeros) {
    const ByteReader r(kBytes);
    // Filled with 'x' so that the zeros must come from Bytes. Offsets 4 and 5 do exist, yet not
    // even those two bytes are copied.
    char out[4] = {'x', 'x', 'x', 'x'};
    r.Bytes(4, out, 4);
    EXPECT_EQ(std::string(out, 4), std::string(4, '\0'));
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.Tag(4, "abcd")) << "a tag that does not fit is no match";
}

TEST(ByteIo, WritesRoundTripAndNeverLeaveTheBuffer) {
    std::string out(10, '\0');
    ByteWriter w(out);
    w.PutU32(0, 0x04030201u);
    w.PutF32(4, -2.5f);
    w.PutBeU32(6, 0xAABBCCDDu);  // overlaps the float: the later write wins
    EXPECT_TRUE(w.Ok());
    const ByteReader r(out);
    EXPECT_EQ(r.U32(0), 0x04030201u);
    EXPECT_EQ(r.BeU32(6), 0xAABBCCDDu);

    // Only bytes 8 and 9 are left for these four. They still hold CC DD from the big-endian write
    // at 6, which the check below relies on.
    w.PutU32(8, 0xFFFFFFFFu);
    w.PutBytes(11, "z", 1);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(ByteReader(out).BeU16(8), 0xCCDDu) << "a write that does not fit writes nothing";
    EXPECT_EQ(out.size(), 10u);
}

}  // namespace
