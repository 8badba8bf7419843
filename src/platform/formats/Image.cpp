/*
 * Turns PNG, JPEG, BMP and TGA files into textures, and writes pixel rows out as PNG or JPEG.
 * LoadTexture calls Decode, which reads the file and passes its bytes to DecodeBytes; there the
 * kind is settled first, then the size the header claims is checked, and only then is the picture
 * decoded. LoadTexture pads the result, applies the colour key and cuts alpha before it creates
 * the texture. The padding switch is the one piece of state kept between calls, and it is read at
 * each load.
 */
#include "platform/formats/Image.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/api/Debug.h"
#include "platform/api/Files.h"
#include "platform/formats/ImageCodec.h"
#include "platform/pure/ByteIo.h"

namespace plat::img {

namespace {

bool padToPowerOfTwo = true;

// The lower-cased text after the last dot, or empty when that dot sits in a directory name:
// "art/Logo.TGA" gives "tga", "art.v2/logo" gives nothing.
std::string Extension(std::string_view path) {
    size_t dot = path.find_last_of('.');
    size_t sep = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) {
        return {};
    }
    std::string e(path.substr(dot + 1));
    for (char& c : e) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return e;
}

// The size the header claims, so that oversized files are refused before any decoding.
enum class Kind { Unknown, Png, Jpeg, Bmp, Tga };
bool ProbeSize(const std::string& b, Kind kind, uint32_t& w, uint32_t& h) {
    ByteReader r(b);
    switch (kind) {
        case Kind::Png:
            if (b.size() < 24) {
                return false;
            }
            w = r.BeU32(16);
            h = r.BeU32(20);
            return true;
        case Kind::Bmp: {
            if (b.size() < 26) {
                return false;
            }
            // A BMP height may be negative to mark rows stored top down, so the size is the
            // magnitude: -480 counts as 480. INT32_MIN has no positive counterpart in 32 bits and
            // negating it would overflow, hence the refusal.
            int32_t bw = r.I32(18), bh = r.I32(22);
            if (bw == INT32_MIN || bh == INT32_MIN) {
                return false;
            }
            w = static_cast<uint32_t>(bw < 0 ? -bw : bw);
            h = static_cast<uint32_t>(bh < 0 ? -bh : bh);
            return true;
        }
        case Kind::Tga:
            if (b.size() < 18) {
                return false;
            }
            w = r.U16(12);
            h = r.U16(14);
            return true;
        case Kind::Jpeg: {
            // Starts past the two-byte start marker that KindOf has matched and hops from segment
            // to segment. The length counts its own two bytes but not the marker, so a segment at
            // 2 with length 16 leads to 20. In a frame header the height is at offset 5 and the
            // width at 7, after the length and a precision byte.
            size_t i = 2;
            while (i + 9 < b.size()) {
                if (r.U8(i) != 0xFF) {
                    return false;
                }
                unsigned marker = r.U8(i + 1);
                // Extra 0xFF bytes may pad the space before a marker, so step over one and look
                // again.
                if (marker == 0xFF) {
                    ++i;
                    continue;
                }
                size_t len = r.BeU16(i + 2);
                // C4, C8 and CC lie in the frame header range but carry no picture size.
                bool sof =
                    marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (sof) {
                    h = r.BeU16(i + 5);
                    w = r.BeU16(i + 7);
                    return true;
                }
                // A length below 2 cannot even cover its own field.
                if (len < 2) {
                    return false;
                }
                i += 2 + len;
            }
            return false;
        }
        case Kind::Unknown:
            break;
    }
    return false;
}

// The leading bytes win over the name, so a PNG called "logo.tga" is still read as a PNG; the
// extension counts only when no signature matches.
Kind KindOf(const std::string& b, const std::string& ext) {
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        return Kind::Png;
    }
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
        static_cast<unsigned char>(b[1]) == 0xD8) {
        return Kind::Jpeg;
    }
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
        return Kind::Bmp;
    }
    if (ext == "tga") {  // TGA has no magic number
        return Kind::Tga;
    }
    return Kind::Unknown;
}

}  // namespace

void SetPadToPowerOfTwo(bool on) {
    padToPowerOfTwo = on;
}

// 100 gives 128, 64 stays 64 and 0 gives 1. The cap at 2^31 ends the loop for larger values, where
// another shift would make p zero for good.
uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < (1u << 31)) {
        p <<= 1;
    }
    return p;
}

uint8_t QuantiseAlpha4(uint8_t a) {
    // Rounds to the nearest of 16 levels; multiplying by 17 spreads a level back over 0 to 255.
    // 128 becomes level 8 and returns as 136, while 0 and 255 come back unchanged.
    unsigned a4 = (static_cast<unsigned>(a) * 15 + 127) / 255;
    return static_cast<uint8_t>(a4 * 17);
}

bool PngChunksFit(std::string_view b) {
    if (b.size() < 8 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        return false;
    }
    size_t at = 8;
    // Twelve bytes are the length, type and checksum around a chunk's data. Since a length is
    // accepted only if it fits in what remains, "at" never passes the end and the unsigned
    // subtraction cannot wrap. A 13-byte first chunk moves "at" from 8 to 33.
    while (b.size() - at >= 12) {
        uint32_t length = ByteReader(b).BeU32(at);
        if (length > b.size() - at - 12) {
            return false;
        }
        if (b.substr(at + 4, 4) == "IEND") {
            return true;
        }
        at += 12 + static_cast<size_t>(length);
    }
    return at == b.size();  // a file cut at a chunk boundary reads as it always has
}

bool Decode(std::string_view gamePath, Image& out) {
    std::string bytes;
    if (!ReadWholeFile(gamePath, bytes)) {
        return false;
    }
    return DecodeBytes(bytes, Extension(gamePath), out);
}

bool DecodeBytes(const std::string& bytes, std::string_view extension, Image& out) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    std::string ext(extension);
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    Kind kind = KindOf(bytes, ext);
    uint32_t w = 0, h = 0;
    if (kind == Kind::Unknown || !ProbeSize(bytes, kind, w, h) || w == 0 || h == 0 || w > kMaxImageSide ||
        h > kMaxImageSide) {
        return false;
    }
    // No file of these formats packs more pixels per byte than a one-bit PNG under deflate's best
    // ratio: a claim beyond that is damage, and decoding it would allocate the whole claimed
    // picture for nothing.
    if (static_cast<uint64_t>(w) * h > static_cast<uint64_t>(bytes.size()) * kMaxPixelsPerFileByte) {
        // At 8256 pixels a byte, a 100-byte file may claim 825,600 pixels: 900 x 900 goes on, 1000
        // x 1000 stops here.
        return false;
    }
    if (kind == Kind::Png && !PngChunksFit(bytes)) {
        return false;
    }
    // Indexed by Kind, so the order must follow the enum.
    static const char* typeNames[] = {"", "PNG", "JPG", "BMP", "TGA"};
    if (!DecodePicture(bytes, typeNames[static_cast<int>(kind)], kMaxImageSide, out.width, out.height,
                       out.argb)) {
        return false;
    }
    if (kind == Kind::Bmp) {
        for (uint32_t& p : out.argb) {
            p |= 0xFF000000u;
        }
    }
    return true;
}

std::unique_ptr<gfx::Texture> LoadTexture(gfx::Device& device, std::string_view gamePath,
                                          gfx::Format requested, gfx::Pool pool, uint32_t colorKey,
                                          ImageInfo* info) {
    Image image;
    if (!Decode(gamePath, image)) {
        return nullptr;
    }
    uint32_t tw = image.width, th = image.height;
    if (padToPowerOfTwo) {
        tw = NextPowerOfTwo(tw);
        th = NextPowerOfTwo(th);
    }
    if (tw != image.width || th != image.height) {
        std::string line = "Padded " + std::string(gamePath) + " from " + std::to_string(image.width) + "x" +
                           std::to_string(image.height) + " to " + std::to_string(tw) + "x" +
                           std::to_string(th);
        DebugOutput(line.c_str());
    }
    // Any other requested format is replaced by A8R8G8B8.
    gfx::Format format = requested == gfx::Format::A8R8G8B8 || requested == gfx::Format::X8R8G8B8 ||
                                 requested == gfx::Format::DXT3
                             ? requested
                             : gfx::Format::A8R8G8B8;
    // Zero-filled, so whatever the image does not cover is already transparent black.
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th, 0u);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            uint32_t p = image.argb[static_cast<size_t>(y) * image.width + x];
            // The key is compared with alpha included and before alpha is cut: for an opaque
            // magenta texel it must be 0xFFFF00FF. Zero means no key.
            if (colorKey != 0 && p == colorKey) {
                p = 0;
            }
            if (format == gfx::Format::DXT3) {
                p = (p & 0x00FFFFFFu) | static_cast<uint32_t>(QuantiseAlpha4(static_cast<uint8_t>(p >> 24)))
                                            << 24;
            }
            texels[static_cast<size_t>(y) * tw + x] = p;
        }
    }
    auto texture = device.CreateTexture(tw, th, format, pool, texels.data());
    if (!texture) {
        return nullptr;
    }
    // Reports the unpadded size, and only on success; info may be null.
    if (info) {
        info->width = image.width;
        info->height = image.height;
    }
    return texture;
}

bool SavePng(const std::string& path, const uint32_t* argb, int w, int h) {
    // Quality 0 is what selects PNG in EncodePicture.
    return EncodePicture(ResolvePath(path), argb, w, h, 0);
}

bool SaveJpeg(const std::string& path, const uint32_t* argb, int w, int h, int quality) {
    // The lower bound of 1 matters: a quality of 0 would write a PNG instead.
    return EncodePicture(ResolvePath(path), argb, w, h, std::clamp(quality, 1, 100));
}

}  // namespace plat::img
