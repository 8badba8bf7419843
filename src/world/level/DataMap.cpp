/*
 * Turns the bytes of a level data file into world objects, and the running world back into such
 * bytes. Reading is a loop that takes an integer tag, looks up its record kind and lets that kind
 * consume the fields after it, with one record context carrying the stream, options and targets
 * throughout. Writing puts out the same tag-first layout through the same lookup, so a kind's read
 * and write have to agree on their fields.
 */
#include "world/level/DataMap.h"

#include <cctype>
#include <istream>
#include <ostream>

#include "base/Debug.h"
#include "platform/api/Files.h"
#include "render/AnimationSheet.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/level/Conversation.h"
#include "world/level/DataFile.h"

ReadResult ReadObjectList(std::string bytes, const ReadOptions& options, const ReadTargets& targets) {
    ReadResult result;
    // Looked at before the bytes are moved into the reader, since the string's content cannot be
    // relied on afterwards. The cast keeps bytes above 127 from reaching isspace as negative
    // values, which is undefined.
    const bool endsOnABreak = !bytes.empty() && std::isspace(static_cast<unsigned char>(bytes.back()));
    datafile::Reader reader(std::move(bytes));
    std::istream& in = reader.In();
    RecordContext context(in, options);
    context.sheets = targets.sheets;
    context.introText = targets.introText;
    context.conversations = targets.conversations;
    context.hero = targets.hero;
    for (;;) {
        in >> std::ws;
        // Blanks are skipped first, so a file ending in a line end stops here instead of failing
        // at a tag read. An empty file also counts as read to its end, but with no tags.
        if (reader.AtEnd()) {
            result.toTheEnd = true;
            result.unended = !result.tags.empty() && !endsOnABreak;
            break;
        }
        // A tag that is not a number ends the file like a negative one: a failed read must not
        // be taken for tag 0, which would read nothing and loop for ever.
        int32_t tag = -1;
        // Leaves both toTheEnd and cut false, which tells this stop from a proper end and from a
        // broken record.
        if (!datafile::ReadInt(in, tag)) {
            break;
        }
        if (tag < 0) {
            result.toTheEnd = true;
            break;
        }
        const RecordKind* kind = FindRecordKind(tag);
        if (kind && kind->read) {
            kind->read(tag, context);
        } else if (kind && kind->shape) {
            SkipRecordByShape(kind->shape, context);
        }
        // One check covers every field of the record, because a failed stream stays failed until
        // it is cleared.
        if (in.fail()) {
            DebugPrint(("Level data: record " + std::to_string(tag) +
                        " could not be read; the rest of the file is left out")
                           .c_str());
            result.cut = true;
            break;
        }
        result.tags.push_back(tag);
    }
    return result;
}

RecordSheets FetchRecordSheets() {
    RecordSheets s;
    s.crystals = GetSheet("Textures/crystals.png", 2, 2, false);
    s.penguin = GetSheet("Textures/creatures/penguin.tga", 8, 5, true);
    s.manta = GetSheet("Textures/creatures/manta.tga", 8, 5, true);
    s.turtle = GetSheet("Textures/creatures/turtlesprite.png", 8, 4, false);
    s.fish = GetSheet("Textures/creatures/fishcomposite.tga", 16, 16, false);
    s.heatVent = GetSheet("Textures/heatvent.png", 1, 1, false);
    s.lobster = GetSheet("Textures/creatures/lobster.tga", 8, 8, false);
    s.bear = GetSheet("Textures/creatures/polarbear.tga", 8, 14, true);
    s.jellyfish = GetSheet("Textures/creatures/jellyfish.tga", 16, 16, true);
    s.whirlpool = GetSheet("Textures/whirlpool.png", 1, 1, false);
    return s;
}

std::string EncodeDataMap(std::string_view introText, const ConversationTable& conversations,
                          const EntityManager& entities) {
    datafile::Writer writer;
    std::ostream& out = writer.Out();
    // Written even when the text is empty, so the file holds at least one record, which
    // Level::LoadOrSave requires before it takes a file as whole.
    out << kIntroTag << ' ';
    datafile::WriteFreeText(out, introText);
    for (const auto& [id, conversation] : conversations.All()) {
        out << kConversationTag << ' ' << id << '\n';
        conversation.Write(out);
    }
    entities.ForEach([&out](Entity* entity) {
        int typeId = entity->GetTypeId();
        // A dead entity goes at the next update; written now, a taken chest or a spent one-shot
        // zone would be back on the next visit.
        if (typeId == SAVE_NONE || entity->IsDead()) {
            return;
        }
        // The blank ends the record even for a kind with no write function, so such a record does
        // not read back as unended.
        out << typeId << ' ';
        const RecordKind* kind = FindRecordKind(typeId);
        if (kind && kind->write) {
            kind->write(*entity, out);
        }
    });
    return writer.Bytes();
}

bool WriteDataMap(const std::string& path, std::string_view introText, const ConversationTable& conversations,
                  const EntityManager& entities) {
    std::string bytes = EncodeDataMap(introText, conversations, entities);
    if (!plat::WriteFileAtomic(path, bytes)) {
        DebugPrint(("Could not write " + path + "; the previous copy is kept").c_str());
        return false;
    }
    return true;
}
