/*
 * Holds the table that maps each record tag to its shape, reader and writer, along with the
 * checked field reads and small write helpers that those functions share. The table is built on
 * first use: shapes are set here, then the object and creature modules attach their functions. A
 * reader pulls its fields through RecordContext, which replaces or clears values the game cannot
 * use. Where no reader exists, SkipRecordByShape consumes the same fields so that the stream
 * reaches the next record.
 */
#include "world/level/LevelRecords.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "base/Debug.h"
#include "render/AnimationSheet.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/Entity.h"
#include "world/level/Conversation.h"
#include "world/level/CreatureRecords.h"
#include "world/level/DataFile.h"
#include "world/level/LevelPaths.h"
#include "world/level/ObjectRecords.h"

namespace {

// Holds the block of a record read by shape, which is dropped with it.
class DroppedBlock : public Entity {
  public:
    int GetCategory() override { return kCategoryScenery; }
    Vec3* GetPosition() override { return &position; }

  private:
    Vec3 position;
};

// The text is consumed even when introText is null, so the next record still starts in the right
// place.
void ReadIntro(int, RecordContext& context) {
    std::string text;
    if (datafile::ReadFreeText(context.in, text) && context.introText) {
        *context.introText = std::move(text);
    }
}

void ReadConversation(int, RecordContext& context) {
    int32_t id = 0;
    if (!datafile::ReadInt(context.in, id)) {
        return;
    }
    if (context.conversations) {
        context.conversations->Get(id).Read(context.in);
    } else {
        // With no table to fill, a local Conversation takes the input, and the stream moves on as
        // it would for a kept one.
        Conversation dropped;
        dropped.Read(context.in);
    }
}

// The chest's item after its marker: 21 words, the spare word and the name.
constexpr const char* kChestShape = "piinmnnnnnnnnnnnnnnnnnnnnnut";

// Every record kind has its shape here; the level objects and the creatures give theirs their
// readers and writers. A kind without a reader is read by shape and dropped.
RecordKind table[kRecordTags] = {};

bool BuildTable() {
    auto set = [](int tag, const char* shape, RecordReader read = nullptr, RecordWriter write = nullptr) {
        table[tag] = RecordKind{shape, read, write};
    };
    for (int tag = SAVE_CRYSTAL_RED; tag <= SAVE_CRYSTAL_ICE; ++tag) {
        set(tag, "pinn");
    }
    for (int tag : {SAVE_PENGUIN1, SAVE_DTURTLE, SAVE_MANTA, SAVE_LOBSTER, SAVE_BEAR, SAVE_JELLY}) {
        set(tag, "prnb");
    }
    set(SAVE_FISHFOOD1, "prn");
    set(SAVE_LEVEL_END_GOAL, "punttb");
    set(SAVE_LEVEL_END_GROWTH, "ntt");
    set(SAVE_LEVEL_END_EATS, "ntt");
    set(SAVE_MOVABLE, "puif");
    set(SAVE_GATEWAY_CLAM, "pnnuuiiiii");
    set(SAVE_CUSTOM_DOODAD, "pnniiiiif");
    set(SAVE_HEATVENT, "p");
    set(SAVE_AITOWER, "prrnnnf");
    set(SAVE_SPAWNPOINT, "prif");
    set(SAVE_FRIEND_PENGUIN, "prnib");
    set(SAVE_TREASURE, kChestShape);
    set(kIntroTag, "t", &ReadIntro);
    set(kConversationTag, "i", &ReadConversation);
    // Must come after the shapes: set replaces a whole entry, so a later call would wipe the
    // functions given here. The array is passed directly because calling LevelRecordTable from
    // inside BuildTable would re-enter the initialisation of its static.
    RegisterObjectRecords(table);
    RegisterCreatureRecords(table);
    return true;
}

}  // namespace

// Both numbers are consumed even under an override, and x and y change only once both reads have
// succeeded.
bool RecordContext::ReadPosition(float& x, float& y) {
    float rx = 0.0f, ry = 0.0f;
    if (!datafile::ReadCoordinate(in, rx) || !datafile::ReadCoordinate(in, ry)) {
        return false;
    }
    x = options.hasOverride ? options.overrideX : rx;
    y = options.hasOverride ? options.overrideY : ry;
    return true;
}

bool RecordContext::ReadPath(std::string& path, size_t maxLength) {
    if (!datafile::ReadFreeText(in, path)) {
        return false;
    }
    // An empty path is accepted silently as "no file". A refused one still returns true, since its
    // text is already consumed and the fields after it can be read.
    if (!path.empty() && !IsSafeLevelFilePath(path, maxLength)) {
        DebugPrint(("Level file path refused: " + path).c_str());
        path.clear();
    }
    return true;
}

bool RecordContext::ReadBounded(float& value, float low, float high, const char* field) {
    float v = 0.0f;
    if (!datafile::ReadNumber(in, v)) {
        return false;
    }
    // The negated test also catches NaN, which fails both comparisons. With a range of 0 to
    // 1000000, -5 and NaN both become 0; with 5 to 10, NaN would become 5.
    if (!(v >= low && v <= high)) {
        const float kept = std::isnan(v) ? std::clamp(0.0f, low, high) : std::clamp(v, low, high);
        std::ostringstream line;
        line << "Level file: " << field << " " << v << " is out of range; " << kept << " taken";
        DebugPrint(line.str().c_str());
        v = kept;
    }
    value = v;
    return true;
}

bool RecordContext::ReadLevelTarget(std::string& target) {
    if (!datafile::ReadFreeText(in, target)) {
        return false;
    }
    if (!target.empty() && !IsLevelFolderPath(target)) {
        DebugPrint(("Level exit refused, it leads to no level of the game: " + target).c_str());
        target.clear();
    }
    return true;
}

RecordKind* LevelRecordTable() {
    // The static initialiser runs BuildTable once, on the first call; later calls return the same
    // writable array.
    static const bool built = BuildTable();
    (void)built;
    return table;
}

// A tag inside the table may still have a null shape, so callers need to test the shape as well as
// the pointer.
RecordKind* FindRecordKind(int tag) {
    if (tag < 0 || tag >= kRecordTags) {
        return nullptr;
    }
    return &LevelRecordTable()[tag];
}

void SkipRecordByShape(const char* shape, RecordContext& context) {
    std::istream& in = context.in;
    std::string text;
    // Testing the stream before each letter ends the walk after the first failed field.
    for (const char* s = shape; *s && in; ++s) {
        float f = 0.0f, g = 0.0f;
        int32_t i = 0;
        uint32_t u = 0;
        char c = 0;
        switch (*s) {
            case 'p':
                context.ReadPosition(f, g);
                break;
            case 'r':
                datafile::ReadCoordinate(in, f);
                break;
            case 'n':
                datafile::ReadNumber(in, f);
                break;
            case 'i':
                datafile::ReadInt(in, i);
                break;
            case 'u':
                datafile::ReadUnsigned(in, u);
                break;
            case 't':
                datafile::ReadFreeText(in, text);
                break;
            case 'f':
                context.ReadPath(text, kMaxFilePath);
                break;
            case 'b':
                SkipBlock(in);
                break;
            case 'm':
                // A chest marked 'x' has no item fields, so going on would eat the start of the
                // next record.
                if (datafile::ReadChar(in, c) && c == 'x') {
                    return;
                }
                break;
            default:
                break;
        }
    }
}

void SkipBlock(std::istream& in) {
    DroppedBlock block;
    block.Load(in);
}

namespace recordio {

std::string TextureFile(const Sprite* sprite) {
    if (!sprite || !sprite->sheet || !TextureManagerInstance) {
        return std::string();
    }
    const TextureRecord* record = TextureManagerInstance->GetRecord(sprite->sheet->currentTexture);
    return record ? record->name : std::string();
}

void Num(std::ostream& out, float v) {
    datafile::WriteNumber(out, v);
    out << ' ';
}

// The 64-bit parameter holds signed and unsigned 32-bit values alike: 4294967295 is written as
// that, not as -1.
void Int(std::ostream& out, int64_t v) {
    out << v << ' ';
}

}  // namespace recordio
