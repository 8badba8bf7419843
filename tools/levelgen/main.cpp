// Level builder: turns each readable level source under the sources folder, with the groups of
// scenery in its groups.txt, into its folder of the game's Levels/ (data.map and the three
// bitmaps), then reads each file back with the
// game's own readers. Any problem stops the build with the source file and line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "ReadBack.h"
#include "platform/api/Files.h"

namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Returns 0 or 1 so that main can add the results up. The files are written only after ReadBack
// has accepted the same bytes in memory, so a rejected level leaves its existing output untouched.
int Build(const fs::path& source, const fs::path& gameDir, const levelgen::GroupsFile& groups) {
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    levelgen::LevelSource level;
    levelgen::SourceError error;
    if (!in || !levelgen::ReadLevelSource(source.string(), text.str(), level, error, &groups)) {
        std::fprintf(stderr, "%s\n",
                     in ? error.Text().c_str() : (source.string() + ": cannot be read").c_str());
        return 1;
    }
    // Drops the 7 characters of "Levels\", so "Levels\Cove" gives "Cove".
    std::string name = level.folder.substr(7);
    // The name picks the output folder, so tying it to the source's own folder keeps two sources
    // from writing over each other.
    if (name != source.parent_path().filename().string()) {
        std::fprintf(stderr, "%s:1: the folder line names %s but the source sits in %s\n",
                     source.string().c_str(), name.c_str(), source.parent_path().filename().string().c_str());
        return 1;
    }
    std::string dataMap = plat::ToCrLf(levelgen::DataMapText(level));
    // BitmapBytes takes 32-bit cells. Widening puts each heat value in the low byte, which is
    // blue: 200 becomes 0x0000C8.
    std::vector<uint32_t> heatRgb(level.heat.begin(), level.heat.end());
    std::string terrain = levelgen::BitmapBytes(level.width, level.height, level.terrain);
    std::string colours = levelgen::BitmapBytes(level.width, level.height, level.colours);
    std::string heat = levelgen::BitmapBytes(level.width, level.height, heatRgb);
    std::string why;
    if (!levelgen::ReadBack(level, dataMap, terrain, colours, heat, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    fs::path folder = gameDir / "Levels" / name;
    std::error_code ec;
    // The error code is not tested here; if the folder could not be made, the first WriteFile
    // fails and reports it.
    fs::create_directories(folder, ec);
    if (!WriteFile(folder / "data.map", dataMap) || !WriteFile(folder / "terrain.bmp", terrain) ||
        !WriteFile(folder / "colormap.bmp", colours) || !WriteFile(folder / "heatmap.bmp", heat)) {
        std::fprintf(stderr, "%s: cannot write the level into %s\n", source.string().c_str(),
                     folder.string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <level sources folder> <game folder>\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> sources;
    std::error_code ec;
    // With ec passed, a missing folder gives an empty loop instead of an exception, and the test
    // below reports it.
    for (const auto& entry : fs::directory_iterator(argv[1], ec)) {
        fs::path file = entry.path() / "level.txt";
        if (entry.is_directory() && fs::exists(file)) {
            sources.push_back(file);
        }
    }
    if (ec || sources.empty()) {
        std::fprintf(stderr, "%s: no level sources\n", argv[1]);
        return 1;
    }
    // Directory order is unspecified; sorting makes levels build and report in the same order on
    // each run.
    std::sort(sources.begin(), sources.end());
    // The groups of scenery every level may place.
    levelgen::GroupsFile groups;
    groups.file = (fs::path(argv[1]) / "groups.txt").string();
    std::ifstream in(groups.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", groups.file.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    groups.text = text.str();
    int failed = 0;
    for (const fs::path& source : sources) {
        // A failed level does not stop the later ones, so one run reports on them all.
        failed += Build(source, argv[2], groups);
    }
    return failed ? 1 : 0;
}
