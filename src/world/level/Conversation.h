#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

struct QuestRecord;

// Longest line of a conversation; a longer one fails the stream.
constexpr size_t kMaxConversationLine = 2047;

struct DialogueChoice {
    std::string questText;
    std::string questName;
    std::string text;
    uint32_t questNumber = 0;
    char kind = 's';
    int32_t target = 0;
};

struct DialogueNode {
    std::string action;  // run once by the dialogue when it shows the node, then cleared
    std::string text;
    std::vector<DialogueChoice> choices;
};

// A friend's branching dialogue, as the level data file holds it.
class Conversation {
  public:
    Conversation() = default;

    // Replaces the content with the lines up to and including the end line "x". Stops at the
    // first line that cannot be read, leaving the stream failed and what was read so far.
    void Read(std::istream& in);
    void Write(std::ostream& out) const;

    std::map<int32_t, DialogueNode> nodes;
    bool usesH = false;
    int portraitTexture = -1;
    std::string portraitPath;
};

// A quest choice's fields into the quest log, cut to the log's fields.
void TakeQuest(const DialogueChoice& choice, QuestRecord& record);

// The level's conversations by id, in ascending order.
class ConversationTable {
  public:
    // Made empty when missing.
    Conversation& Get(int32_t id) { return conversations[id]; }
    const Conversation* Find(int32_t id) const;
    void Clear() { conversations.clear(); }
    size_t Size() const { return conversations.size(); }
    const std::map<int32_t, Conversation>& All() const { return conversations; }

  private:
    std::map<int32_t, Conversation> conversations;
};

extern ConversationTable* gConversationTable;
