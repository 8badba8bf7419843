#pragma once

class Application;

// What the game-mouse handlers need of the player's state: its one-frame movement requests, the
// casting and dragging flags, and the charm use of the active slot.
class HeroMouseControl {
  public:
    virtual ~HeroMouseControl() = default;
    virtual bool IsCasting() const = 0;
    virtual bool IsDragging() const = 0;
    virtual void RequestMove() = 0;
    virtual void RequestForceMove() = 0;
    virtual void UseCharm() = 0;
};

// Set by the player's state once it exists; while null the handlers do nothing.
extern HeroMouseControl* gHeroMouseControl;

void OnGameLeftButtonHeld(Application& app);
void OnGameLeftButtonUp(Application& app);
void OnGameRightButtonHeld(Application& app);
