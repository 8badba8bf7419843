#include "base/PlayerNames.h"

#include <algorithm>
#include <cstring>

#include "platform/api/Files.h"

namespace {

// The game folder's own files and folders, the program among them: a save file of one of these
// names would replace it.
const char* const kReservedNames[] = {
    "init.ini",    "Renderer.ini", "Default.commands", "Program.log", "logout.txt", "Textures",
    "SFX",         "Music",        "Levels",           "Fonts",       "data.map",   "terrain.bmp",
    "heatmap.bmp", "colormap.bmp", "brinehollow",
};

// Letters compared without regard to case, as the C locale does: only A-Z and a-z pair up.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// 260 - 1 - 64 - 1 - 9 leaves 185 characters, so the longest full path is 64 + 1 + 185 + 9 = 259.
size_t MaxPlayerNameLength() {
    // level path + "\" + name + "\data.map" must stay under the path limit
    return kMaxPathLength - 1 - kLongestLevelPath - 1 - 9;
}

bool IsValidPlayerName(std::string_view name, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) {
            *why = reason;
        }
        return false;
    };
    if (name.empty()) {
        return fail("empty");
    }
    if (name.size() > MaxPlayerNameLength()) {
        return fail("too long");
    }
    for (char c : name) {
        if (c == '/' || c == '\\') {
            return fail("contains a path separator");
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return fail("contains a control character");
        }
        if (std::strchr(":*?\"<>|", c)) {
            return fail("contains a character a file name may not hold");
        }
    }
    if (name == "." || name == "..") {
        return fail("is a folder reference");
    }
    char first = name.front();
    char last = name.back();
    if (first == ' ' || first == '.' || last == ' ' || last == '.') {
        return fail("starts or ends with a blank or a dot");
    }
    // Such a file would be taken for a killed write's leftover and removed when the player
    // named by the part before ".tmp." saves.
    if (plat::IsTemporaryName(name)) {
        return fail("has the form of the game's temporary files");
    }
    for (const char* reserved : kReservedNames) {
        if (SameIgnoringCase(name, reserved)) {
            return fail("is one of the game's own files");
        }
    }
    return true;
}

bool IsSamePlayerName(std::string_view a, std::string_view b) {
    return SameIgnoringCase(a, b);
}
