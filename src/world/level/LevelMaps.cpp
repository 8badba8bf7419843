/*
 * Reads the bitmaps a level is built from and turns them into lookup tables. A file's header is
 * checked against its real size before the decoder sees the bytes, and the decoded size is checked
 * again before pixels are handed out. The heat and colour tables are indexed column first, then
 * row, and HeatAt reads the shared heat table with bounds checks.
 */
#include "world/level/LevelMaps.h"

#include "platform/api/Files.h"
#include "platform/formats/Image.h"
#include "render/TextureManager.h"

namespace {

// Low byte first: bytes 0x34 0x12 give 0x1234. There is no bounds check, so the caller must know
// that at + 1 lies inside the data.
uint32_t Le16(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t Le32(std::string_view b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

bool Refuse(std::string* why, const char* reason) {
    if (why) {
        *why = reason;
    }
    return false;
}

}  // namespace

bool CheckBitmapHeader(std::string_view b, std::string* why) {
    constexpr size_t kFileHeader = 14;
    // 26 bytes cover the pixel offset and header size read just below; the fields further on are
    // read only after the longer header is known to fit.
    if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') {
        return Refuse(why, "not a BMP file");
    }
    uint64_t pixelOffset = Le32(b, 10);
    uint64_t infoSize = Le32(b, 14);
    int64_t width = 0, height = 0;
    uint32_t planes = 0, depth = 0, compression = 0, colours = 0;
    if (infoSize >= 40 && infoSize <= 124) {
        if (b.size() < kFileHeader + infoSize) {
            return Refuse(why, "cut inside its header");
        }
        // Both sides are signed. A negative height marks rows stored top down, and widening to 64
        // bits lets even the lowest 32-bit value be negated below without overflow.
        width = static_cast<int32_t>(Le32(b, 18));
        height = static_cast<int32_t>(Le32(b, 22));
        planes = Le16(b, 26);
        depth = Le16(b, 28);
        compression = Le32(b, 30);
        colours = Le32(b, 46);
    } else {
        return Refuse(why, "unknown header");
    }
    if (planes != 1) {
        return Refuse(why, "not one plane");
    }
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        return Refuse(why, "unsupported depth");
    }
    if (compression != 0 && !(compression == 3 && (depth == 16 || depth == 32))) {
        return Refuse(why, "compressed");
    }
    int64_t rows = height < 0 ? -height : height;
    if (width < 1 || rows < 1 || width > kMaxMapSide || rows > kMaxMapSide) {
        return Refuse(why, "size out of range");
    }
    uint64_t tableEnd = kFileHeader + infoSize;
    if (compression == 3 && infoSize == 40) {
        tableEnd += 12;  // the three masks follow the short header
    }
    if (depth <= 8) {
        uint64_t most = 1ull << depth;
        // A count of 0 means the full palette: at depth 8 that is 256 entries of 4 bytes, or 1024
        // bytes.
        uint64_t count = colours == 0 ? most : colours;
        if (count > most) {
            return Refuse(why, "palette too large");
        }
        tableEnd += count * 4;
    }
    if (tableEnd > b.size() || pixelOffset < tableEnd) {
        return Refuse(why, "palette outside the file");
    }
    // Rows are padded to whole groups of 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 + 31)
    // / 32 * 4 gives 16 bytes.
    uint64_t stride = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
    if (pixelOffset + stride * static_cast<uint64_t>(rows) > b.size()) {
        return Refuse(why, "pixels cut short");
    }
    return true;
}

bool DecodeLevelBitmap(std::string_view bytes, LevelBitmap& out) {
    // Reset first, so a failed decode leaves an empty bitmap and not the caller's old pixels.
    out = LevelBitmap{};
    if (!CheckBitmapHeader(bytes)) {
        return false;
    }
    plat::img::Image image;
    if (!plat::img::DecodeBytes(std::string(bytes), "bmp", image) || image.width == 0 || image.height == 0 ||
        image.width > kMaxMapSide || image.height > kMaxMapSide ||
        image.argb.size() != static_cast<size_t>(image.width) * image.height) {
        return false;
    }
    out.width = image.width;
    out.height = image.height;
    out.argb = std::move(image.argb);
    // Alpha is forced to opaque, so comparing a pixel with a terrain code depends on its colour
    // alone.
    for (uint32_t& p : out.argb) {
        p |= 0xFF000000u;
    }
    return true;
}

bool LoadLevelBitmap(const std::string& gamePath, LevelBitmap& out) {
    out = LevelBitmap{};
    std::string bytes;
    if (!plat::ReadWholeFile(gamePath, bytes)) {
        return false;
    }
    if (!DecodeLevelBitmap(bytes, out)) {
        return false;
    }
    // Done only after a successful decode, and its outcome does not affect the result.
    if (TextureManagerInstance) {
        TextureManagerInstance->Load(gamePath, plat::gfx::Format::A8R8G8B8, kFilterNone, 0, 1, -1);
    }
    return true;
}

int HeatAt(int64_t column, int64_t row) {
    // Negative values are rejected before the unsigned casts, which would turn -1 into a huge
    // index. Cells outside the map have heat 0.
    if (column < 0 || row < 0 || static_cast<uint64_t>(column) >= HeatMap.size()) {
        return 0;
    }
    const std::vector<uint8_t>& rows = HeatMap[static_cast<size_t>(column)];
    return static_cast<uint64_t>(row) < rows.size() ? rows[static_cast<size_t>(row)] : 0;
}

void FillColourMap(const LevelBitmap& bitmap, std::vector<std::vector<uint32_t>>& table) {
    table.assign(bitmap.width, std::vector<uint32_t>(bitmap.height));
    for (uint32_t c = 0; c < bitmap.width; ++c) {
        for (uint32_t r = 0; r < bitmap.height; ++r) {
            table[c][r] = bitmap.At(c, r);
        }
    }
}

void FillHeatMap(const LevelBitmap& bitmap, std::vector<std::vector<uint8_t>>& table) {
    table.assign(bitmap.width, std::vector<uint8_t>(bitmap.height));
    for (uint32_t c = 0; c < bitmap.width; ++c) {
        for (uint32_t r = 0; r < bitmap.height; ++r) {
            // Keeps the lowest byte, the blue part of the colour: 0xFF204080 gives 0x80, a heat of
            // 128.
            table[c][r] = static_cast<uint8_t>(bitmap.At(c, r) & 0xFF);
        }
    }
}
