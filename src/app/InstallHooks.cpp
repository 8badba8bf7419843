#include "app/InstallHooks.h"

#include <string>

#include "app/Commands.h"
#include "app/SoundManager.h"
#include "base/Debug.h"
#include "base/Hooks.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/LevelFlow.h"
#include "ui/screens/PauseMenu.h"
#include "world/PlayerState.h"
#include "world/level/DataMap.h"
#include "world/level/Level.h"
#include "world/objects/Doodad.h"
#include "world/objects/TriggerZone.h"

namespace {

// The held right button casts the active charm.
void UseActiveCharm() {
    if (gPlayerState) {
        gPlayerState->UseCharm(nullptr);
    }
}

void ApplyVolumesToSound(int samplePercent, int musicPercent) {
    if (gSound) {
        gSound->SetSampleVolume(samplePercent);
        gSound->SetMusicVolume(musicPercent);
    }
}

void PlaySoundEffect(int id) {
    if (gSound) {
        gSound->PlaySample(id);
    }
}

// Until the friend dialogue exists, a click on a friend only says so.
void FriendDialogueNotBuilt(int conversationId, Creature*) {
    DebugPrint(
        ("A friend was clicked; no dialogue to open conversation " + std::to_string(conversationId)).c_str());
}

}  // namespace

void InstallHooks() {
    gHooks.CreatePauseMenu = CreatePauseMenu;
    gHooks.UseActiveCharm = UseActiveCharm;
    gHooks.ReadObjectList = ReadObjectListAt;
    gHooks.ApplyPlayerVolumes = ApplyVolumesToSound;
    gHooks.PlaySample = PlaySoundEffect;
    gHooks.RequestLevelExit = ShowLevelExitPanel;
    gHooks.LevelGained = OnHudLevelGained;
    gHooks.OpenFriendDialogue = FriendDialogueNotBuilt;
    // Not a hook across floors, but the same late binding: levels furnish their rock with doodads.
    gSceneryMaker = DoodadSceneryMaker();
}
