#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/level/DataFile.h"
#include "world/level/LevelRecords.h"

namespace leveltest {

inline std::string Le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// Pixels as rows from the top, 0xAARRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int c, int r) const { return argb[static_cast<size_t>(r * width + c)]; }
};

// A picture drawn in letters: . grey, W white, B blue start, R red start, K black boulders,
// C cyan ice, Y yellow ice block; any other letter is a dark green.
inline Picture Draw(const std::vector<std::string>& rows) {
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = static_cast<int>(rows.empty() ? 0 : rows[0].size());
    for (const std::string& row : rows) {
        for (char ch : row) {
            uint32_t v = 0xFF205020u;
            switch (ch) {
                case '.':
                    v = 0xFFC0C0C0u;
                    break;
                case 'W':
                    v = 0xFFFFFFFFu;
                    break;
                case 'B':
                    v = 0xFF0000FFu;
                    break;
                case 'R':
                    v = 0xFFFF0000u;
                    break;
                case 'K':
                    v = 0xFF000000u;
                    break;
                case 'C':
                    v = 0xFF00FFFFu;
                    break;
                case 'Y':
                    v = 0xFFFFFF00u;
                    break;
                default:
                    break;
            }
            p.argb.push_back(v);
        }
    }
    return p;
}

// A BMP file of the picture: 24 or 32 bits a pixel, or 8 with a palette of the picture's own
// colours; bottom-up as is usual, or top-down.
inline std::string Bmp(const Picture& p, int depth = 24, bool topDown = false) {
    std::vector<uint32_t> palette;
    if (depth == 8) {
        for (uint32_t v : p.argb) {
            bool known = false;
            for (uint32_t q : palette) {
                known = known || q == v;
            }
            if (!known) {
                palette.push_back(v);
            }
        }
    }
    int stride = ((p.width * depth + 31) / 32) * 4;
    std::string pixels;
    for (int i = 0; i < p.height; ++i) {
        int r = topDown ? i : p.height - 1 - i;
        std::string line;
        for (int c = 0; c < p.width; ++c) {
            uint32_t v = p.At(c, r);
            if (depth == 8) {
                size_t index = 0;
                while (palette[index] != v) {
                    ++index;
                }
                line += static_cast<char>(index);
            } else {
                line += static_cast<char>(v & 0xFF);
                line += static_cast<char>((v >> 8) & 0xFF);
                line += static_cast<char>((v >> 16) & 0xFF);
                if (depth == 32) {
                    line += '\0';  // no alpha in the file
                }
            }
        }
        line.resize(static_cast<size_t>(stride), '\0');
        pixels += line;
    }
    std::string table;
    for (uint32_t v : palette) {
        table += Le32(v & 0x00FFFFFFu);
    }
    uint32_t offset = static_cast<uint32_t>(14 + 40 + table.size());
    int32_t height = topDown ? -p.height : p.height;
    std::string info = Le32(40) + Le32(static_cast<uint32_t>(p.width)) + Le32(static_cast<uint32_t>(height)) +
                       Le16(1) + Le16(static_cast<unsigned>(depth)) + Le32(0) +
                       Le32(static_cast<uint32_t>(pixels.size())) + Le32(2835) + Le32(2835) +
                       Le32(static_cast<uint32_t>(palette.size())) + Le32(0);
    return "BM" + Le32(static_cast<uint32_t>(offset + pixels.size())) + Le32(0) + Le32(offset) + info +
           table + pixels;
}

// A stand-in level object with a position and one number, so the file machinery can be driven
// before the real object classes plug in.
class Marker : public Entity {
  public:
    Marker(int typeId, float x, float y, float value) : typeId(typeId), position(x, y, 0.0f), value(value) {}
    int GetTypeId() override { return typeId; }
    int GetCategory() override { return kCategoryScenery; }
    Vec3* GetPosition() override { return &position; }
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }

    int typeId;
    Vec3 position;
    float value;
    bool dead = false;
};

// Reads "x y value" into a Marker of the record's tag.
inline void ReadMarker(int tag, RecordContext& context) {
    float x = 0.0f, y = 0.0f, value = 0.0f;
    if (!context.ReadPosition(x, y) || !datafile::ReadNumber(context.in, value)) {
        return;
    }
    if (gEntityManager) {
        gEntityManager->Add(new Marker(tag, x, y, value));
    }
}

inline void WriteMarker(Entity& entity, std::ostream& out) {
    auto& m = static_cast<Marker&>(entity);
    datafile::WriteNumber(out, m.position.x);
    out << ' ';
    datafile::WriteNumber(out, m.position.y);
    out << ' ';
    datafile::WriteNumber(out, m.value);
    out << " \n";
}

// Plugs a record kind into the table for one test and puts the old one back after it.
class ScopedRecord {
  public:
    ScopedRecord(int tag, RecordKind kind) : tag(tag), saved(LevelRecordTable()[tag]) {
        LevelRecordTable()[tag] = kind;
    }
    ~ScopedRecord() { LevelRecordTable()[tag] = saved; }
    ScopedRecord(const ScopedRecord&) = delete;
    ScopedRecord& operator=(const ScopedRecord&) = delete;

  private:
    int tag;
    RecordKind saved;
};

inline RecordKind MarkerKind(const char* shape = "pn") {
    return RecordKind{shape, &ReadMarker, &WriteMarker};
}

}  // namespace leveltest
