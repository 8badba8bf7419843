#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/effects/HeatMapTable.h"

// A level bitmap paints one pixel per 128 x 128 cell. Larger bitmaps are refused: cell keys
// pack a column and a row into 16 bits each, and the scenery of a bigger map would be
// unbounded.
constexpr uint32_t kMaxMapSide = 4096;

// The decoded pixels of one level bitmap as 0xAARRGGBB, row 0 at the top of the picture.
struct LevelBitmap {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;

    bool Contains(int64_t column, int64_t row) const {
        return column >= 0 && row >= 0 && column < width && row < height;
    }
    // 0 outside the picture.
    uint32_t At(int64_t column, int64_t row) const {
        return Contains(column, row) ? argb[static_cast<size_t>(row) * width + static_cast<size_t>(column)]
                                     : 0u;
    }
};

// Whether bytes are a BMP file the game can use: the file header and a Windows info header
// (40 bytes or longer) whole, one plane,
// 1, 4, 8, 16, 24 or 32 bits a pixel, uncompressed or with bit masks, a palette where the
// depth needs one, each side 1..kMaxMapSide, and every row of pixels inside the file. why
// gets the first reason for a refusal.
bool CheckBitmapHeader(std::string_view bytes, std::string* why = nullptr);

// Checks and decodes, bottom-up and top-down rows alike; every pixel comes out opaque, as the
// format has no alpha.
bool DecodeLevelBitmap(std::string_view bytes, LevelBitmap& out);

// Registers the file's name with the texture manager (the name takes its texture slot, in load
// order, as every texture does) and reads its pixels. False, with the bitmap empty, when the
// file is missing or unusable.
bool LoadLevelBitmap(const std::string& gamePath, LevelBitmap& out);

// The heat of a cell of HeatMap; 0 outside the map.
int HeatAt(int64_t column, int64_t row);

// The tables of the colour and heat maps from their bitmaps.
void FillColourMap(const LevelBitmap& bitmap, std::vector<std::vector<uint32_t>>& table);
void FillHeatMap(const LevelBitmap& bitmap, std::vector<std::vector<uint8_t>>& table);

// Terrain codes (the whole ARGB value must match).
constexpr uint32_t kTerrainBoulders = 0xFF000000u;
constexpr uint32_t kTerrainIceFormation = 0xFF00FFFFu;
constexpr uint32_t kTerrainIceBlock = 0xFFFFFF00u;
constexpr uint32_t kTerrainWater = 0xFFFFFFFFu;
constexpr uint32_t kTerrainStartBackscreen = 0xFF0000FFu;
constexpr uint32_t kTerrainStart = 0xFFFF0000u;
