#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/api/Gfx.h"
#include "render/Font.h"

// The game's fonts by index, in the order they were added.
class FontManager {
  public:
    FontManager() = default;
    virtual ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    bool SetDevice(plat::gfx::Device* d);
    // Adds a font even when neither its cache nor its rasterising worked. Returns 0.
    int AddFont(const char* face, int height, int flags);
    // Rebuilds every font's vertex buffer; returns the font count.
    int RestoreAll();
    void InvalidateAll();
    // Moves every font onto another device (or none): glyphs loaded again, buffers rebuilt.
    void ResetDevice(plat::gfx::Device* d);

    int DrawText(int index, float x, float y, uint32_t colour, const char* text, int flags);
    int DrawTextWrapped(int index, float x, float y, uint32_t colour, const char* text, int maxWidth,
                        int maxChars, int flags);
    // Leaves the outputs as they were for an index that names no font.
    int MeasureText(int index, const char* text, int* width, int* height) const;
    // The lines the font wraps the text to at this width; 0 for an index that names no font.
    int WrappedLineCount(int index, const char* text, int maxWidth) const;
    int GetFlags(int index) const;
    void BeginText();
    void EndText();
    void AdvanceTime(float seconds);
    void DeleteAll();

    int Count() const { return fontCount; }
    Font* Get(int index) const { return Valid(index) ? fonts[index].get() : nullptr; }

  private:
    bool Valid(int index) const { return index >= 0 && index < fontCount; }

    plat::gfx::Device* device = nullptr;
    int fontCount = 0;
    std::vector<std::unique_ptr<Font>> fonts;
};

// One queued text: drawn once at the end of the frame it was queued in.
struct TextRequest {
    static constexpr int kTextSize = 1024;

    int font = 0;
    int wrapWidth = 0;  // 0: plain; otherwise wrapped within this many pixels
    float x = 0, y = 0;
    uint32_t colour = 0;
    int flags = 0;  // kTextWave: the wave (wrapped text only)
    char text[kTextSize] = {};

    // A text of kTextSize characters or more is stored as a single space.
    void Set(int wrap, int fontIndex, float px, float py, uint32_t argb, const char* s, int textFlags);
};

// The frame's text requests. The renderer queues into it during the frame and draws it last.
class TextQueue {
  public:
    void Queue(int wrapWidth, int font, float x, float y, uint32_t colour, const char* text, int flags);
    // Font 0's states, then every request newest first; the queue is left empty.
    void DrawAll(FontManager* fonts);
    size_t Size() const { return requests.size(); }
    const std::deque<TextRequest>& Requests() const { return requests; }
    void Clear() { requests.clear(); }

  private:
    std::deque<TextRequest> requests;
};
