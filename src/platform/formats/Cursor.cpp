/*
 * Decodes icon, cursor and animated cursor files into square images of kCursorSize pixels a side.
 * ParseIconImage picks one directory entry, decodes it as PNG or bitmap and scales it together
 * with its hot spot. ParseAnimatedCursor walks the RIFF chunks, passes each frame to
 * ParseIconImage, then brings the play order and timings to one value per step. Sizes and offsets
 * come from the file, so they are checked against the data before use, and a failed check returns
 * false.
 */
#include "platform/formats/Cursor.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/api/Files.h"
#include "platform/formats/Image.h"
#include "platform/formats/ImageCodec.h"
#include "platform/pure/ByteIo.h"

namespace plat {

namespace {

constexpr size_t kMaxFrames = 1024;
// Bounds the values kept from a sequence or rate chunk as well as the header's step count.
constexpr size_t kMaxSteps = 4096;
constexpr int kMaxIconEntries = 64;
constexpr int kMaxImageSide = 256;

using Bytes = ByteReader;

// Rows run top-down without padding, w * h pixels with alpha in the top byte.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
};

bool DecodePng(std::string_view data, Decoded& out) {
    // The decoder allocates whatever size the header claims, so the claim is checked first.
    Bytes d{data};
    // The 8-byte signature and a 4-byte chunk length come before the tag at 12; width and height
    // follow it as big-endian values.
    if (!d.Tag(12, "IHDR") || !d.Has(16, 8)) {
        return false;
    }
    uint32_t w = d.BeU32(16), h = d.BeU32(20);
    if (w < 1 || w > kMaxImageSide || h < 1 || h > kMaxImageSide || !img::PngChunksFit(data)) {
        return false;
    }
    uint32_t dw = 0, dh = 0;
    if (!img::DecodePicture(data, "PNG", kMaxImageSide, dw, dh, out.argb)) {
        return false;
    }
    out.w = static_cast<int>(dw);
    out.h = static_cast<int>(dh);
    return true;
}

// A device-independent bitmap with its AND mask below it, as icons and cursors store them.
bool DecodeDib(std::string_view data, Decoded& out) {
    Bytes d{data};
    if (!d.Has(0, 40)) {
        return false;
    }
    uint32_t headerSize = d.U32(0);
    int32_t w = static_cast<int32_t>(d.U32(4));
    // The stored height counts the colour rows and the mask rows together, so 64 means a picture
    // 32 high. Negative heights fail the range check below.
    int32_t fullH = static_cast<int32_t>(d.U32(8));
    uint16_t bpp = d.U16(14);
    uint32_t compression = d.U32(16);
    uint32_t used = d.U32(32);
    if (headerSize < 40 || !d.Has(0, headerSize)) {
        return false;
    }
    int32_t h = fullH / 2;
    if (w < 1 || w > kMaxImageSide || h < 1 || h > kMaxImageSide) {
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return false;
    }
    // Plain pixels, or bit fields at 32 bits only; the bit fields put 12 more bytes before the
    // pixels.
    if (!(compression == 0 || (compression == 3 && bpp == 32))) {
        return false;
    }
    uint64_t colours = 0;
    if (bpp <= 8) {
        uint64_t most = uint64_t{1} << bpp;
        // A count of zero means the full palette, 16 colours at 4 bits. A larger count than the
        // depth can index is refused.
        colours = used ? used : most;
        if (colours > most) {
            return false;
        }
    }
    uint64_t palette = headerSize + (compression == 3 ? 12 : 0);
    uint64_t pixels = palette + colours * 4;
    // Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 30 bytes, stored as 32.
    uint64_t xorStride = (static_cast<uint64_t>(w) * bpp + 31) / 32 * 4;
    uint64_t andStride = (static_cast<uint64_t>(w) + 31) / 32 * 4;
    uint64_t mask = pixels + xorStride * static_cast<uint64_t>(h);
    if (!d.Has(pixels, xorStride * static_cast<uint64_t>(h))) {
        return false;
    }
    // Only 32-bit pictures may lack the mask, since they can carry their own alpha.
    bool hasMask = d.Has(mask, andStride * static_cast<uint64_t>(h));
    if (!hasMask && bpp != 32) {
        return false;
    }
    out.w = w;
    out.h = h;
    out.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so the top row of the result comes from the last stored one.
        size_t row = static_cast<size_t>(pixels + xorStride * static_cast<uint64_t>(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            uint32_t argb = 0;
            if (bpp == 32) {
                size_t p = row + static_cast<size_t>(x) * 4;
                argb = static_cast<uint32_t>(d.U8(p + 3)) << 24 | static_cast<uint32_t>(d.U8(p + 2)) << 16 |
                       static_cast<uint32_t>(d.U8(p + 1)) << 8 | d.U8(p);
                anyAlpha = anyAlpha || (argb >> 24) != 0;
            } else if (bpp == 24) {
                size_t p = row + static_cast<size_t>(x) * 3;
                argb = static_cast<uint32_t>(d.U8(p + 2)) << 16 | static_cast<uint32_t>(d.U8(p + 1)) << 8 |
                       d.U8(p);
            } else {
                size_t bit = static_cast<size_t>(x) * bpp;
                uint8_t byte = d.U8(row + bit / 8);
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past the palette stays black; looking it up would read pixel data as a
                // colour.
                if (index < colours) {
                    size_t p = static_cast<size_t>(palette) + index * 4;
                    argb = static_cast<uint32_t>(d.U8(p + 2)) << 16 |
                           static_cast<uint32_t>(d.U8(p + 1)) << 8 | d.U8(p);
                }
            }
            out.argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = argb;
        }
    }
    // One non-zero alpha makes the whole channel count and the mask is ignored. If all are zero,
    // the picture would be invisible, so the mask decides instead.
    if (bpp == 32 && anyAlpha) {
        return true;
    }
    // Without an alpha channel the AND mask says what is transparent.
    for (int y = 0; y < h; ++y) {
        size_t row = hasMask ? static_cast<size_t>(mask + andStride * static_cast<uint64_t>(h - 1 - y)) : 0;
        for (int x = 0; x < w; ++x) {
            // Mask bits also run from the highest down: x = 10 reads byte 1 shifted by 5. Without
            // a mask every pixel becomes opaque.
            bool clear = hasMask && ((d.U8(row + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1);
            uint32_t& px = out.argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            px = clear ? 0 : (px | 0xFF000000u);
        }
    }
    return true;
}

// Takes the nearest source pixel, rounding down: from a picture twice kCursorSize wide, x = 5
// reads column 10. Both sides of the input must be at least 1, as they are divisors for the hot
// spot.
void ScaleTo32(const Decoded& in, int hotX, int hotY, CursorImage& out) {
    out.argb.assign(static_cast<size_t>(kCursorSize) * kCursorSize, 0);
    for (int y = 0; y < kCursorSize; ++y) {
        int sy = y * in.h / kCursorSize;
        for (int x = 0; x < kCursorSize; ++x) {
            int sx = x * in.w / kCursorSize;
            out.argb[static_cast<size_t>(y) * kCursorSize + static_cast<size_t>(x)] =
                in.argb[static_cast<size_t>(sy) * static_cast<size_t>(in.w) + static_cast<size_t>(sx)];
        }
    }
    // The file's hot spot may lie outside its picture, so it is clamped after scaling.
    out.hotX = std::clamp(hotX * kCursorSize / in.w, 0, kCursorSize - 1);
    out.hotY = std::clamp(hotY * kCursorSize / in.h, 0, kCursorSize - 1);
}

}  // namespace

// Only the best-fitting entry is decoded; if that fails, no other is tried.
bool ParseIconImage(std::string_view bytes, CursorImage& out) {
    Bytes d{bytes};
    if (!d.Has(0, 6) || d.U16(0) != 0) {
        return false;
    }
    uint16_t type = d.U16(2);
    int count = d.U16(4);
    // Type 1 is an icon and 2 a cursor; the directory has 16 bytes per entry.
    if ((type != 1 && type != 2) || count < 1 || count > kMaxIconEntries || !d.Has(6, 16u * count)) {
        return false;
    }
    int best = -1, bestScore = 0;
    for (int i = 0; i < count; ++i) {
        size_t e = 6 + 16 * static_cast<size_t>(i);
        // A side of 256 does not fit in the byte and is stored as 0.
        int w = d.U8(e) ? d.U8(e) : 256;
        int h = d.U8(e + 1) ? d.U8(e + 1) : 256;
        int score = std::abs(w - kCursorSize) + std::abs(h - kCursorSize);
        // An entry 16 pixels wider and 16 taller than wanted scores 32. The lowest score wins, and
        // the first entry wins a tie.
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    size_t e = 6 + 16 * static_cast<size_t>(best);
    uint32_t size = d.U32(e + 8);
    uint32_t offset = d.U32(e + 12);
    if (!d.Has(offset, size)) {
        return false;
    }
    std::string_view data = bytes.substr(offset, size);
    Decoded img;
    // The data's own signature selects the decoder, as the directory does not say which kind it
    // holds.
    bool png = data.size() >= 8 && data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    if (!(png ? DecodePng(data, img) : DecodeDib(data, img))) {
        return false;
    }
    // Cursor entries keep the hot spot in these two fields; an icon gets its centre.
    int hotX = type == 2 ? d.U16(e + 4) : img.w / 2;
    int hotY = type == 2 ? d.U16(e + 6) : img.h / 2;
    ScaleTo32(img, hotX, hotY, out);
    return true;
}

// The output is cleared first, but a failure further on can leave the frames decoded until then in
// it.
bool ParseAnimatedCursor(std::string_view bytes, AnimatedCursorData& out) {
    out = AnimatedCursorData{};
    Bytes d{bytes};
    if (!d.Tag(0, "RIFF") || !d.Tag(8, "ACON")) {
        return false;
    }
    // The RIFF size leaves out its own first 8 bytes. Anything beyond the claimed end is ignored,
    // and a claim past the data is cut to it.
    uint64_t end = std::min<uint64_t>(bytes.size(), uint64_t{8} + d.U32(4));
    bool haveHeader = false, haveSeq = false, haveRate = false;
    uint32_t frameCount = 0, steps = 0, rate = 0, flags = 0;
    std::vector<uint32_t> seq, rates;
    uint64_t pos = 12;
    while (pos + 8 <= end) {
        size_t at = static_cast<size_t>(pos);
        uint32_t size = d.U32(at + 4);
        // The loop condition keeps pos + 8 within end, so this subtraction cannot wrap.
        if (size > end - pos - 8) {
            return false;  // a chunk running past the file
        }
        size_t body = at + 8;
        if (d.Tag(at, "anih")) {
            if (size < 36) {
                return false;
            }
            frameCount = d.U32(body + 4);
            steps = d.U32(body + 8);
            rate = d.U32(body + 28);
            flags = d.U32(body + 32);
            haveHeader = true;
        } else if (d.Tag(at, "rate") || d.Tag(at, "seq ")) {
            std::vector<uint32_t>& v = d.Tag(at, "rate") ? rates : seq;
            (d.Tag(at, "rate") ? haveRate : haveSeq) = true;
            // A repeated chunk replaces the earlier one instead of adding to it.
            v.clear();
            // Leftover bytes are dropped: a size of 10 gives two values.
            for (uint32_t i = 0; i + 4 <= size && v.size() < kMaxSteps; i += 4) {
                v.push_back(d.U32(body + i));
            }
        } else if (d.Tag(at, "LIST") && size >= 4 && d.Tag(body, "fram")) {
            uint64_t p = body + 4, listEnd = body + uint64_t{size};
            while (p + 8 <= listEnd) {
                size_t sub = static_cast<size_t>(p);
                uint32_t subSize = d.U32(sub + 4);
                if (subSize > listEnd - p - 8) {
                    return false;
                }
                if (d.Tag(sub, "icon")) {
                    if (out.frames.size() >= kMaxFrames) {
                        return false;
                    }
                    CursorImage img;
                    // One bad frame fails the whole cursor, since dropping it would shift the
                    // indices the sequence uses.
                    if (!ParseIconImage(bytes.substr(sub + 8, subSize), img)) {
                        return false;
                    }
                    out.frames.push_back(std::move(img));
                }
                // Chunks start on even offsets: a size of 5 advances by 8 + 5 + 1 = 14.
                p += 8 + uint64_t{subSize} + (subSize & 1);
            }
        }
        pos += 8 + uint64_t{size} + (size & 1);
    }
    // Frames must be icons or cursors (bit 0); raw bitmaps are not supported.
    if (!haveHeader || !(flags & 1) || out.frames.empty() || frameCount > out.frames.size()) {
        return false;
    }
    if (steps == 0) {
        steps = static_cast<uint32_t>(out.frames.size());
    }
    if (steps > kMaxSteps) {
        return false;
    }
    // The sequence chunk counts only when flag bit 1 is set too; otherwise the frames play in file
    // order.
    if (haveSeq && (flags & 2)) {
        if (seq.size() < steps) {
            return false;
        }
        seq.resize(steps);
        for (uint32_t f : seq) {
            // Checked here so that each stored step names an existing frame.
            if (f >= out.frames.size()) {
                return false;
            }
        }
    } else {
        if (steps > out.frames.size()) {
            return false;
        }
        seq.clear();
        for (uint32_t i = 0; i < steps; ++i) {
            seq.push_back(i);
        }
    }
    if (haveRate) {
        if (rates.size() < steps) {
            return false;
        }
        // Surplus values are cut, so six rates for four steps keep the first four.
        rates.resize(steps);
    } else {
        // Without a rate chunk every step lasts the header's default.
        rates.assign(steps, rate);
    }
    // Both lists now hold exactly one value per step, so one index serves both.
    out.sequence = std::move(seq);
    out.rates = std::move(rates);
    return true;
}

}  // namespace plat
