// Any bytes as a level data file: reading them must never crash, hang or leak, and what comes out
// (the intro text and the conversations) must write and read back to the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/Debug.h"
#include "world/EntityManager.h"
#include "world/level/Conversation.h"
#include "world/level/DataMap.h"

namespace {

std::string Encode(const std::string& intro, const ConversationTable& conversations) {
    static const EntityManager noEntities;
    return EncodeDataMap(intro, conversations, noEntities);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<std::string> lines;
    lines.clear();
    plat::CaptureDebugOutput(&lines);
    std::string intro;
    ConversationTable conversations;
    ReadTargets targets;
    targets.introText = &intro;
    targets.conversations = &conversations;
    ReadObjectList(std::string(reinterpret_cast<const char*>(data), size), ReadOptions{}, targets);
    std::string once = Encode(intro, conversations);

    std::string introBack;
    ConversationTable conversationsBack;
    targets.introText = &introBack;
    targets.conversations = &conversationsBack;
    ReadResult back = ReadObjectList(once, ReadOptions{}, targets);
    if (back.cut || Encode(introBack, conversationsBack) != once) {
        __builtin_trap();
    }
    plat::CaptureDebugOutput(nullptr);
    return 0;
}
