#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/PlayerNames.h"
#include "platform/Files.h"
#include "world/PlayerState.h"

namespace {

int VolumePercent(int32_t step) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(step) * 10, 0, 100));
}

void Report(const std::string& line) {
    DebugPrint(line.c_str());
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
        } else if (state != plat::FileState::Readable || !plat::ReadWholeFile(fileName, bytes)) {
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
                       "\" is damaged; playing on starting values and leaving the file alone");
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
