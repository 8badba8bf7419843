#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/PlayerNames.h"
#include "platform/api/Files.h"
#include "world/KeptCopies.h"
#include "world/PlayerState.h"

namespace {

int VolumePercent(int32_t step) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(step) * 10, 0, 100));
}

void Report(const std::string& line) {
    DebugPrint(line.c_str());
}

// A save is at most the image, the items and the most completed ids there can be; a longer file
// is read that far and no further.
plat::HeadRead ReadSaveHead(const std::string& fileName, std::string& bytes) {
    const plat::HeadRead head = plat::ReadFileHead(fileName, kMaxSaveFileBytes, bytes);
    if (head == plat::HeadRead::Cut) {
        Report("The save of player \"" + fileName + "\" is longer than a save can be; only its first " +
               std::to_string(kMaxSaveFileBytes) + " bytes are read and the file is left as it is");
    }
    return head;
}

}  // namespace

bool PlayerState::SaveOrLoad(const std::string& fileName, bool save) {
    // The volumes in memory now, so a load takes effect on them only at the next call.
    if (gHooks.ApplyPlayerVolumes) {
        gHooks.ApplyPlayerVolumes(VolumePercent(SoundVolume), VolumePercent(MusicVolume));
    }
    return save ? Save(fileName) : Load(fileName);
}

bool PlayerState::Save(const std::string& fileName) {
    std::string why;
    if (!IsValidPlayerName(fileName, &why)) {
        Report("Save refused for player \"" + fileName + "\": the name " + why);
        return false;
    }
    // What is there now is replaced only when it is a save: one that cannot be read is left
    // alone, and a damaged one is first kept aside, since the load that refused it played on
    // starting values and this save would write those over it.
    plat::FileState state = plat::ProbeFile(fileName);
    if (state != plat::FileState::Missing) {
        std::string old;
        const plat::HeadRead head =
            state == plat::FileState::Readable ? ReadSaveHead(fileName, old) : plat::HeadRead::Failed;
        if (head == plat::HeadRead::Failed) {
            Report("The save of player \"" + fileName +
                   "\" exists but cannot be read; it is not replaced and nothing is saved");
            return false;
        }
        // A head cut at the limit always reads as a save (a wrong id count gives way to the ids
        // its size holds), so what is copied aside is always the whole file.
        if (!HoldsASave(old) && !KeepDamagedCopy(fileName, old, "save of player \"" + fileName + "\"")) {
            return false;
        }
    }
    std::string bytes = EncodeSave();
    if (!plat::WriteFileAtomic(fileName, bytes)) {
        Report("Could not write the save of player \"" + fileName + "\"; the previous save is kept");
        return false;
    }
    return true;
}

bool PlayerState::Load(const std::string& fileName) {
    Creature* hero = Hero;
    bool running = LevelRunning;
    CompletedQuests.clear();
    FreeItemStorage();

    bool loaded = false;
    std::string why;
    if (!IsValidPlayerName(fileName, &why)) {
        Report("Load refused for player \"" + fileName + "\": the name " + why + "; starting values kept");
        Reset();
    } else {
        plat::FileState state = plat::ProbeFile(fileName);
        std::string bytes;
        if (state == plat::FileState::Missing) {
            // A new player: the starting values, written at once under that name.
            Reset();
            loaded = SaveOrLoad(fileName, true);
        } else if (state != plat::FileState::Readable ||
                   ReadSaveHead(fileName, bytes) == plat::HeadRead::Failed) {
            Report("The save of player \"" + fileName +
                   "\" cannot be read; playing on starting values and leaving the file alone");
            Reset();
        } else {
            std::vector<std::string> notes;
            loaded = DecodeSave(bytes, notes);
            for (const std::string& note : notes) {
                Report("Save of \"" + fileName + "\": " + note);
            }
            if (!loaded) {
                Report("The save of player \"" + fileName +
                       "\" is damaged; playing on starting values, the file kept until the next save puts it "
                       "aside");
            }
        }
    }

    Hero = hero;
    LevelRunning = running;
    DraggedItem = nullptr;
    DragCallback = nullptr;
    LastTarget = nullptr;
    std::memset(HoverLabel, 0, sizeof HoverLabel);
    return loaded;
}
