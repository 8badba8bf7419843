#pragma once
#include <functional>
#include <vector>

#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "base/Services.h"
#include "render/AnimationSheet.h"
#include "render/TextureManager.h"
#include "world/EntityManager.h"
#include "world/PlayerState.h"

// Stand-ins for program-wide objects, for a test that builds a part of the program without the
// rest (the program builds them all in ProgramObjects). Each one given is published for the life
// of this object, and what was published before comes back after it. Declare it after the
// objects it publishes, so it lets go of them first.
class StandIns {
  public:
    StandIns() = default;
    ~StandIns() {
        for (auto it = restore.rbegin(); it != restore.rend(); ++it) {
            (*it)();
        }
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    StandIns& Use(EntityManager& m) { return Publish(gEntityManager, &m); }
    StandIns& Use(PlayerState& p) { return Publish(gPlayerState, &p); }
    StandIns& Use(Services& s) { return Publish(gServices, &s); }
    StandIns& Use(SheetCache& c) { return Publish(gSheetCache, &c); }
    StandIns& Use(SoundManager& s) { return Publish(gSound, &s); }
    StandIns& Use(InputManager& i) { return Publish(gInput, &i); }
    // The renderer's texture manager, for a test with textures and no renderer.
    StandIns& Use(TextureManager& t) { return Publish(TextureManagerInstance, &t); }

  private:
    template <class T>
    StandIns& Publish(T*& slot, T* value) {
        T* before = slot;
        slot = value;
        restore.push_back([&slot, before] { slot = before; });
        return *this;
    }

    std::vector<std::function<void()>> restore;
};
