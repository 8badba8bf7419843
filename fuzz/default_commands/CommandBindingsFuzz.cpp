// Any text as the key bindings: read without crashing or hanging, and every command ends up on
// no key or on a key the game knows.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Application.h"
#include "common/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("default_commands");
    // The program reads its player list on construction: once, in the scratch folder.
    static Application* app = new Application();
    app->RegisterCommands();
    std::istringstream in(std::string(fuzzsupport::Bytes(data, size)));
    app->ReadCommandBindings(in);
    for (const auto& c : app->commands) {
        if (c->key != -1 && (c->key < 0 || c->key > 255)) {
            __builtin_trap();
        }
    }
    return 0;
}
