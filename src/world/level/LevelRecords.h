#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class AnimationSheet;
class ConversationTable;
class Entity;
class Sprite;

// The sheets the records give their objects, fetched once before a file is read (the order of
// fetching takes texture slots, and slots are the layering).
struct RecordSheets {
    AnimationSheet* crystals = nullptr;
    AnimationSheet* penguin = nullptr;
    AnimationSheet* manta = nullptr;
    AnimationSheet* turtle = nullptr;
    AnimationSheet* fish = nullptr;
    AnimationSheet* heatVent = nullptr;
    AnimationSheet* lobster = nullptr;
    AnimationSheet* bear = nullptr;
    AnimationSheet* jellyfish = nullptr;
    AnimationSheet* whirlpool = nullptr;
};

// How a file is read: the spawn point that places the hero, the point every object is made at
// (a trigger spawning a file there) and the level number creatures are scaled to.
struct ReadOptions {
    int spawnId = 0;
    bool hasOverride = false;
    float overrideX = 0.0f;
    float overrideY = 0.0f;
    int levelNumber = 0;
};

// What a record reader works with. Every read goes through the stream; a reader that finds a
// field it cannot use fails the stream, and reading ends after that record.
class RecordContext {
  public:
    RecordContext(std::istream& in, const ReadOptions& options) : in(in), options(options) {}

    // x and y, finite and within bounds, replaced by the override point when there is one.
    bool ReadPosition(float& x, float& y);
    // A free text naming a file. A path that could reach outside the game folder is refused
    // with a debug line and comes back empty; reading goes on.
    bool ReadPath(std::string& path, size_t maxLength);
    // A number the game can use only within [low, high]: one beyond is brought to the nearer
    // end with a debug line naming the field, so what is written back is usable too.
    bool ReadBounded(float& value, float low, float high, const char* field);
    // A free text naming the level an exit leads to. Anything but "Levels\<one folder>" is
    // refused with a debug line and comes back empty; reading goes on.
    bool ReadLevelTarget(std::string& target);

    std::istream& in;
    const ReadOptions& options;
    const RecordSheets* sheets = nullptr;
    std::string* introText = nullptr;
    ConversationTable* conversations = nullptr;
    Entity* hero = nullptr;
};

// Reads the fields after the tag and makes the object.
using RecordReader = void (*)(int tag, RecordContext& context);
// Writes the fields after the type id and its blank, the line end and any block.
using RecordWriter = void (*)(Entity& entity, std::ostream& out);

// One record kind. A kind whose object class the game does not have yet reads its fields by
// shape and drops them, so the records after it still read. Shape letters: p position,
// r range or depth (a checked number), n number, i integer, u unsigned, t free text, f file
// path, b entity block, m chest marker ('x' ends the record).
struct RecordKind {
    const char* shape = nullptr;  // null: the tag has no record
    RecordReader read = nullptr;
    RecordWriter write = nullptr;
};

constexpr int kRecordTags = 131;
constexpr int kIntroTag = 128;
constexpr int kConversationTag = 130;

// The table every file is read and written by, indexed by tag (which for objects is the
// SaveType). Tests may swap entries and must restore them.
RecordKind* LevelRecordTable();
// The kind of a tag, or null when the tag is outside the table.
RecordKind* FindRecordKind(int tag);

// Reads a record whose kind has a shape but no reader: the fields are read and dropped.
void SkipRecordByShape(const char* shape, RecordContext& context);
// Reads an entity block and drops it, for a record whose object is made nowhere.
void SkipBlock(std::istream& in);

// What the record writers share.
namespace recordio {

// The writer gives back the value the reader handed to the three-quarter scale setter.
constexpr float kUnscale = 1.3333334f;
constexpr size_t kMaxTexturePath = 260;

// The file the first texture of a sprite's sheet was loaded from, as the records name it.
std::string TextureFile(const Sprite* sprite);
// A field and the blank after it.
void Num(std::ostream& out, float v);
void Int(std::ostream& out, int64_t v);

}  // namespace recordio
