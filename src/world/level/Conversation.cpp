/*
 * Parses a branching conversation from the level data text, writes it back in the same form and
 * looks conversations up by id. An entry starts with a type letter, a number, a marker character
 * and free text; the type and marker tell Read whether more fields follow. A choice attaches to
 * the latest node read, so order in the file matters, and Write keeps it by putting a node's
 * choices straight after it.
 */
#include "world/level/Conversation.h"

#include <istream>
#include <ostream>

#include "base/Debug.h"
#include "render/TextureManager.h"
#include "world/PlayerState.h"
#include "world/level/DataFile.h"
#include "world/level/LevelPaths.h"

ConversationTable* gConversationTable = nullptr;

namespace {

// A refused path or an absent texture manager gives -1, the same value as no portrait. Read keeps
// the path either way, so Write puts it back.
int LoadPortrait(const std::string& path) {
    if (!IsSafeLevelFilePath(path)) {
        DebugPrint(("Portrait path refused: " + path).c_str());
        return -1;
    }
    if (!TextureManagerInstance) {
        return -1;
    }
    return TextureManagerInstance->Load(path, plat::gfx::Format::DXT3, kFilterNone, 0, 1, -1);
}

}  // namespace

void Conversation::Read(std::istream& in) {
    nodes.clear();
    usesH = false;
    portraitTexture = -1;
    portraitPath.clear();
    DialogueNode* current = nullptr;
    std::string text;
    // Every read is checked: a conversation cut short, or a line too long, ends here rather
    // than spinning on a failed stream.
    while (in) {
        char type = 0;
        if (!datafile::ReadChar(in, type) || type == 'x') {
            return;
        }
        // For "h 12 sHello" n becomes 12, the marker 's' and the text "Hello". Blanks before the
        // marker are skipped, while those after it belong to the text.
        int32_t n = 0;
        char marker = 0;
        if (!datafile::ReadInt(in, n) || !datafile::ReadChar(in, marker) ||
            !datafile::ReadLine(in, text, kMaxConversationLine)) {
            return;
        }
        if (type == 'h' || type == 'H') {
            usesH = usesH || type == 'H';
            // A repeated id reopens its node: the text is replaced and later choices are appended.
            // Inserting into a map moves no element, so current stays valid.
            current = &nodes[n];
            current->text = text;
            if (marker == 'r' && !datafile::ReadLine(in, current->action, kMaxConversationLine)) {
                return;
            }
        } else if (type == 'c') {
            DialogueChoice choice;
            choice.target = n;
            choice.kind = marker;
            choice.text = text;
            if (marker == 'q' && (!datafile::ReadFreeText(in, choice.questName, kMaxConversationLine) ||
                                  !datafile::ReadUnsigned(in, choice.questNumber) ||
                                  !datafile::ReadFreeText(in, choice.questText, kMaxConversationLine))) {
                return;
            }
            // A choice before any node has nowhere to go.
            if (current) {
                current->choices.push_back(std::move(choice));
            }
        } else if (type == 'p') {
            portraitPath = text;
            if (portraitPath.size() > 3) {
                portraitTexture = LoadPortrait(portraitPath);
            }
        }
    }
}

void Conversation::Write(std::ostream& out) const {
    for (const auto& [id, node] : nodes) {
        bool hasAction = !node.action.empty();
        out << (usesH ? "H " : "h ") << id << ' ' << (hasAction ? 'r' : 's') << node.text << '\n';
        if (hasAction) {
            out << node.action << '\n';
        }
        for (const DialogueChoice& choice : node.choices) {
            out << "c " << choice.target << ' ' << choice.kind << choice.text << '\n';
            if (choice.kind == 'q') {
                // The three extra fields go out in the order Read takes them, for example
                // "sPearl", then "7 " and "sFind it".
                datafile::WriteFreeText(out, choice.questName);
                out << choice.questNumber << ' ';
                datafile::WriteFreeText(out, choice.questText);
            }
        }
    }
    out << "p 0 ";
    datafile::WriteFreeText(out, portraitPath);
    out << "x\n";
}

void TakeQuest(const DialogueChoice& choice, QuestRecord& record) {
    record.Set(choice.questName, choice.questText, static_cast<int32_t>(choice.questNumber));
}

const Conversation* ConversationTable::Find(int32_t id) const {
    auto it = conversations.find(id);
    return it == conversations.end() ? nullptr : &it->second;
}
