/*
 * Builds two kinds of animation sheet. GetSheet cuts one texture into a grid of equal cells and
 * keeps the result in the shared cache under its texture slot, so a later request for that slot
 * gets the same object. LoadNumberedAnimation loads one texture per frame and hands the sheet to
 * its caller without caching it. Both take their textures from the texture manager and return null
 * while there is none.
 */
#include "render/AnimationSheet.h"

#include "platform/pure/Crt.h"
#include "render/TextureManager.h"

SheetCache* gSheetCache = nullptr;

void FrameTexCoords::Set(float u, float v, float du, float dv) {
    uv[0][0] = u;
    uv[0][1] = v;
    uv[1][0] = u;
    uv[1][1] = v + dv;
    uv[2][0] = u + du;
    uv[2][1] = v;
    uv[3][0] = u + du;
    uv[3][1] = v + dv;
}

AnimationSheet* SheetCache::Find(int slot) const {
    auto it = sheets.find(slot);
    return it == sheets.end() ? nullptr : it->second.get();
}

// Putting a sheet into an occupied slot destroys the old one and leaves pointers to it dangling,
// so GetSheet calls Find first.
AnimationSheet* SheetCache::Insert(int slot, std::unique_ptr<AnimationSheet> sheet) {
    auto& entry = sheets[slot];
    entry = std::move(sheet);
    return entry.get();
}

AnimationSheet* GetSheet(const std::string& fileName, int columns, int rows, bool squareCells) {
    if (!TextureManagerInstance || !gSheetCache || columns < 1 || rows < 1) {
        return nullptr;
    }
    // The slot is the cache key, so the texture is requested even when the sheet already exists.
    int slot = TextureManagerInstance->Load(fileName, plat::gfx::Format::DXT3, kFilterNone, 0, 1, -1);
    if (slot == -1) {
        return nullptr;
    }
    if (AnimationSheet* cached = gSheetCache->Find(slot)) {
        return cached;
    }
    const TextureRecord* record = TextureManagerInstance->GetRecord(slot);
    auto sheet = std::make_unique<AnimationSheet>();
    sheet->currentTexture = slot;
    sheet->columns = columns;
    sheet->rows = rows;
    sheet->uStep = 1.0f / static_cast<float>(columns);
    sheet->vStep = 1.0f / static_cast<float>(rows);
    sheet->frameCount = columns * rows;
    float imageWidth = record ? static_cast<float>(record->imageWidth) : 0.0f;
    float imageHeight = record ? static_cast<float>(record->imageHeight) : 0.0f;
    sheet->cellWidth = sheet->uStep * imageWidth;
    // A 256 by 128 image with 4 columns and 1 row gives cells 64 wide and 128 high, or 64 by 64
    // with squareCells.
    sheet->cellHeight = squareCells ? sheet->cellWidth : imageHeight * sheet->vStep;
    sheet->frames.resize(static_cast<size_t>(sheet->frameCount));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            float u = static_cast<float>(column) * sheet->uStep;
            float v = static_cast<float>(row) * sheet->vStep;
            // Row by row: with 4 columns and 2 rows, row 1, column 1 is frame 5 at u 0.25, v 0.5.
            size_t at = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
            sheet->frames[at].Set(u, v, sheet->uStep, sheet->vStep);
        }
    }
    return gSheetCache->Insert(slot, std::move(sheet));
}

std::unique_ptr<AnimationSheet> LoadNumberedAnimation(const std::string& path, int count) {
    if (!TextureManagerInstance || count < 1) {
        return nullptr;
    }
    std::string drive, dir, base, ext;
    plat::SplitPath(path, drive, dir, base, ext);
    std::string stem = drive + dir + base;
    auto sheet = std::make_unique<AnimationSheet>();
    for (int i = 1; i <= count; ++i) {
        std::string frameFile = stem + "_" + std::to_string(i) + ext;
        sheet->frameTextures.push_back(
            TextureManagerInstance->Load(frameFile, plat::gfx::Format::DXT3, kFilterNone, 0, 1, -1));
    }
    int first = sheet->frameTextures[0];
    // Success is judged by the first frame alone; a later frame that fails keeps its -1 in the
    // list, so indexes still match frame numbers.
    if (first == -1) {
        return nullptr;
    }
    const TextureRecord* record = TextureManagerInstance->GetRecord(first);
    sheet->currentTexture = first;
    sheet->cellWidth = record ? static_cast<float>(record->imageWidth) : 0.0f;
    sheet->cellHeight = record ? static_cast<float>(record->imageHeight) : 0.0f;
    sheet->columns = sheet->rows = 1;
    sheet->uStep = sheet->vStep = 1.0f;
    sheet->frameCount = count;
    sheet->frames.assign(static_cast<size_t>(count), FrameTexCoords{});
    return sheet;
}
