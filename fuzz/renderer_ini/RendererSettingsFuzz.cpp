// Any text as the renderer settings: read without crashing, and the managed-textures switch
// stays a switch.
#include <cstddef>
#include <cstdint>

#include "common/FuzzSupport.h"
#include "render/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("renderer_ini");
    const RendererSettingsData defaults;
    RendererSettings = defaults;
    Renderer::ApplySettingsText(fuzzsupport::Bytes(data, size));
    const int managed = RendererSettings.e_managed_textures;
    RendererSettings = defaults;
    if (managed != 0 && managed != 1) {
        __builtin_trap();
    }
    return 0;
}
