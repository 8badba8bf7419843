#pragma once
#include <string>
#include <string_view>
#include <vector>

struct LevelExitRequest;
class Creature;

// Calls from a lower floor into something a higher one owns. The program installs every entry
// at start-up (see InstallHooks); code that calls one still checks it, so a test may leave it
// empty.
struct Hooks {
    // Opens the pause screen; Escape does nothing while empty.
    void (*CreatePauseMenu)() = nullptr;
    // The charm use of the active slot; while empty a held right button only requests movement.
    void (*UseActiveCharm)() = nullptr;
    // Reads a level object list and makes every object at (x, y); false when the file cannot be
    // opened.
    bool (*ReadObjectList)(const std::string& path, int spawnId, float x, float y) = nullptr;
    // Hands the player's volumes (percent) to the sound output, at every save or load.
    void (*ApplyPlayerVolumes)(int samplePercent, int musicPercent) = nullptr;
    // Plays a sound effect by id.
    void (*PlaySample)(int id) = nullptr;
    // A level-end zone fired: show its exit text and lead on to its level. The request stays the
    // zone's; the callee copies what it keeps.
    void (*RequestLevelExit)(const LevelExitRequest& request) = nullptr;
    // Tells the HUD's level counter that the hero gained a level, when the HUD exists.
    void (*LevelGained)() = nullptr;
    // A click on a friend: its dialogue opens on that conversation.
    void (*OpenFriendDialogue)(int conversationId, Creature* friendCreature) = nullptr;
};

extern Hooks gHooks;

// The names of the entries left empty, in declaration order.
std::vector<std::string_view> UnsetHooks(const Hooks& hooks);
