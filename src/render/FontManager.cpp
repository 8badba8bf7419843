/*
 * Keeps the fonts in a list addressed by index and holds the frame's texts back until they are
 * drawn in one pass. A font is made ready in two steps: its glyphs when it is added or moved to
 * another device, then RestoreAll for its vertex buffer. Queue copies each text into a request of
 * its own, and DrawAll passes the requests to the fonts and empties the queue.
 */
#include "render/FontManager.h"

#include <cstring>

FontManager::~FontManager() {
    DeleteAll();
}

bool FontManager::SetDevice(plat::gfx::Device* d) {
    device = d;
    return d != nullptr;
}

int FontManager::AddFont(const char* face, int height, int flags) {
    if (!device) {
        return 0;
    }
    // The count has to end equal to the list's size, because Valid checks indices against it: for
    // a third font it goes to 2, then to 3. It rises whether or not InitDeviceObjects succeeded,
    // so a failed font still takes up an index.
    fontCount = static_cast<int>(fonts.size());
    auto font = std::make_unique<Font>(face, height, flags);
    font->InitDeviceObjects(device);
    ++fontCount;
    fonts.push_back(std::move(font));
    return 0;
}

int FontManager::RestoreAll() {
    for (auto& f : fonts) {
        f->RestoreDeviceObjects();
    }
    return fontCount;
}

void FontManager::InvalidateAll() {
    for (auto& f : fonts) {
        f->InvalidateDeviceObjects();
    }
}

void FontManager::ResetDevice(plat::gfx::Device* d) {
    device = d;
    for (auto& f : fonts) {
        f->InitDeviceObjects(device);
    }
    RestoreAll();
}

int FontManager::DrawText(int index, float x, float y, uint32_t colour, const char* text, int flags) {
    return Valid(index) ? fonts[index]->DrawText(x, y, colour, text, flags) : 0;
}

int FontManager::DrawTextWrapped(int index, float x, float y, uint32_t colour, const char* text, int maxWidth,
                                 int maxChars, int flags) {
    return Valid(index) ? fonts[index]->DrawTextWrapped(x, y, colour, text, maxWidth, maxChars, flags) : 0;
}

int FontManager::MeasureText(int index, const char* text, int* width, int* height) const {
    return Valid(index) ? fonts[index]->MeasureText(text, width, height) : 0;
}

int FontManager::WrappedLineCount(int index, const char* text, int maxWidth) const {
    return Valid(index) ? fonts[index]->WrappedLineCount(text, maxWidth) : 0;
}

int FontManager::GetFlags(int index) const {
    return Valid(index) ? fonts[index]->GetFlags() : 0;
}

// Font 0's states serve for the whole pass, whichever fonts the requests name.
void FontManager::BeginText() {
    if (!fonts.empty()) {
        fonts[0]->SetRenderStates();
    }
}

void FontManager::EndText() {
    if (!fonts.empty()) {
        fonts[0]->EndText();
    }
}

void FontManager::AdvanceTime(float seconds) {
    for (auto& f : fonts) {
        f->AdvanceTime(seconds);
    }
}

void FontManager::DeleteAll() {
    fonts.clear();
    fontCount = 0;
}

void TextRequest::Set(int wrap, int fontIndex, float px, float py, uint32_t argb, const char* s,
                      int textFlags) {
    wrapWidth = wrap;
    font = fontIndex;
    x = px;
    y = py;
    colour = argb;
    flags = textFlags;
    const char* src = s ? s : "";
    const size_t n = std::strlen(src);
    // The terminator has to fit too: 1023 characters fill the 1024 bytes exactly, while 1024
    // characters become a space.
    if (n < kTextSize) {
        std::memcpy(text, src, n + 1);
    } else {
        text[0] = ' ';
        text[1] = '\0';
    }
}

void TextQueue::Queue(int wrapWidth, int font, float x, float y, uint32_t colour, const char* text,
                      int flags) {
    requests.emplace_back();
    requests.back().Set(wrapWidth, font, x, y, colour, text, flags);
}

void TextQueue::DrawAll(FontManager* fonts) {
    // Without fonts the requests are still dropped, or they would pile up from frame to frame.
    if (!fonts) {
        requests.clear();
        return;
    }
    fonts->BeginText();
    while (!requests.empty()) {
        // r refers into the queue, so the request may be popped only after the draw has read its
        // text.
        const TextRequest& r = requests.back();
        if (r.wrapWidth != 0) {
            fonts->DrawTextWrapped(r.font, r.x, r.y, r.colour, r.text, r.wrapWidth, 0, r.flags);
        } else {
            fonts->DrawText(r.font, r.x, r.y, r.colour, r.text, r.flags);
        }
        requests.pop_back();
    }
    fonts->EndText();
}
