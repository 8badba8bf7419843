/*
 * Checks the line format of conversations by reading text into nodes and choices and comparing
 * what is written back, byte for byte. ReadText and WriteText wrap the data file reader and
 * writer, so most tests are tables of input and expected output. The rest cover reads that fail
 * part way, the cutting of a quest's texts when it is accepted, and the table that holds
 * conversations by id.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/FixedText.h"
#include "platform/api/Debug.h"
#include "world/PlayerState.h"
#include "world/level/Conversation.h"
#include "world/level/DataFile.h"

namespace {

// Plants node 99 before reading, so a caller can tell whether Read empties the conversation first
// or merely adds to it. Pass failed to learn whether the reader gave up.
Conversation ReadText(const std::string& text, bool* failed = nullptr) {
    datafile::Reader reader(text);
    Conversation c;
    c.nodes[99].text = "left over from before";
    c.Read(reader.In());
    if (failed) {
        *failed = reader.Failed();
    }
    return c;
}

std::string WriteText(const Conversation& c) {
    datafile::Writer writer;
    c.Write(writer.Out());
    return writer.Bytes();
}

// Already in the exact form the writer produces, with CR LF line ends, nodes in ascending id and
// the portrait line before the end line. That is what lets the round trip compare it whole; an
// edit here must keep that form.
const char* const kPenguinTalk =
    "h 1 sThank you for finding me! Shall I swim with you?\r\n"
    "c 0 fYes, follow me!\r\n"
    "c 2 s  Tell me about this place.\r\n"
    "h 2 rThe reef is cold. Take this charm of ice.\r\n"
    "cICE_BREATH\r\n"
    "c 0 qI will find your lost pearl.\r\n"
    "sThe Lost Pearl\r\n"
    "7 sBring the pearl to the clam gate.\r\n"
    "p 0 sTextures/GUI/portrait_penguin.png\r\n"
    "x\r\n";

}  // namespace

TEST(Conversations, ReadAndWrittenBackLineForLine) {
    bool failed = true;
    Conversation c = ReadText(kPenguinTalk, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(c.nodes.size(), 2u);
    const DialogueNode& first = c.nodes.at(1);
    ASSERT_EQ(first.choices.size(), 2u);
    EXPECT_EQ(first.choices[0].kind, 'f');
    EXPECT_EQ(first.choices[1].text, "  Tell me about this place.") << "leading blanks are kept";
    EXPECT_EQ(first.choices[1].target, 2);
    const DialogueNode& second = c.nodes.at(2);
    EXPECT_EQ(second.action, "cICE_BREATH");
    ASSERT_EQ(second.choices.size(), 1u);
    EXPECT_EQ(second.choices[0].questName, "The Lost Pearl");
    EXPECT_EQ(second.choices[0].questNumber, 7u);
    EXPECT_EQ(second.choices[0].questText, "Bring the pearl to the clam gate.");
    EXPECT_EQ(c.portraitPath, "Textures/GUI/portrait_penguin.png");
    EXPECT_EQ(c.portraitTexture, -1) << "no texture manager, no portrait";
    EXPECT_EQ(WriteText(c), kPenguinTalk);
}

TEST(Conversations, WrittenFormsOfTheEdgeCases) {
    // Inputs end lines with LF alone while the output has CR LF. A portrait line is written even
    // when none was read, and its number and marker letter are not kept: "p 7 zab" comes back as
    // "p 0 sab".
    const struct {
        const char* name;
        const char* read;
        const char* written;
    } cases[] = {
        {"only the end line", "x\n", "p 0 s\r\nx\r\n"},
        {"an h after an H is written as H", "H 1 sOne\nh 2 sTwo\nx\n",
         "H 1 sOne\r\nH 2 sTwo\r\np 0 s\r\nx\r\n"},
        {"the same node twice: its text replaced, choices added",
         "h 1 sFirst\nc 5 sA\nh 1 sSecond\nc 6 sB\nx\n", "h 1 sSecond\r\nc 5 sA\r\nc 6 sB\r\np 0 s\r\nx\r\n"},
        {"a choice before any node is dropped", "c 3 sLost\nh 1 sHi\nx\n", "h 1 sHi\r\np 0 s\r\nx\r\n"},
        {"a short portrait name is kept", "p 7 zab\nx\n", "p 0 sab\r\nx\r\n"},
        {"an unknown line is passed over", "z 1 sWhat\nh 1 sHi\nx\n", "h 1 sHi\r\np 0 s\r\nx\r\n"},
        {"nodes in ascending id", "h 9 sNine\nh -2 sMinus\nx\n",
         "h -2 sMinus\r\nh 9 sNine\r\np 0 s\r\nx\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteText(ReadText(c.read)), c.written);
    }
}

TEST(Conversations, ReadingStopsAtAnyFailedRead) {
    const struct {
        const char* name;
        std::string text;
        // Nodes left after the failure. A node whose own line was read stays even if a later
        // choice or action fails, hence 1; when the node line itself is refused the count is 0.
        size_t nodes;
    } cases[] = {
        {"cut before the end line", "h 1 sHi\nc 2 sMore\n", 1},
        {"cut inside a quest", "h 1 sHi\nc 0 qQuest\nsName\n", 1},
        {"a quest number that is not one", "h 1 sHi\nc 0 qQuest\nsName\nseven sText\nx\n", 1},
        {"a node id that is not one", "h one sHi\nx\n", 0},
        {"a line over 2,047 characters", "h 1 s" + std::string(2048, 'a') + "\nx\n", 0},
        {"an action over 2,047 characters", "h 1 rHi\n" + std::string(2048, 'a') + "\nx\n", 1},
        {"nothing at all", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool failed = false;
        Conversation read = ReadText(c.text, &failed);
        EXPECT_TRUE(failed);
        EXPECT_EQ(read.nodes.size(), c.nodes);
        EXPECT_EQ(read.nodes.count(99), 0u) << "the old content goes first";
        // Nothing half-read stays behind to be written back as a line the reader refuses.
        for (const auto& [id, node] : read.nodes) {
            EXPECT_LE(node.text.size(), kMaxConversationLine);
            EXPECT_LE(node.action.size(), kMaxConversationLine);
        }
    }
}

TEST(Conversations, AnAcceptedQuestIsCutToTheLogsFields) {
    // Each run of 1,500 characters fits the reader's line limit of 2,047 but is longer than the
    // log's fields, so the read succeeds and the cutting is left to TakeQuest.
    std::string text = "h 1 sHi\nc 0 q" + std::string(1500, 'c') + "\ns" + std::string(1500, 'n') + "\n42 s" +
                       std::string(1500, 't') + "\nx\n";
    Conversation c = ReadText(text);
    ASSERT_EQ(c.nodes.at(1).choices.size(), 1u);
    const DialogueChoice& quest = c.nodes.at(1).choices[0];
    EXPECT_EQ(quest.questName.size(), 1500u) << "the file keeps the whole text";
    QuestRecord record;
    TakeQuest(quest, record);
    // Of 1,500 characters the record keeps 127 for the name and 1,023 for the text, while the
    // choice itself is not shortened.
    EXPECT_EQ(std::string(FieldText(record.Name)), std::string(127, 'n'));
    EXPECT_EQ(std::string(FieldText(record.Text)), std::string(1023, 't'));
    EXPECT_EQ(record.Id, 42);
}

TEST(Conversations, TheTableMakesAMissingIdEmpty) {
    ConversationTable table;
    EXPECT_EQ(table.Find(3), nullptr);
    Conversation& made = table.Get(3);
    EXPECT_TRUE(made.nodes.empty());
    EXPECT_EQ(made.portraitTexture, -1);
    // Get stores the conversation it makes, so Find, which returned null for the same id before,
    // now gives that very object.
    EXPECT_EQ(table.Find(3), &made);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
}
