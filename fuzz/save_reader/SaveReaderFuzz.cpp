// Any bytes as a save file: reading them must never crash, hang or leak, and whatever state
// comes out must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/PlayerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> notes;
    PlayerState first;
    first.DecodeSave(std::string_view(reinterpret_cast<const char*>(data), size), notes);
    std::string once = first.EncodeSave();
    PlayerState second;
    if (!second.DecodeSave(once, notes) || second.EncodeSave() != once) {
        __builtin_trap();
    }
    return 0;
}
