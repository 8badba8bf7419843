// Any bytes as a font's glyph cache: refused with a reason, or taken, and a font taken from it
// measures and draws text without touching memory it does not own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/FuzzSupport.h"
#include "platform/record/RecordingDevice.h"
#include "render/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("glyph_cache");
    static plat::gfx::RecordingDevice device;
    static Font* font = [] {
        // No cache yet: the first start rasterises the face and writes one.
        std::filesystem::create_directory("Fonts");
        auto* f = new Font("Arial", 12, kFontBold);
        f->InitDeviceObjects(&device);
        return f;
    }();
    fuzzsupport::WriteFile("Fonts/Input", fuzzsupport::Bytes(data, size));
    if (font->LoadCache("Fonts\\Input")) {
        if (!font->RestoreDeviceObjects()) {
            __builtin_trap();
        }
        int w = 0, h = 0;
        font->MeasureText("The quick brown fox ~ 0123456789", &w, &h);
        font->DrawText(10.0f, 10.0f, 0xFFFFFFFFu, "The quick brown fox ~ 0123456789", 0);
        font->DrawText(10.0f, 30.0f, 0xFFFFFFFFu, "Waves", kTextWave);
        font->InvalidateDeviceObjects();
    }
    device.ClearLog();
    return 0;
}
