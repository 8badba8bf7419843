// Any bytes as the player list: the names that come out are all usable and no two share a save
// file, the current index is one of them, and writing the list and reading it back gives the
// same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Application.h"
#include "base/PlayerNames.h"
#include "common/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("init_ini");
    std::vector<std::string> names;
    int32_t current = 0;
    const bool any = DecodePlayerList(fuzzsupport::Bytes(data, size), names, current);
    if (any != !names.empty() || names.size() > static_cast<size_t>(kMaxPlayers) || current < 0 ||
        (any && current >= static_cast<int32_t>(names.size())) || (!any && current != 0)) {
        __builtin_trap();
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!IsValidPlayerName(names[i], nullptr)) {
            __builtin_trap();
        }
        for (size_t j = 0; j < i; ++j) {
            if (IsSamePlayerName(names[j], names[i])) {
                __builtin_trap();  // two players on one save file
            }
        }
    }
    std::vector<std::string> again;
    int32_t againCurrent = 0;
    DecodePlayerList(EncodePlayerList(names, current), again, againCurrent);
    if (any && (again != names || againCurrent != current)) {
        __builtin_trap();
    }
    return 0;
}
