/*
 * Turns the text of a level source into terrain, colour and heat grids plus a list of text
 * records, and writes records and pixel grids out as a data map and a 24-bit bitmap.
 * ReadLevelSource loads shared groups first, then makes one pass over the level text, then checks
 * quests. The map must come before objects and conversations, because positions are named by marks
 * on it. Checks that depend on later lines, such as tints, talk ids, guards and quests, wait until
 * the whole text is read. The first failure stops everything and leaves its file, line and message
 * in the SourceError.
 */
#include "LevelSource.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace levelgen {
namespace {

// World units along one side of a map cell. Positions in the source are counted in cells and
// multiplied by this, and CellAt divides by it to get back to a cell.
constexpr float kCell = 128.0f;
// The codes ReadMap stores in out.terrain, one for each kind of map mark. They must stay distinct,
// since Walkable compares the whole 32-bit value.
constexpr uint32_t kBoulders = 0xFF000000u, kIceFormation = 0xFF00FFFFu, kIceBlock = 0xFFFFFF00u,
                   kWater = 0xFFFFFFFFu, kStartBackscreen = 0xFF0000FFu, kStart = 0xFFFF0000u,
                   kNothing = 0xFFC0C0C0u;
// The longest map side in cells, which keeps coordinates below 128 x 128 = 16384 units. The
// message in ReadMap spells out the same limit, so change both together.
constexpr int kMaxSide = 128;

// Decides where a creature may have its home: open water or a start cell. Letter and digit anchors
// pass too, because ReadMap stores water under them; rock, ice and "-" cells do not.
bool Walkable(uint32_t code) {
    return code == kWater || code == kStartBackscreen || code == kStart;
}

// Writes a number in its shortest form with at most six significant digits: 704.0 becomes "704"
// and 0.70 becomes "0.7". A coordinate of 10000 or more therefore keeps a single decimal.
std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Cuts spaces, tabs and carriage returns from both ends and leaves those inside alone. Blank text
// needs its own return, because substr with npos as its start would throw.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return "";
    }
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits "word key=value key="two words"" into words; false on an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
    // The caller's vector is emptied first, so words of an earlier line cannot leak in. On false
    // it still holds the words finished before the unclosed quote.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        // A quote may open in the middle of a word and is dropped from the result, so message="two
        // words" becomes the one word message=two words. There is no escape for a quote inside
        // quotes, and a bare "" gives an empty word.
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else {
                word += line[i];
            }
            ++i;
        }
        if (quoted) {
            return false;
        }
        words.push_back(word);
    }
    return true;
}

// Accepts a decimal number only if it uses up the whole string and lies from low to high, both
// included: "12x" stops at the x and is refused. out is written on success alone, so a caller's
// default survives a failure.
bool ParseInt(const std::string& s, long long low, long long high, long long& out) {
    if (s.empty()) {
        return false;
    }
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // left here would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

// Like ParseInt, but for decimals of magnitude up to one million. strtod also reads words such as
// "inf" and "nan", which is why the finite test is needed.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1.0e6) {
        return false;
    }
    out = v;
    return true;
}

// Reads exactly six characters as hexadecimal, so "00CFFF" gives 0x00CFFF with red in the high
// byte of the three and blue in the low one. Shorter forms such as "FFF" are refused by the length
// test.
bool ParseColour(const std::string& s, uint32_t& out) {
    if (s.size() != 6) {
        return false;
    }
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (*end != '\0') {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// Field kinds of an object line: i integer, u unsigned, n number, t text, f texture file,
// y yes/no.
struct Field {
    // The name before "=" on an object line. BuildRecord looks values up by this same text, so
    // renaming a key here means renaming it there too.
    const char* key;
    char type;
    // An empty string on a field that isn't text means "work it out later": BuildRecord leaves the
    // value empty and skips the check, as for a crystal's rate.
    const char* fallback;  // null: the line must give it
};

// Describes one object word: the tag of its record, the flags that steer parsing, and its
// key=value fields. ReadObjects picks the Kind and BuildRecord works through it.
struct Kind {
    const char* word;
    int tag;
    // The word after the object's name must be a position. Without this flag, as for growth and
    // meal, the keys start right after the name.
    bool placed;
    // The record ends with optional name and quest lines and a closing "x", and the source line
    // may give name=. Only a goal gets past the check on quest=.
    bool block;
    bool creature;  // has a home that must be walkable
    std::vector<Field> fields;
};

// The table of object words. Adding a kind takes an entry here and a branch for its tag in
// BuildRecord, which otherwise would write no record line for it.
const std::vector<Kind>& Kinds() {
    // Built on the first call and kept for the whole run, so the pointers and references to its
    // entries held by ReadObjects and DoodadKind stay valid.
    static const std::vector<Kind> kinds = {
        {"crystal", 1, true, false, false, {{"kind", 't', nullptr}, {"scale", 'n', "1"}, {"rate", 'n', ""}}},
        {"penguin",
         5,
         true,
         true,
         true,
         {{"range", 'n', "500"}, {"scale", 'n', "0.7"}, {"defeated", 'y', "no"}}},
        {"fish", 6, true, false, true, {{"range", 'n', "250"}, {"respawn", 'n', "30"}}},
        {"goal",
         7,
         true,
         true,
         false,
         {{"entry", 'u', "0"}, {"radius", 'n', "64"}, {"message", 't', ""}, {"target", 't', nullptr}}},
        {"growth",
         8,
         false,
         false,
         false,
         {{"threshold", 'n', "3"}, {"message", 't', ""}, {"target", 't', nullptr}}},
        {"meal",
         9,
         false,
         false,
         false,
         {{"threshold", 'n', "88"}, {"message", 't', ""}, {"target", 't', nullptr}}},
        {"key",
         11,
         true,
         false,
         false,
         {{"kind", 'u', "1"}, {"expires", 'y', "no"}, {"texture", 'f', "Textures/pearl.png"}}},
        {"gate",
         12,
         true,
         false,
         false,
         {{"scale", 'n', "1"},
          {"angle", 'n', "0"},
          {"open-key", 'u', "1"},
          {"close-key", 'u', "0"},
          {"red", 'i', "255"},
          {"green", 'i', "255"},
          {"blue", 'i', "255"},
          {"alpha", 'i', "255"},
          {"open", 'y', "no"}}},
        {"doodad",
         15,
         true,
         false,
         false,
         {{"scale", 'n', "0.5"},
          {"angle", 'n', "0"},
          {"mirror", 'y', "no"},
          {"depth", 'i', "8"},
          {"solid", 'y', "yes"},
          {"fade", 'y', "no"},
          {"frame", 'i', "0"},
          {"texture", 'f', nullptr}}},
        {"vent", 16, true, false, false, {}},
        {"anemone",
         17,
         true,
         false,
         true,
         {{"depth", 'n', "22"},
          {"range", 'n', "900"},
          {"interval", 'n', "1.7"},
          {"cold", 'n', "0"},
          {"heat", 'n', "0"},
          {"texture", 'f', "Textures/creatures/spore.png"},
          {"defeated", 'y', "no"}}},
        {"spawn",
         18,
         true,
         false,
         false,
         {{"depth", 'n', "8"}, {"entry", 'i', "0"}, {"texture", 'f', "Textures/sandyhole.tga"}}},
        {"turtle",
         19,
         true,
         true,
         true,
         {{"range", 'n', "500"}, {"scale", 'n', "1"}, {"defeated", 'y', "no"}}},
        {"manta",
         20,
         true,
         true,
         true,
         {{"range", 'n', "500"}, {"scale", 'n', "0.9"}, {"defeated", 'y', "no"}}},
        {"friend",
         21,
         true,
         true,
         true,
         {{"range", 'n', "500"}, {"scale", 'n', "0.8"}, {"talk", 'i', nullptr}}},
        {"lobster",
         22,
         true,
         true,
         true,
         {{"range", 'n', "500"}, {"scale", 'n', "0.5"}, {"defeated", 'y', "no"}}},
        {"bear",
         29,
         true,
         true,
         true,
         {{"range", 'n', "400"}, {"scale", 'n', "0.9"}, {"defeated", 'y', "no"}}},
        {"jelly",
         30,
         true,
         true,
         true,
         {{"range", 'n', "400"}, {"scale", 'n', "0.9"}, {"defeated", 'y', "no"}}},
        {"chest",
         31,
         true,
         false,
         false,
         {{"expires", 'y', "no"}, {"frame", 'i', "0"}, {"loot", 'n', "0.5"}, {"item", 't', "random"}}},
    };
    return kinds;
}

// The item words of a fixed chest item, in record order.
const char* const kItemWords[] = {"bonus3",  "bonus14", "bonus17", "bonus13", "bonus19", "bonus11", "bonus10",
                                  "bonus12", "bonus16", "bonus15", "bonus5",  "bonus8",  "bonus6",  "bonus18",
                                  "bonus7",  "bonus9",  "quality", "value",   "bonus1",  "bonus2",  "bonus4"};

// The raw rows of a map, colours or heatmap section, kept untrimmed because a character's place in
// the row is its column.
struct Grid {
    // Zero also means that the section has not been seen. A section that is present has at least 2
    // here, since its keyword takes a line above the rows.
    int line = 0;  // line of the first row
    std::vector<std::string> rows;
};

// Holds all state of one parse. It keeps references to the caller's LevelSource and SourceError,
// so both must outlive it, and one Parser serves one level.
class Parser {
  public:
    // Sets the file name once, so Fail has only the line and the message to add. RunGroups swaps
    // the name while it reads the shared file.
    Parser(const std::string& file, LevelSource& out, SourceError& error) : out(out), error(error) {
        error.file = file;
        out.file = file;
    }

    // Returns false so that a check can record its message and leave in a single statement.
    // Callers stop at once and pass the false upwards, so the first message is the one that
    // remains.
    bool Fail(int line, const std::string& what) {
        error.line = line;
        error.what = what;
        return false;
    }

    // Reads the level from top to bottom, one section or setting at a time. The index i is that of
    // the next unread line, counted from 0, while number is the current keyword's line, counted
    // from 1 for messages.
    bool Run(const std::string& text) {
        std::vector<std::string> lines = Lines(text);
        size_t i = 0;
        int number = 0;
        std::string line;
        while (NextLine(lines, i, number, line)) {
            std::string word = line.substr(0, line.find(' '));
            std::string rest = line.size() > word.size() ? Trim(line.substr(word.size())) : "";
            if (word == "map" || word == "colours" || word == "heatmap") {
                if (!rest.empty()) {
                    return Fail(number, "nothing may follow \"" + word + "\"");
                }
                Grid grid;
                grid.line = static_cast<int>(i) + 1;
                // Rows are taken as they stand: "#" here is a boulder and not a comment, and
                // spaces count as cells. A row that reads "end" closes the section whatever its
                // width.
                while (i < lines.size() && Trim(lines[i]) != "end") {
                    grid.rows.push_back(lines[i]);
                    ++i;
                }
                if (i >= lines.size()) {
                    return Fail(number, "\"" + word + "\" has no \"end\"");
                }
                ++i;
                Grid& slot = word == "map" ? map : word == "colours" ? colourGrid : heatGrid;
                // The line is tested as well as the rows, so that an empty first section still
                // counts as given.
                if (!slot.rows.empty() || slot.line) {
                    return Fail(number, "a second \"" + word + "\" section");
                }
                slot = grid;
                // The map is worked out at once because objects need its anchors and terrain. The
                // other two grids wait for Finish, so their tint and heat lines may come before or
                // after them.
                if (word == "map" && !ReadMap()) {
                    return false;
                }
            } else if (word == "group") {
                if (!ReadGroup(number, rest, lines, i)) {
                    return false;
                }
            } else if (word == "objects" || word == "conversation") {
                int32_t id = 0;
                if (word == "conversation") {
                    long long v = 0;
                    // The limit is the largest int32_t, so the cast below loses nothing.
                    if (!ParseInt(rest, 0, 2147483647, v)) {
                        return Fail(number, "a conversation needs a whole-number id");
                    }
                    id = static_cast<int32_t>(v);
                    if (!conversationIds.insert(id).second) {
                        return Fail(number, "conversation " + rest + " is given twice");
                    }
                } else if (!rest.empty()) {
                    return Fail(number, "nothing may follow \"objects\"");
                }
                // ReadPosition needs the anchors and the map's size, both of which come from
                // ReadMap.
                if (map.rows.empty()) {
                    return Fail(number, "the map must come before objects and conversations");
                }
                // Each line keeps its own number, so an error names the exact line and not the
                // section. Blank and comment lines go in too and are skipped by the readers.
                std::vector<std::pair<int, std::string>> body;
                while (i < lines.size() && Trim(lines[i]) != "end") {
                    body.emplace_back(static_cast<int>(i) + 1, Trim(lines[i]));
                    ++i;
                }
                if (i >= lines.size()) {
                    return Fail(number, "\"" + word + "\" has no \"end\"");
                }
                ++i;
                bool ok = word == "objects" ? ReadObjects(body) : ReadConversation(number, id, body);
                if (!ok) {
                    return false;
                }
            } else if (!ReadSetting(number, word, rest)) {
                return false;
            }
        }
        // What Finish finds missing has no line of its own, so it is reported at the last line of
        // the file.
        return Finish(static_cast<int>(lines.size()));
    }

  private:
    // Handles the one-line settings, which may stand anywhere between sections. Anything not known
    // here is an error, so a misspelt keyword is not silently dropped.
    bool ReadSetting(int number, const std::string& word, const std::string& rest) {
        if (word == "folder") {
            if (!out.folder.empty()) {
                return Fail(number, "a second folder");
            }
            // "Levels\" is seven characters long, so a length of 8 makes sure that at least one
            // character of a name follows.
            if (rest.rfind("Levels\\", 0) != 0 || rest.size() < 8 || rest.find('/') != std::string::npos) {
                return Fail(number, "the folder must read Levels\\<Name>");
            }
            out.folder = rest;
        } else if (word == "intro") {
            // A flag is used instead of testing the text, because an intro with no text is allowed
            // and still writes its record.
            if (hasIntro) {
                return Fail(number, "a second intro");
            }
            hasIntro = true;
            intro = rest;
            introLine = number;
        } else if (word == "sea") {
            if (!ParseColour(rest, sea)) {
                return Fail(number, "sea needs a colour RRGGBB");
            }
        } else if (word == "tint" || word == "heat") {
            std::vector<std::string> w;
            SplitWords(rest, w);
            // "." cannot be a mark because in the colours and heatmap grids it means the cell
            // keeps its default.
            if (w.size() != 2 || w[0].size() != 1 || w[0][0] == '.') {
                return Fail(number, word + " needs a mark (not '.') and a value");
            }
            char mark = w[0][0];
            if (word == "tint") {
                uint32_t c = 0;
                // emplace refuses a mark that is already there, so this one test catches both a
                // bad colour and a repeated mark. Tint and heat marks live in separate maps, so
                // the same letter may serve in both.
                if (!ParseColour(w[1], c) || !tints.emplace(mark, c).second) {
                    return Fail(number, "tint needs a new mark and a colour RRGGBB");
                }
            } else {
                long long v = 0;
                if (!ParseInt(w[1], 0, 255, v) || !heats.emplace(mark, static_cast<uint8_t>(v)).second) {
                    return Fail(number, "heat needs a new mark and a value 0..255");
                }
            }
        } else {
            return Fail(number, "unknown line \"" + word + "\"");
        }
        return true;
    }

    // Rows of the map read top to bottom as the screen shows them: the first row is the north
    // edge, which is the bottom row of the picture.
    bool ReadMap() {
        int h = static_cast<int>(map.rows.size());
        // The first row sets the width that the rest must match. The test on h keeps an empty
        // section from reading a row that isn't there; it then fails the size check below.
        int w = h ? static_cast<int>(map.rows[0].size()) : 0;
        if (h < 3 || w < 3 || h > kMaxSide || w > kMaxSide) {
            return Fail(map.line, "the map must be 3..128 cells each way");
        }
        out.width = w;
        out.height = h;
        out.terrain.assign(static_cast<size_t>(w) * h, kNothing);
        for (int t = 0; t < h; ++t) {
            const std::string& row = map.rows[t];
            if (static_cast<int>(row.size()) != w) {
                return Fail(map.line + t,
                            "map row is " + std::to_string(row.size()) + " cells, not " + std::to_string(w));
            }
            for (int c = 0; c < w; ++c) {
                char m = row[c];
                uint32_t code = 0;
                switch (m) {
                    case '#':
                        code = kBoulders;
                        break;
                    case '%':
                        code = kIceFormation;
                        break;
                    case '=':
                        code = kIceBlock;
                        break;
                    case '-':
                        code = kNothing;
                        break;
                    case '.':
                        code = kWater;
                        break;
                    case '@':
                        code = kStartBackscreen;
                        break;
                    case '*':
                        code = kStart;
                        break;
                    default:
                        if (!std::isalnum(static_cast<unsigned char>(m))) {
                            return Fail(map.line + t, std::string("unknown map mark '") + m + "'");
                        }
                        // A letter or digit names one cell, so a second use would leave positions
                        // unclear. Upper and lower case are different anchors.
                        if (anchors.count(m)) {
                            return Fail(map.line + t, std::string("anchor '") + m + "' is marked twice");
                        }
                        // Turns a text row into a picture row. In a map 10 rows high the first
                        // text row, t = 0, becomes row 9, and the last becomes row 0. An anchor is
                        // a label on open water.
                        anchors[m] = {c, h - 1 - t};
                        code = kWater;
                }
                // "@" and "*" share one flag, so a map has exactly one start of either sort. The
                // start is an anchor too, so an object can be placed at "@" or "*(2,0)".
                if (code == kStart || code == kStartBackscreen) {
                    if (hasStart) {
                        return Fail(map.line + t, "a second start cell");
                    }
                    hasStart = true;
                    anchors[m] = {c, h - 1 - t};
                }
                // Terrain is stored row by row from picture row 0. CellAt, ReadGrid and Finish
                // rely on this same layout.
                out.terrain[static_cast<size_t>(h - 1 - t) * w + c] = code;
            }
        }
        if (!hasStart) {
            return Fail(map.line, "the map has no start cell ('@' or '*')");
        }
        return true;
    }

    // Checks a colours or heatmap section against the map's size and copies its marks in terrain
    // order. Cell k of marks is then cell k of out.colours, out.heat and out.terrain.
    bool ReadGrid(const Grid& grid, const char* what, std::vector<int>& marks) {
        if (static_cast<int>(grid.rows.size()) != out.height) {
            return Fail(grid.line,
                        std::string(what) + " must have the map's " + std::to_string(out.height) + " rows");
        }
        marks.assign(static_cast<size_t>(out.width) * out.height, '.');
        for (int t = 0; t < out.height; ++t) {
            if (static_cast<int>(grid.rows[t].size()) != out.width) {
                return Fail(grid.line + t,
                            std::string(what) + " row must be " + std::to_string(out.width) + " cells");
            }
            for (int c = 0; c < out.width; ++c) {
                marks[static_cast<size_t>(out.height - 1 - t) * out.width + c] = grid.rows[t][c];
            }
        }
        return true;
    }

    // Does the work that needs the whole level: fills in the colour and heat grids, checks
    // references between records, and puts the intro in front. Quests are left to CheckQuests.
    bool Finish(int lastLine) {
        if (out.folder.empty()) {
            return Fail(lastLine, "no folder line");
        }
        if (map.rows.empty()) {
            return Fail(lastLine, "no map");
        }
        size_t cells = static_cast<size_t>(out.width) * out.height;
        // These are the defaults for cells marked "." and for a level without the section: the sea
        // colour and heat 0. As this runs last, a sea line counts wherever it stands.
        out.colours.assign(cells, sea);
        out.heat.assign(cells, 0);
        std::vector<int> marks;
        if (colourGrid.line) {
            if (!ReadGrid(colourGrid, "colours", marks)) {
                return false;
            }
            for (size_t k = 0; k < cells; ++k) {
                if (marks[k] == '.') {
                    continue;
                }
                auto it = tints.find(static_cast<char>(marks[k]));
                if (it == tints.end()) {
                    // Turns the cell number back into a text row for the message. With 20 columns
                    // and 10 rows, cell 185 is in picture row 9, so t is 0 and the error points at
                    // the section's first row.
                    int t = out.height - 1 - static_cast<int>(k / out.width);
                    return Fail(colourGrid.line + t,
                                std::string("no tint for mark '") + char(marks[k]) + "'");
                }
                out.colours[k] = it->second;
            }
        }
        if (heatGrid.line) {
            if (!ReadGrid(heatGrid, "heatmap", marks)) {
                return false;
            }
            for (size_t k = 0; k < cells; ++k) {
                if (marks[k] == '.') {
                    continue;
                }
                auto it = heats.find(static_cast<char>(marks[k]));
                if (it == heats.end()) {
                    int t = out.height - 1 - static_cast<int>(k / out.width);
                    return Fail(heatGrid.line + t, std::string("no heat for mark '") + char(marks[k]) + "'");
                }
                out.heat[k] = it->second;
            }
        }
        // Checked here and not at the friend's own line, so a friend may come before the
        // conversation it uses. The stored line still points at the friend.
        for (const auto& [id, line] : talkUses) {
            if (!conversationIds.count(id)) {
                return Fail(line,
                            "friend talks with conversation " + std::to_string(id) + ", which is not given");
            }
        }
        // Runs after all records are in, because a gate may be listed before the thing it guards.
        for (const Record& gate : out.records) {
            if (gate.guards && !GuardsSomething(gate)) {
                return Fail(gate.line, "guards= must name where a goal, chest or friend stands");
            }
        }
        if (hasIntro) {
            Record intro128;
            intro128.tag = 128;
            intro128.line = introLine;
            intro128.text = "128 s" + intro + "\n";
            // DataMapText writes records in list order, so inserting at the front makes the intro
            // the first line of the data map, wherever it stood in the source.
            out.records.insert(out.records.begin(), intro128);
        }
        return true;
    }

    // Whether a goal zone, chest or friend of the level stands where the gate says it guards.
    bool GuardsSomething(const Record& gate) const {
        for (const Record& r : out.records) {
            // The tags are goal, friend and chest. Both points come from ReadPosition as floats,
            // so they are compared within one unit, which is tiny beside a 128-unit cell.
            if ((r.tag == 7 || r.tag == 21 || r.tag == 31) && std::fabs(r.x - gate.guardX) < 1.0f &&
                std::fabs(r.y - gate.guardY) < 1.0f) {
                return true;
            }
        }
        return false;
    }

    // "a" or "a(dx,dy)": an anchor cell's point, moved by cells, dy towards the north. A cell's
    // point is its corner (column x 128, row x 128): the game centres a rock cell's boulder there,
    // starts the hero there and steers creatures' paths through it, so objects line up with them.
    bool ReadPosition(int number, const std::string& word, float& x, float& y) {
        // An empty word is looked up as a zero character. That is no letter, digit or start mark,
        // so it fails like an unknown anchor.
        auto it = anchors.find(word.empty() ? '\0' : word[0]);
        if (it == anchors.end()) {
            return Fail(number, "\"" + word + "\" is not an anchor of the map");
        }
        double dx = 0.0, dy = 0.0;
        if (word.size() > 1) {
            size_t comma = word.find(',');
            // The order matters: the brackets and comma are tested before they are used to cut out
            // the numbers. For "a(1,-2)" the comma is at 3 and the length is 7, so the pieces are
            // "1" and two characters from 4, "-2".
            if (word[1] != '(' || word.back() != ')' || comma == std::string::npos ||
                !ParseNumber(word.substr(2, comma - 2), dx) ||
                !ParseNumber(word.substr(comma + 1, word.size() - comma - 2), dy)) {
                return Fail(number, "a position reads a or a(dx,dy), not \"" + word + "\"");
            }
        }
        // In a map 10 rows high, an anchor in column 3 of the third text row is in picture row 7.
        // With (1,0.5) it gives x = (3 + 1) x 128 = 512 and y = (7 + 0.5) x 128 = 960.
        x = static_cast<float>((it->second.first + dx) * kCell);
        y = static_cast<float>((it->second.second + dy) * kCell);
        // The upper edges are excluded, which keeps the cell that CellAt works out from such a
        // point inside the terrain.
        if (x < 0 || y < 0 || x >= out.width * kCell || y >= out.height * kCell) {
            return Fail(number, "position \"" + word + "\" is off the map");
        }
        return true;
    }

    // The terrain code under a point. The point must already have passed ReadPosition's bounds
    // check, as there is none here; casting to int rounds down because neither coordinate is
    // negative.
    uint32_t CellAt(float x, float y) const {
        int c = static_cast<int>(x / kCell), r = static_cast<int>(y / kCell);
        return out.terrain[static_cast<size_t>(r) * out.width + c];
    }

    // Checks one value against its field's type and returns the spelling the record will hold.
    // Numbers are rewritten, so "007" comes out as "7"; yes and no become 1 and 0; text and file
    // names stay as given.
    bool CheckValue(int number, const Field& f, const std::string& v, std::string& written) {
        long long i = 0;
        double n = 0;
        switch (f.type) {
            case 'i':
                if (!ParseInt(v, -2147483647LL, 2147483647LL, i)) {
                    return Fail(number, std::string(f.key) + " must be a whole number, not \"" + v + "\"");
                }
                written = std::to_string(i);
                return true;
            case 'u':
                if (!ParseInt(v, 0, 4294967295LL, i)) {
                    return Fail(number,
                                std::string(f.key) + " must be a whole number 0 or more, not \"" + v + "\"");
                }
                written = std::to_string(i);
                return true;
            case 'n':
                if (!ParseNumber(v, n)) {
                    return Fail(number, std::string(f.key) + " must be a number, not \"" + v + "\"");
                }
                written = Number(n);
                return true;
            case 'y':
                if (v != "yes" && v != "no") {
                    return Fail(number, std::string(f.key) + " must be yes or no, not \"" + v + "\"");
                }
                written = v == "yes" ? "1" : "0";
                return true;
            case 'f':
                // The name must start with Textures/ and use forward slashes, and ".." is refused
                // so that it cannot climb out of that folder.
                if (v.rfind("Textures/", 0) != 0 || v.find('\\') != std::string::npos ||
                    v.find("..") != std::string::npos) {
                    return Fail(number, std::string(f.key) + " must name a file under Textures/ with '/'");
                }
                written = v;
                return true;
            default:
                if (v.find('\n') != std::string::npos) {
                    return Fail(number, std::string(f.key) + " must fit on one line");
                }
                written = v;
                return true;
        }
    }

  public:
    // The shared file of groups: only group sections and comments.
    bool RunGroups(const std::string& file, const std::string& text) {
        // Errors must name the groups file while it is being read. The level's name comes back
        // only on success, so after a failure the error still points at the groups file.
        std::string levelFile = error.file;
        error.file = file;
        std::vector<std::string> lines = Lines(text);
        size_t i = 0;
        int number = 0;
        std::string line;
        while (NextLine(lines, i, number, line)) {
            std::string word = line.substr(0, line.find(' '));
            if (word != "group") {
                return Fail(number, "a groups file holds only groups, not \"" + word + "\"");
            }
            if (!ReadGroup(number, Trim(line.substr(word.size())), lines, i)) {
                return false;
            }
        }
        error.file = levelFile;
        return true;
    }

  private:
    // The next line that is neither blank nor a comment, trimmed, with its number; false at the end.
    static bool NextLine(const std::vector<std::string>& lines, size_t& i, int& number, std::string& line) {
        while (i < lines.size()) {
            number = static_cast<int>(i) + 1;
            line = Trim(lines[i]);
            ++i;
            // Skipping "#" lines here works because map rows do not pass through this method; Run
            // takes those straight from the lines.
            if (!line.empty() && line[0] != '#') {
                return true;
            }
        }
        return false;
    }

    // Splits the text at line feeds and drops one carriage return at the end of a line. Left in,
    // it would make a map row one cell too wide.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string l;
        while (std::getline(in, l)) {
            if (!l.empty() && l.back() == '\r') {
                l.pop_back();
            }
            lines.push_back(l);
        }
        return lines;
    }

    // "group <name>", then doodad lines placed by "(dx,dy)" in cells from the group's centre,
    // then "end". Each piece is checked as it is read, so a typo names the group's own line.
    bool ReadGroup(int number, const std::string& name, const std::vector<std::string>& lines, size_t& i) {
        // The name must be a single plain word, since a place line looks it up as its second word.
        if (name.empty() || name.find(' ') != std::string::npos) {
            return Fail(number, "group reads: group <name>");
        }
        // Groups from the shared file and from the level go into one table, so a level cannot
        // redefine a shared group.
        if (groups.count(name)) {
            return Fail(number, "group \"" + name + "\" is given twice");
        }
        std::vector<GroupPiece>& pieces = groups[name];
        while (i < lines.size() && Trim(lines[i]) != "end") {
            int at = static_cast<int>(i) + 1;
            std::string line = Trim(lines[i]);
            ++i;
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::vector<std::string> words;
            // The line is trimmed and not empty, so splitting it gives at least one word and
            // words[0] below exists.
            if (!SplitWords(line, words)) {
                return Fail(at, "a quote is not closed");
            }
            GroupPiece piece;
            piece.line = at;
            const std::string& o = words.size() > 1 ? words[1] : std::string();
            size_t comma = o.find(',');
            // The shortest offset, "(0,0)", has five characters. The comma is tested before its
            // place is used to cut out the two numbers.
            if (words[0] != "doodad" || o.size() < 5 || o[0] != '(' || o.back() != ')' ||
                comma == std::string::npos || !ParseNumber(o.substr(1, comma - 1), piece.dx) ||
                !ParseNumber(o.substr(comma + 1, o.size() - comma - 2), piece.dy)) {
                return Fail(at, "a group piece reads: doodad (dx,dy) key=value ...");
            }
            for (size_t k = 2; k < words.size(); ++k) {
                size_t eq = words[k].find('=');
                if (eq == std::string::npos || eq == 0) {
                    return Fail(at, "\"" + words[k] + "\" is not key=value");
                }
                if (!piece.given.emplace(words[k].substr(0, eq), words[k].substr(eq + 1)).second) {
                    return Fail(at, words[k].substr(0, eq) + " is given twice");
                }
            }
            Record check;
            // A trial run whose record is thrown away. It finds missing or bad keys now, even if
            // the group is never placed, and changes no parser state, since a doodad has no talk,
            // quest or home. The keys are passed by value, so the piece keeps its own for Place.
            if (!BuildRecord(at, DoodadKind(), piece.given, check)) {
                return false;
            }
            pieces.push_back(piece);
        }
        if (i >= lines.size()) {
            return Fail(number, "\"group\" has no \"end\"");
        }
        ++i;
        if (pieces.empty()) {
            return Fail(number, "group \"" + name + "\" has no pieces");
        }
        return true;
    }

    // Finds the doodad entry by its tag, so the table may be reordered. The last line just gives
    // the compiler a return value, as the table does hold tag 15.
    static const Kind& DoodadKind() {
        for (const Kind& k : Kinds()) {
            if (k.tag == 15) {
                return k;
            }
        }
        return Kinds().front();
    }

    // "place <group> <position> [turn=degrees] [size=factor]": the group's doodads around the
    // position, turned and sized together.
    bool Place(int number, const std::vector<std::string>& words) {
        if (words.size() < 3) {
            return Fail(number, "place reads: place <group> <position> [turn=] [size=]");
        }
        // The group must already have been read, either from the shared file or from a section
        // higher up in the level.
        auto group = groups.find(words[1]);
        if (group == groups.end()) {
            return Fail(number, "no group \"" + words[1] + "\"");
        }
        float cx = 0, cy = 0;
        if (!ReadPosition(number, words[2], cx, cy)) {
            return false;
        }
        double turn = 0, size = 1;
        for (size_t k = 3; k < words.size(); ++k) {
            const std::string& w = words[k];
            // Each option is matched by its prefix and the rest is read as a number. A size of 0
            // or below is refused, since it would collapse or flip the group.
            bool ok = w.rfind("turn=", 0) == 0   ? ParseNumber(w.substr(5), turn)
                      : w.rfind("size=", 0) == 0 ? ParseNumber(w.substr(5), size) && size > 0
                                                 : false;
            if (!ok) {
                return Fail(number,
                            "place takes turn=<degrees> and size=<factor above 0>, not \"" + w + "\"");
            }
        }
        const double a = turn * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        for (const GroupPiece& piece : group->second) {
            // A copy is changed, so the stored piece stays as written and the group can be placed
            // again with another turn or size.
            std::map<std::string, std::string> given = piece.given;
            // These must match the doodad fallbacks in Kinds. A piece without scale= would
            // otherwise change size when placed with size=1.
            double angle = 0, scale = 0.5;
            if (given.count("angle")) {
                // The result isn't tested because ReadGroup already put the piece through
                // BuildRecord, which refuses a bad number.
                ParseNumber(given["angle"], angle);
            }
            if (given.count("scale")) {
                ParseNumber(given["scale"], scale);
            }
            // Adding 360 before taking the remainder keeps small negative sums positive: 350 with
            // turn=30 becomes 20, and -90 with no turn becomes 270.
            given["angle"] = Number(std::fmod(angle + turn + 360.0, 360.0));
            given["scale"] = Number(scale * size);
            Record record;
            record.tag = 15;
            record.line = number;
            record.placed = true;
            // The offset is rotated about the group's centre, then scaled, then turned into units.
            // A piece at (1,0) with turn=90 and size=2 lands 2 x 128 = 256 units north of the
            // centre.
            record.x = static_cast<float>(cx + (piece.dx * c - piece.dy * s) * size * kCell);
            record.y = static_cast<float>(cy + (piece.dx * s + piece.dy * c) * size * kCell);
            // ReadPosition checked just the centre, so each turned and scaled piece needs its own
            // test. One piece over the edge fails the level instead of being left out.
            if (record.x < 0 || record.y < 0 || record.x >= out.width * kCell ||
                record.y >= out.height * kCell) {
                return Fail(number, "a piece of group \"" + words[1] + "\" (line " +
                                        std::to_string(piece.line) + ") falls off the map");
            }
            if (!BuildRecord(number, DoodadKind(), given, record)) {
                return false;
            }
            out.records.push_back(record);
        }
        return true;
    }

    bool ReadObjects(const std::vector<std::pair<int, std::string>>& body) {
        for (const auto& [number, line] : body) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::vector<std::string> words;
            if (!SplitWords(line, words)) {
                return Fail(number, "a quote is not closed");
            }
            // place is handled before the table lookup because it is no Kind: one such line adds a
            // record for each piece of the group.
            if (words[0] == "place") {
                if (!Place(number, words)) {
                    return false;
                }
                continue;
            }
            const Kind* kind = nullptr;
            for (const Kind& k : Kinds()) {
                if (words[0] == k.word) {
                    kind = &k;
                }
            }
            if (!kind) {
                return Fail(number, "unknown object \"" + words[0] + "\"");
            }
            Record record;
            record.tag = kind->tag;
            record.line = number;
            size_t next = 1;
            if (kind->placed) {
                // ReadPosition has already recorded its own message, so just a missing word needs
                // a Fail here. The position is set before BuildRecord, which reads it.
                if (words.size() < 2 || !ReadPosition(number, words[1], record.x, record.y)) {
                    return words.size() < 2 ? Fail(number, words[0] + " needs a position") : false;
                }
                record.placed = true;
                next = 2;
            }
            std::map<std::string, std::string> given;
            for (size_t k = next; k < words.size(); ++k) {
                // The first "=" splits the word, so a value may hold more of them. Text with
                // spaces must be quoted, or its second word ends up here without an "=".
                size_t eq = words[k].find('=');
                if (eq == std::string::npos || eq == 0) {
                    return Fail(number, "\"" + words[k] + "\" is not key=value");
                }
                if (!given.emplace(words[k].substr(0, eq), words[k].substr(eq + 1)).second) {
                    return Fail(number, words[k].substr(0, eq) + " is given twice");
                }
            }
            if (!BuildRecord(number, *kind, given, record)) {
                return false;
            }
            out.records.push_back(record);
        }
        return true;
    }

    // Moves a key's value out of given and removes the key. BuildRecord depends on the removal:
    // what is left at the end is what nobody asked for. If the key is absent, value keeps its old
    // content, which callers use as the default.
    bool Take(std::map<std::string, std::string>& given, const char* key, std::string& value) {
        auto it = given.find(key);
        if (it == given.end()) {
            return false;
        }
        value = it->second;
        given.erase(it);
        return true;
    }

    // Checks an object's keys and writes its record text. For placed kinds the caller must have
    // set record.x and record.y. It takes the declared fields first, then the extras of certain
    // kinds, then refuses leftovers, and last writes the text in the shape its tag calls for.
    // given is a copy, so the caller's map is untouched.
    bool BuildRecord(int number, const Kind& kind, std::map<std::string, std::string> given, Record& record) {
        std::map<std::string, std::string> values;  // written form
        for (const Field& f : kind.fields) {
            std::string v;
            if (!Take(given, f.key, v)) {
                if (!f.fallback) {
                    return Fail(number, std::string(kind.word) + " needs " + f.key + "=");
                }
                v = f.fallback;
                // An empty fallback on a number would fail CheckValue, so it is passed on empty
                // and filled in by the crystal branch.
                if (v.empty() && f.type != 't') {
                    values[f.key] = "";
                    continue;
                }
            }
            std::string written;
            if (!CheckValue(number, f, v, written)) {
                return false;
            }
            values[f.key] = written;
        }
        std::string guarded;
        // Taken only for a gate; on other kinds guards= stays behind and is refused as unknown.
        // Finish later checks that something stands at that point.
        if (kind.tag == 12 && Take(given, "guards", guarded)) {
            if (!ReadPosition(number, guarded, record.guardX, record.guardY)) {
                return false;
            }
            record.guards = true;
        }
        std::string name, quest;
        // The flag is tested before Take, so a chest's name= is left in place for the fixed item
        // below.
        bool hasName = kind.block && Take(given, "name", name);
        bool hasQuest = kind.block && Take(given, "quest", quest);
        std::vector<std::string> itemWords;
        bool fixedItem = kind.tag == 31 && values["item"] == "fixed";
        std::string itemName, spare = "0";
        if (kind.tag == 31) {
            if (values["item"] != "random" && !fixedItem) {
                return Fail(number, "item must be random or fixed");
            }
            if (fixedItem) {
                if (!Take(given, "name", itemName) || itemName.empty()) {
                    return Fail(number, "a fixed item needs name=");
                }
                // The words are taken in the table's order, whatever their order in the source,
                // because the record has bare values without names. A word that is not given
                // counts as 0.
                for (const char* w : kItemWords) {
                    std::string v = "0", written;
                    Take(given, w, v);
                    if (!CheckValue(number, Field{w, 'n', "0"}, v, written)) {
                        return false;
                    }
                    itemWords.push_back(written);
                }
                std::string v = "0";
                Take(given, "spare", v);
                if (!CheckValue(number, Field{"spare", 'u', "0"}, v, spare)) {
                    return false;
                }
            }
        }
        // Everything known has been taken by now, so a remaining key is misspelt or belongs to
        // another kind. This must stay after the last Take.
        if (!given.empty()) {
            return Fail(number, std::string(kind.word) + " has no \"" + given.begin()->first + "\"");
        }
        if (hasQuest) {
            long long q = 0;
            if (kind.tag != 7 || !ParseInt(quest, 0, 4294967295LL, q)) {
                return Fail(number, "quest= is a whole number and only goal zones complete quests");
            }
            // Written back from the number, so leading zeros do not reach the record.
            quest = std::to_string(q);
            // Noted for CheckQuests. ReadConversation narrows its quest numbers to int in the same
            // way, so the two compare equal.
            questsCompleted.insert(static_cast<int>(q));
        }
        // Creatures are placed kinds in the table, so the position is set and inside the map when
        // CellAt reads it.
        if (kind.creature && !Walkable(CellAt(record.x, record.y))) {
            return Fail(number, std::string(kind.word) + " has its home on a cell creatures cannot swim");
        }

        std::ostringstream o;
        int tag = kind.tag;
        auto pos = [&] { o << ' ' << Number(record.x) << ' ' << Number(record.y); };
        // Ends the current line with a text marked by "s". Nothing else can follow on that line,
        // so branches with more to write start a new one.
        auto text = [&](const std::string& t) { o << " s" << t << "\n"; };
        // Writes the scale, with its sign telling whether the creature is defeated: 0.7 with
        // defeated=yes becomes -0.7. A scale of 0 or below in the source is refused, since the
        // sign already has that meaning.
        auto scaled = [&] {
            double s = std::strtod(values["scale"].c_str(), nullptr);
            if (s <= 0) {
                return false;
            }
            o << ' ' << Number(values["defeated"] == "1" ? -s : s);
            return true;
        };
        if (tag == 1) {
            const std::string& k = values["kind"];
            int kindNumber = k == "red" ? 0 : k == "blue" ? 1 : k == "fire" ? 2 : k == "ice" ? 3 : -1;
            if (kindNumber < 0) {
                return Fail(number, "crystal kind is red, blue, fire or ice");
            }
            std::string rate = values["rate"];
            if (rate.empty()) {
                // A rate that was not given depends on the kind: 82 for red, -82 for blue and 0
                // for fire and ice. An explicit rate wins, even if it is 0.
                rate = kindNumber == 0 ? "82" : kindNumber == 1 ? "-82" : "0";
            }
            // The one word covers tags 1 to 4. A blue crystal at 512, 704 with nothing else given
            // becomes "2 512 704 1 1 -82": tag, position, kind, scale and rate.
            tag = 1 + kindNumber;
            o << tag;
            pos();
            o << ' ' << kindNumber << ' ' << values["scale"] << ' ' << rate << "\n";
        } else if (tag == 5 || tag == 19 || tag == 20 || tag == 22 || tag == 29 || tag == 30) {
            // These creatures share one line shape. A penguin at 512, 704 with its defaults gives
            // "5 512 704 500 0.7", followed by the closing "x" line from the block step.
            o << tag;
            pos();
            o << ' ' << values["range"];
            if (!scaled()) {
                return Fail(number, "scale must be above 0 (defeated=yes marks a defeated creature)");
            }
            o << "\n";
        } else if (tag == 21) {
            o << tag;
            pos();
            o << ' ' << values["range"] << ' ' << values["scale"] << ' ' << values["talk"] << "\n";
            // CheckValue has already limited talk to the range of an int, so stoi cannot throw
            // here. The id is kept with its line for the check in Finish.
            talkUses.emplace_back(std::stoi(values["talk"]), number);
        } else if (tag == 6) {
            o << tag;
            pos();
            o << ' ' << values["range"] << ' ' << values["respawn"] << "\n";
        } else if (tag == 7) {
            o << tag;
            pos();
            o << ' ' << values["entry"] << ' ' << values["radius"];
            text(values["message"]);
            // The target goes on a line of its own, because the message before it runs to the end
            // of its line.
            o << "s" << values["target"] << "\n";
        } else if (tag == 8 || tag == 9) {
            o << tag << ' ' << values["threshold"];
            text(values["message"]);
            o << "s" << values["target"] << "\n";
        } else if (tag == 11) {
            o << tag;
            pos();
            o << ' ' << values["kind"] << ' ' << values["expires"];
            text(values["texture"]);
        } else if (tag == 12) {
            o << tag;
            pos();
            for (const char* k :
                 {"scale", "angle", "open-key", "close-key", "red", "green", "blue", "alpha"}) {
                o << ' ' << values[k];
            }
            // The open state stands on a second line, apart from the eight numbers before it.
            o << "\n" << values["open"] << "\n";
        } else if (tag == 15) {
            o << tag;
            pos();
            for (const char* k : {"scale", "angle", "mirror", "depth", "solid", "fade", "frame"}) {
                o << ' ' << values[k];
            }
            text(values["texture"]);
        } else if (tag == 16) {
            o << tag;
            pos();
            o << "\n";
        } else if (tag == 17) {
            o << tag;
            pos();
            // As with a creature's scale, the sign carries the defeated state, so depth 22 is
            // written as -22 for a defeated anemone and the source must give a value above 0.
            double depth = std::strtod(values["depth"].c_str(), nullptr);
            if (depth <= 0) {
                return Fail(number, "depth must be above 0 (defeated=yes marks a defeated anemone)");
            }
            o << ' ' << Number(values["defeated"] == "1" ? -depth : depth);
            for (const char* k : {"range", "interval", "cold", "heat"}) {
                o << ' ' << values[k];
            }
            text(values["texture"]);
        } else if (tag == 18) {
            o << tag;
            pos();
            o << ' ' << values["depth"] << ' ' << values["entry"];
            text(values["texture"]);
        } else if (tag == 31) {
            o << tag;
            pos();
            o << ' ' << values["expires"] << ' ' << values["frame"] << ' ' << values["loot"];
            // "x" stands for a random item. A fixed one is "a", then the 21 item values in table
            // order, the spare number, and the name at the end, where it may hold spaces.
            if (!fixedItem) {
                o << " x\n";
            } else {
                o << " a";
                for (const std::string& w : itemWords) {
                    o << ' ' << w;
                }
                o << ' ' << spare;
                text(itemName);
            }
        }
        // The closing "x" is written even without a name or quest. A goal with name=Exit and
        // quest=3 ends in the lines "n sExit", "q 3" and "x".
        if (kind.block) {
            if (hasName) {
                o << "n s" << name << "\n";
            }
            if (hasQuest) {
                o << "q " << quest << "\n";
            }
            o << "x\n";
        }
        // Set again because a crystal's tag has changed from the table's 1 to its own number.
        record.tag = tag;
        record.text = o.str();
        return true;
    }

    // Builds one record from a conversation: a header with the id, the nodes with their choices in
    // source order, then the portrait and a closing "x". Lines are collected first and written at
    // the end, because sticky and the portrait may come after the nodes.
    bool ReadConversation(int start, int32_t id, const std::vector<std::pair<int, std::string>>& body) {
        std::ostringstream o;
        o << "130 " << id << "\n";
        bool sticky = false, haveNode = false, havePortrait = false;
        std::string portrait;
        std::set<long long> nodes;
        std::vector<std::pair<long long, int>> gotos;
        std::vector<std::string> lines;
        for (const auto& [number, line] : body) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::string word = line.substr(0, line.find(' '));
            std::string rest = line.size() > word.size() ? Trim(line.substr(word.size())) : "";
            // With text after it, sticky does not match here and is refused as an unknown line.
            if (word == "sticky" && rest.empty()) {
                sticky = true;
            } else if (word == "portrait") {
                if (havePortrait || rest.rfind("Textures/", 0) != 0) {
                    return Fail(number, "one portrait, a file under Textures/");
                }
                havePortrait = true;
                portrait = rest;
            } else if (word == "node") {
                long long n = 0;
                std::string idText = rest.substr(0, rest.find(' '));
                // rest is trimmed, so being no longer than the id means that there is no text.
                if (!ParseInt(idText, 0, 2147483647, n) || rest.size() <= idText.size()) {
                    return Fail(number, "node reads: node <id> <text>");
                }
                if (!nodes.insert(n).second) {
                    return Fail(number, "node " + idText + " is given twice");
                }
                haveNode = true;
                // "%H" is a placeholder for the node's letter, which depends on sticky and is
                // settled in the loop at the end. The "%" also lets action recognise a node's
                // entry.
                lines.push_back("%H " + idText + " s" + Trim(rest.substr(idText.size())) + "\n");
            } else if (word == "action") {
                // The last entry must be the node itself, so an action after one of the node's
                // choices is refused. Testing haveNode first keeps back() from running on an empty
                // list.
                if (!haveNode || lines.back()[0] != '%' || rest.empty()) {
                    return Fail(number, "an action follows its node's line");
                }
                std::string& node = lines.back();
                // An id holds no space, so in the entry as node wrote it the first " s" is the
                // marker before the text. Node 3 "Hello" changes from "3 sHello" to "3 rHello",
                // with the action on the next line.
                size_t mark = node.find(" s");
                node[mark + 1] = 'r';
                node += rest + "\n";
            } else if (word == "go" || word == "follow" || word == "wait" || word == "stay" ||
                       word == "quest") {
                if (!haveNode) {
                    return Fail(number, "a choice before any node");
                }
                if (word == "go") {
                    std::string t = rest.substr(0, rest.find(' '));
                    long long n = 0;
                    if (!ParseInt(t, 0, 2147483647, n) || rest.size() <= t.size()) {
                        return Fail(number, "go reads: go <node> <text>");
                    }
                    // The target is checked after all nodes are read, so a choice may lead to a
                    // node further down.
                    gotos.emplace_back(n, number);
                    lines.push_back("c " + t + " s" + Trim(rest.substr(t.size())) + "\n");
                } else if (word == "quest") {
                    std::vector<std::string> w;
                    if (!SplitWords(rest, w) || w.size() < 4) {
                        return Fail(number,
                                    "quest reads: quest <number> \"<name>\" \"<text>\" <choice text>");
                    }
                    long long q = 0;
                    if (!ParseInt(w[0], 0, 4294967295LL, q) || w[1].empty() || w[2].empty()) {
                        return Fail(number,
                                    "quest reads: quest <number> \"<name>\" \"<text>\" <choice text>");
                    }
                    std::string choice;
                    for (size_t k = 3; k < w.size(); ++k) {
                        choice += (k > 3 ? " " : "") + w[k];
                    }
                    // Kept in two forms: by conversation in the level for the caller, and with the
                    // line number here so that CheckQuests can report it.
                    out.questsOffered[id].push_back(static_cast<int>(q));
                    questLines.emplace_back(static_cast<int>(q), number);
                    // One entry of three lines: the choice, the quest's name, then its number and
                    // text. For the example above these are "c 0 qI will help", "sPearls" and "3
                    // sFind ten".
                    lines.push_back("c 0 q" + choice + "\ns" + w[1] + "\n" + w[0] + " s" + w[2] + "\n");
                } else {
                    if (rest.empty()) {
                        return Fail(number, word + " needs the choice's text");
                    }
                    // These choices lead to no node, so their target is written as 0 and the
                    // letter says what happens: f for follow, h for wait and k for stay.
                    char kindMark = word == "follow" ? 'f' : word == "wait" ? 'h' : 'k';
                    lines.push_back(std::string("c 0 ") + kindMark + rest + "\n");
                }
            } else {
                return Fail(number, "unknown conversation line \"" + word + "\"");
            }
        }
        if (!haveNode) {
            return Fail(start, "a conversation needs a node");
        }
        for (const auto& [n, line] : gotos) {
            if (!nodes.count(n)) {
                return Fail(line, "go to node " + std::to_string(n) + ", which is not given");
            }
        }
        // Gives nodes their final letter, "H" when sticky and "h" otherwise, and removes the spare
        // second character: "%H 3 sHello" becomes "h 3 sHello". Choices begin with "c" and pass
        // through unchanged.
        for (std::string& l : lines) {
            if (l[0] == '%') {
                l[0] = sticky ? 'H' : 'h';
                l.erase(1, 1);
            }
            o << l;
        }
        // The portrait line is written even when none was given, with nothing after the "s".
        o << "p 0 s" << portrait << "\nx\n";
        Record record;
        record.tag = 130;
        record.line = start;
        record.text = o.str();
        out.records.push_back(record);
        return true;
    }

  public:
    // Each quest offered in a conversation must be completed by some goal. It has to run after
    // Run, because goals may come later in the file than the conversations.
    bool CheckQuests() {
        for (const auto& [q, line] : questLines) {
            if (!questsCompleted.count(q)) {
                return Fail(line, "quest " + std::to_string(q) + " is completed by no goal zone (quest=)");
            }
        }
        return true;
    }

  private:
    // The parser fills the caller's objects directly, so after a failure the level may be partly
    // filled.
    LevelSource& out;
    SourceError& error;
    Grid map, colourGrid, heatGrid;
    // Holds the start cell under "@" or "*" as well as the letters and digits. Rows are already
    // flipped, so a larger row is further north.
    std::map<char, std::pair<int, int>> anchors;  // mark -> column, picture row
    std::map<char, uint32_t> tints;
    std::map<char, uint8_t> heats;
    // Used where no sea line is given. Finish copies it to every cell before tints are applied.
    uint32_t sea = 0x00CFFF;
    bool hasStart = false, hasIntro = false;
    std::string intro;
    int introLine = 0;
    std::set<int32_t> conversationIds;
    // Conversation id and the line of the friend that uses it, for the check in Finish.
    std::vector<std::pair<int32_t, int>> talkUses;
    std::set<int> questsCompleted;
    // Quest number and the line offering it. Compared with questsCompleted by CheckQuests.
    std::vector<std::pair<int, int>> questLines;
    // One doodad of a group before it is placed. Offsets are in cells, and the keys stay as text
    // because Place changes angle and scale before the record is built.
    struct GroupPiece {
        int line = 0;
        double dx = 0, dy = 0;
        std::map<std::string, std::string> given;
    };
    std::map<std::string, std::vector<GroupPiece>> groups;
};

}  // namespace

bool ReadLevelSource(const std::string& file, const std::string& text, LevelSource& out, SourceError& error,
                     const GroupsFile* shared) {
    // Must come before the Parser is made, since its constructor writes the file name into out. It
    // also drops anything left from an earlier level.
    out = LevelSource{};
    Parser parser(file, out, error);
    // Shared groups go in first so that the level's place lines can find them. A null pointer
    // means there are none.
    if (shared && !parser.RunGroups(shared->file, shared->text)) {
        return false;
    }
    // The quest check is skipped if reading failed, so it cannot replace the first error or judge
    // half a level.
    return parser.Run(text) && parser.CheckQuests();
}

// Joins the records in list order. No separator is needed, because the text of each record already
// ends with a line feed.
std::string DataMapText(const LevelSource& level) {
    std::string text;
    for (const Record& r : level.records) {
        text += r.text;
    }
    return text;
}

// Builds a whole uncompressed 24-bit BMP file in memory. rgb must hold width x height values, row
// by row from the top of the picture, as nothing here checks its size.
std::string BitmapBytes(int width, int height, const std::vector<uint32_t>& rgb) {
    // BMP rows are padded to a multiple of four bytes. Five pixels take 15 bytes, and (15 + 3)
    // with the low two bits cleared gives 16.
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels start right after
    // them.
    size_t size = 54 + stride * height;
    // Starting from zeros matters: header fields not set below, such as the compression type, and
    // the padding at the row ends must be 0.
    std::string b(size, '\0');
    // BMP numbers are stored low byte first. Writing them byte by byte gives the same file on any
    // machine.
    auto put16 = [&](size_t at, uint32_t v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));  // positive: stored bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<uint32_t>(stride * height));
    // Pixels per metre in both directions, about 72 per inch.
    put32(38, 2835);
    put32(42, 2835);
    // Picture row 0 is the top row, which bottom-up storage writes last.
    for (int r = 0; r < height; ++r) {
        // For a picture 10 rows high, row 0 goes to the tenth row in the file and row 9 goes
        // straight after the headers.
        size_t at = 54 + stride * static_cast<size_t>(height - 1 - r);
        for (int c = 0; c < width; ++c) {
            uint32_t v = rgb[static_cast<size_t>(r) * width + c];
            // BMP stores blue, green, red, so 0x00CFFF is written as FF CF 00. The top byte of the
            // value is dropped, as 24-bit pixels have no place for it.
            b[at + 3 * c] = static_cast<char>(v & 0xFF);
            b[at + 3 * c + 1] = static_cast<char>((v >> 8) & 0xFF);
            b[at + 3 * c + 2] = static_cast<char>((v >> 16) & 0xFF);
        }
    }
    return b;
}

}  // namespace levelgen
