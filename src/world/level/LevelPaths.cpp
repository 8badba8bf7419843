/*
 * Pulls facts out of level folder names and decides which paths are acceptable as level folders or
 * as files named by a level. DescribeLevelFolder combines case-sensitive substring tests with the
 * number from LevelNumberFromPath. The two path checks judge the text alone, touching neither the
 * disk nor any shared state.
 */
#include "world/level/LevelPaths.h"

int LevelNumberFromPath(std::string_view path) {
    size_t start = 0;
    while (start < path.size() && (path[start] < '0' || path[start] > '9')) {
        ++start;
    }
    size_t end = start;
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') {
        ++end;
    }
    // A path is at most a few hundred characters, so the weighted sum stays small; a longer run
    // is cut rather than overflowed.
    int result = 0;
    int weight = 1;
    // Walks from the last digit to the first, so "12" gives 2 * 1 + 1 * 2 = 4. A thousand nines
    // sum to 4504500, well inside an int.
    for (size_t i = end; i > start && weight <= 1000; --i, ++weight) {
        result += (path[i - 1] - '0') * weight;
    }
    return result;
}

LevelFolderFacts DescribeLevelFolder(std::string_view levelFolder) {
    LevelFolderFacts facts;
    facts.grotto = levelFolder.find("Grotto") != std::string_view::npos;
    facts.isDefault = levelFolder.find("default") != std::string_view::npos ||
                      levelFolder.find("Default") != std::string_view::npos;
    facts.levelNumber = LevelNumberFromPath(levelFolder);
    return facts;
}

bool IsLevelFolderPath(std::string_view path) {
    constexpr std::string_view kPrefix = "Levels\\";
    // Equal length is refused too: the bare prefix names no folder.
    if (path.size() <= kPrefix.size() || path.substr(0, kPrefix.size()) != kPrefix) {
        return false;
    }
    const std::string_view folder = path.substr(kPrefix.size());
    if (folder == "." || folder == ".." || folder.find_first_of("\\/:") != std::string_view::npos) {
        return false;
    }
    for (char c : folder) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

bool IsSafeLevelFilePath(std::string_view path, size_t maxLength) {
    if (path.empty() || path.size() > maxLength) {
        return false;
    }
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos) {
        return false;
    }
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    size_t begin = 0;
    // The bound includes path.size() so that the last component is always tested. "a/.." is
    // refused at begin 2, while "a..b" passes because whole components are compared.
    while (begin <= path.size()) {
        size_t end = path.find_first_of("/\\", begin);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(begin, end - begin) == "..") {
            return false;
        }
        begin = end + 1;
    }
    return true;
}
