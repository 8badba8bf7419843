#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "world/level/LevelRecords.h"

class ConversationTable;
class EntityManager;

// Where a read puts what is not an object.
struct ReadTargets {
    const RecordSheets* sheets = nullptr;
    std::string* introText = nullptr;
    ConversationTable* conversations = nullptr;
    Entity* hero = nullptr;
};

struct ReadResult {
    std::vector<int> tags;  // every record read whole, in file order
    bool cut = false;       // reading stopped at a field that could not be read
    bool toTheEnd = false;  // reading stopped at the end of the file or at a negative tag
    // The file stops inside its last record: nothing follows its last field, where every record
    // the game writes ends in a line end or a blank. A free text cut there still reads.
    bool unended = false;
};

// Reads the records of a level data file held in memory. Reading ends at the end, at a negative
// tag, at a tag that cannot be read, or after a record that could not be read whole; what the
// earlier records made stays.
ReadResult ReadObjectList(std::string bytes, const ReadOptions& options, const ReadTargets& targets);

// Fetches the sheets the records use, in the order that takes their texture slots.
RecordSheets FetchRecordSheets();

// The level data file at path: false only when it cannot be opened. Creatures are scaled to
// levelNumber. The intro text, conversations and hero are the running level's. result, when
// given, receives how the reading went.
bool ReadDataMap(const std::string& path, const ReadOptions& options, ReadResult* result = nullptr);

// The object-list reader triggers spawn files through: every object at (x, y), the level number
// from the file's own path.
bool ReadObjectListAt(const std::string& path, int spawnId, float x, float y);

// The running level as a data file: the intro text, the conversations by id, then every live
// entity that has a type id, in the manager's order.
std::string EncodeDataMap(std::string_view introText, const ConversationTable& conversations,
                          const EntityManager& entities);

// Written through a temporary file renamed over the old one: false, with the previous file
// untouched, when it cannot be written.
bool WriteDataMap(const std::string& path, std::string_view introText, const ConversationTable& conversations,
                  const EntityManager& entities);
