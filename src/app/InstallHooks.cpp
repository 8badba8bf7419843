#include "app/InstallHooks.h"

#include <string>

#include "app/Commands.h"
#include "app/SoundManager.h"
#include "base/Debug.h"
#include "base/Hooks.h"
#include "ui/hud/GameGUI.h"
#include "world/PlayerState.h"
#include "world/level/DataMap.h"
#include "world/objects/TriggerZone.h"

namespace {

// Until the pause screen exists, Escape leaves the game running as before.
void PauseScreenNotBuilt() {
    PauseMenuOpen = false;
}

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

// Until the level flow's exit panel exists, a level-end zone only says so.
void ExitPanelNotBuilt(const LevelExitRequest& request) {
    DebugPrint(("Level end reached; no exit panel to lead on to \"" + request.targetLevel + "\"").c_str());
}

// Until the friend dialogue exists, a click on a friend only says so.
void FriendDialogueNotBuilt(int conversationId, Creature*) {
    DebugPrint(
        ("A friend was clicked; no dialogue to open conversation " + std::to_string(conversationId)).c_str());
}

}  // namespace

void InstallHooks() {
    gHooks.CreatePauseMenu = PauseScreenNotBuilt;
    gHooks.UseActiveCharm = UseActiveCharm;
    gHooks.ReadObjectList = ReadObjectListAt;
    gHooks.ApplyPlayerVolumes = ApplyVolumesToSound;
    gHooks.PlaySample = PlaySoundEffect;
    gHooks.RequestLevelExit = ExitPanelNotBuilt;
    gHooks.LevelGained = OnHudLevelGained;
    gHooks.OpenFriendDialogue = FriendDialogueNotBuilt;
}
