#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

// The texture rectangle of one frame as four (u, v) pairs in sprite-vertex order: (left, top),
// (left, bottom), (right, top), (right, bottom).
struct FrameTexCoords {
    float uv[4][2] = {};
    void Set(float u, float v, float du, float dv);
};

// Where a sprite's pictures are: a grid of cells on one texture, or a run of numbered files with
// one texture per frame.
class AnimationSheet {
  public:
    AnimationSheet() = default;

    int currentTexture = -1;
    std::vector<FrameTexCoords> frames;
    float uStep = 1.0f, vStep = 1.0f;
    int columns = 1, rows = 1;
    int frameCount = 0;
    float cellWidth = 0.0f, cellHeight = 0.0f;
    bool additive = false;
    std::vector<int> frameTextures;
};

// Grid sheets by texture slot; owns them for the whole run.
class SheetCache {
  public:
    AnimationSheet* Find(int slot) const;
    AnimationSheet* Insert(int slot, std::unique_ptr<AnimationSheet> sheet);
    size_t Size() const { return sheets.size(); }

  private:
    std::map<int, std::unique_ptr<AnimationSheet>> sheets;
};

extern SheetCache* gSheetCache;

// The cached grid sheet of a file, or a new one; the first request's grid wins. Null when the
// texture cannot be loaded (or columns or rows are below 1).
AnimationSheet* GetSheet(const std::string& fileName, int columns, int rows, bool squareCells);

// Frames "<stem>_1<ext>" .. "<stem>_<count><ext>", each in its own texture; owned by the caller.
// Null when the first frame cannot be loaded.
std::unique_ptr<AnimationSheet> LoadNumberedAnimation(const std::string& path, int count);
