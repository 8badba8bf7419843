/*
 * Holds the program's one hook table and reports which entries of a given table are null.
 * UnsetHooks pairs each name with a set flag and collects the names whose flag is false, so a full
 * table gives an empty list.
 */
#include "base/Hooks.h"

#include <iterator>
#include <utility>

Hooks gHooks;

std::vector<std::string_view> UnsetHooks(const Hooks& hooks) {
    const std::pair<std::string_view, bool> entries[] = {
        {"CreatePauseMenu", hooks.CreatePauseMenu != nullptr},
        {"UseActiveCharm", hooks.UseActiveCharm != nullptr},
        {"ReadObjectList", hooks.ReadObjectList != nullptr},
        {"ApplyPlayerVolumes", hooks.ApplyPlayerVolumes != nullptr},
        {"PlaySample", hooks.PlaySample != nullptr},
        {"RequestLevelExit", hooks.RequestLevelExit != nullptr},
        {"LevelGained", hooks.LevelGained != nullptr},
        {"OpenFriendDialogue", hooks.OpenFriendDialogue != nullptr},
    };
    // A new entry must be listed here too, or its test could never see it empty.
    static_assert(std::size(entries) * sizeof(void (*)()) == sizeof(Hooks));
    std::vector<std::string_view> unset;
    for (const auto& [name, set] : entries) {
        if (!set) {
            unset.push_back(name);
        }
    }
    // The views point at string literals, so they stay valid after the return.
    return unset;
}
