#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A level as its readable source describes it, turned into the game's records and bitmaps.
namespace levelgen {

// A source problem: the file and line it is on, and what is wrong.
struct SourceError {
    std::string file;
    int line = 0;
    std::string what;
    std::string Text() const { return file + ":" + std::to_string(line) + ": " + what; }
};

// One record as the data file will hold it, with what the checks need to know.
struct Record {
    int tag = 0;
    int line = 0;      // source line it came from
    std::string text;  // the record's lines, each ending "\n", tag first
    float x = 0.0f, y = 0.0f;
    bool placed = false;  // has a position
    // A gate's "guards=": where the goal zone, chest or friend it shuts in stands.
    bool guards = false;
    float guardX = 0.0f, guardY = 0.0f;
};

struct LevelSource {
    std::string file;
    std::string folder;  // the game's name for the level, "Levels\Name"
    int width = 0, height = 0;
    std::vector<uint32_t> terrain;                  // ARGB per cell, row 0 the picture's top (world south)
    std::vector<uint32_t> colours;                  // RGB per cell
    std::vector<uint8_t> heat;                      // blue channel per cell
    std::vector<Record> records;                    // in file order, intro first
    std::map<int, std::vector<int>> questsOffered;  // conversation id -> quest numbers
};

// Groups of doodads every level may place, read before the level's own source.
struct GroupsFile {
    std::string file;
    std::string text;
};

// Reads a level source. False with error set on the first problem.
bool ReadLevelSource(const std::string& file, const std::string& text, LevelSource& out, SourceError& error,
                     const GroupsFile* shared = nullptr);

// The data file's text (LF line ends; the caller makes them CR LF).
std::string DataMapText(const LevelSource& level);

// A 24-bit bottom-up BMP of one pixel per cell, rows as the level holds them.
std::string BitmapBytes(int width, int height, const std::vector<uint32_t>& rgb);

}  // namespace levelgen
