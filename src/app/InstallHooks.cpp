#include "app/InstallHooks.h"

#include "app/Commands.h"
#include "app/SoundManager.h"
#include "base/Hooks.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/FriendDialogue.h"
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

}  // namespace

void InstallHooks() {
    gHooks.CreatePauseMenu = CreatePauseMenu;
    gHooks.UseActiveCharm = UseActiveCharm;
    gHooks.ReadObjectList = ReadObjectListAt;
    gHooks.ApplyPlayerVolumes = ApplyVolumesToSound;
    gHooks.PlaySample = PlaySoundEffect;
    gHooks.RequestLevelExit = ShowLevelExitPanel;
    gHooks.LevelGained = OnHudLevelGained;
    gHooks.OpenFriendDialogue = OpenFriendDialog;
    // Not a hook across floors, but the same late binding: levels furnish their rock with doodads.
    gSceneryMaker = DoodadSceneryMaker();
}
