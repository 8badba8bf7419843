/*
 * Checks generated level bytes against the parsed source by reading them again with the game's
 * readers. The data file is walked on one stream in step with level.records, so a record that
 * takes too much or too little upsets the tag check of the next one. The three bitmaps are
 * compared only after the whole data file has passed. The first mismatch ends the check with its
 * description in why, which is left alone on success.
 */
#include "ReadBack.h"

#include <istream>

#include "world/level/Conversation.h"
#include "world/level/DataFile.h"
#include "world/level/LevelMaps.h"
#include "world/level/LevelRecords.h"

namespace levelgen {
namespace {

// The mask picks the bits that count. With 0xFF a pixel of 0xFF404040 matches a wanted 0x40, since
// only blue is compared. The want vector must hold width * height cells, row by row.
bool SameBitmap(const std::string& bytes, int width, int height, const std::vector<uint32_t>& want,
                uint32_t mask, const char* what, std::string& why) {
    LevelBitmap bitmap;
    if (!DecodeLevelBitmap(bytes, bitmap) || static_cast<int>(bitmap.width) != width ||
        static_cast<int>(bitmap.height) != height) {
        why = std::string(what) + " does not decode at the map's size";
        return false;
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            uint32_t got = bitmap.At(c, r);
            if ((got & mask) != (want[static_cast<size_t>(r) * width + c] & mask)) {
                why = std::string(what) + " differs at cell " + std::to_string(c) + "," + std::to_string(r);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool ReadBack(const LevelSource& level, const std::string& dataMap, const std::string& terrain,
              const std::string& colours, const std::string& heat, std::string& why) {
    datafile::Reader reader(dataMap);
    std::istream& in = reader.In();
    ReadOptions options;
    RecordContext context(in, options);
    ConversationTable conversations;
    for (const Record& record : level.records) {
        auto fail = [&](const std::string& what) {
            why = level.file + ":" + std::to_string(record.line) + ": the game reads this record " + what;
            return false;
        };
        int32_t tag = -1;
        if (!datafile::ReadInt(in, tag) || tag != record.tag) {
            return fail("as tag " + std::to_string(tag));
        }
        const RecordKind* kind = FindRecordKind(tag);
        if (!kind || !kind->shape) {
            return fail("as a tag without a record");
        }
        if (tag == kIntroTag) {
            std::string text;
            datafile::ReadFreeText(in, text);
        } else if (tag == kConversationTag) {
            int32_t id = 0;
            if (datafile::ReadInt(in, id)) {
                Conversation& talk = conversations.Get(id);
                talk.Read(in);
                if (talk.nodes.empty()) {
                    return fail("as a conversation without nodes");
                }
                // Only the number of quests is compared, summed over all nodes. Two 'q' choices
                // need two entries under this id, and an id with no entry counts as zero.
                size_t quests = 0;
                for (const auto& [n, node] : talk.nodes) {
                    for (const DialogueChoice& choice : node.choices) {
                        quests += choice.kind == 'q';
                    }
                }
                auto offered = level.questsOffered.find(id);
                if (quests != (offered == level.questsOffered.end() ? 0 : offered->second.size())) {
                    return fail("with a different number of quests");
                }
            }
        } else {
            // Other kinds are only stepped over by their shape, so their values are not compared
            // with the source.
            SkipRecordByShape(kind->shape, context);
        }
        if (reader.Failed()) {
            return fail("only in part");
        }
    }
    in >> std::ws;
    // White space was skipped just before, so the last record's line end does not count as
    // leftover data.
    if (!reader.AtEnd()) {
        why = level.file + ": the data file goes on after its last record";
        return false;
    }
    return SameBitmap(terrain, level.width, level.height, level.terrain, 0xFFFFFFFFu, "terrain.bmp", why) &&
           SameBitmap(colours, level.width, level.height, level.colours, 0x00FFFFFFu, "colormap.bmp", why) &&
           [&] {
               // Heat is one byte per cell and is widened to fit SameBitmap. The lambda delays
               // that copy until the other two bitmaps have matched.
               std::vector<uint32_t> blue(level.heat.begin(), level.heat.end());
               return SameBitmap(heat, level.width, level.height, blue, 0xFFu, "heatmap.bmp", why);
           }();
}

}  // namespace levelgen
