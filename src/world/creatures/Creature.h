#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "base/VecMath.h"
#include "world/Entity.h"

class AnimationSheet;
class Camera;
class PhysicsBody;
class Sprite;

enum class MoveState : int {
    Cruising = 0,  // facing the target, thrusting
    Turning = 1,   // turning toward the target
    Stopped = 2,   // no target; the next waypoint is taken when there is one
};

// What the hero controller keeps between steps; one set per hero.
struct HeroControl {
    bool lastLeftDown = false;
    bool cursorWasOnHero = false;
    float strokeClock = 0.0f;
};

// Everything that swims: the hero (isHero set) and every creature kind. It owns its sprite and
// its physics sphere, and steers toward a target or along waypoints with a turn rate, a speed cap
// and a drag of its own.
class Creature : public Entity {
  public:
    explicit Creature(float depth);
    ~Creature() override;

    int GetCategory() override { return isHero ? kCategoryHero : kCategoryHostile; }
    bool OnCollide(Entity* other) override;
    void Update(float dt) override;
    bool Render() override;
    Vec3* GetPosition() override { return &position; }
    void Kill() override { dead = true; }
    bool IsDead() override { return dead; }

    virtual void SetScale(float s);
    virtual void SetPositionKeepHome(const Vec3& p);
    virtual void SetSpeed(float s) { speed = s; }
    virtual void SetTurnRate(float r) { turnRate = r; }
    virtual void SetCamera(Camera* c) { camera = c; }
    virtual void AddWaypoint(const Vec3& p) { waypoints.push_back(p); }
    virtual bool DrawBody();

    // A new sprite on the sheet at frame 0, the sphere sized from the sheet's cell and the sprite
    // at the creature's depth. A null sheet keeps the old picture.
    void SetTexture(AnimationSheet* sheet);

    const Vec3& GetFacing() const { return facing; }

    void MoveTo(const Vec3& p);
    void ForceMoveTo(const Vec3& p);
    // Turns toward a unit direction at rate degrees per second; true when already facing it or
    // when the turn crossed it. aligned (when given) is set once within the threshold, or within
    // the snap margin.
    bool SteerToward(const Vec3& dir, float dt, float rate, float threshold, bool snap, bool* aligned);
    // The aligned test of SteerToward without turning.
    bool Faces(const Vec3& dir, float threshold, bool snap) const;
    void Animate(float dt);
    void TickStatusEffects(std::map<StatusEffectCallback, StatusEffect>& effects, float dt);
    // Starts the effect, or restarts it at its full length when it is already on. Null does
    // nothing.
    void ApplyStatusEffect(StatusEffectCallback callback);
    // Negative amounts are cold, others heat.
    void TakeDamage(float amount);
    // A speech bubble over the creature, unless its last line is still showing.
    void Say(std::string_view text, uint32_t colour);
    void UnregisterSpeechCooldown();
    // The hero's own step, after the shared timers.
    void UpdateHero(float dt);

    PhysicsBody* Physics() const { return phys.get(); }
    Sprite* GetSprite() const { return sprite.get(); }

    Orientation orientation;
    Vec3 position;
    Vec3 facing{1.0f, 0.0f, 0.0f};
    Vec3 velocity;
    float speed = 215.3f;
    float thrust = 1.0f;
    float currentThrust = 0.0f;
    float turnRate = 318.5f;
    float speedCapFactor = 0.0f;
    float extraDrag = 0.0f;
    bool dead = false;
    float maxHealth = 100.0f;
    MoveState moveState = MoveState::Stopped;
    std::deque<Vec3> waypoints;
    Vec3 moveTarget;
    float coldResistance = 0.0f;
    float heatResistance = 0.0f;
    bool stopOnArrival = false;
    bool isHero = false;
    float knockTimer = 0.0f;
    bool swimsWhileTurning = false;
    float lastBank = 0.0f;
    float lagAngle = 0.0f;
    float strokeTimer = 0.0f;
    float attackTimer = 0.0f;
    float idleTimer = 0.0f;
    bool busy = false;
    bool drawnThisFrame = false;
    int strokeFirst = -1, strokeSecond = 0, strokeCount = 0;
    float strokeRate = 0.0f;
    int attackFirst = -1, attackSecond = 0, attackCount = 0;
    float attackRate = 0.0f;
    int restFrame = -1;
    int idleFirst = 0, idleCount = 0;
    float idleRate = 0.0f;
    bool attackHold = false;
    Camera* camera = nullptr;
    float speechCooldown = 0.0f;
    float health = 100.0f;
    float commandTimer = 0.0f;
    float bubbleTimer = 0.0f;
    float castSoundTimer = 0.0f;
    // The conversation a friend opens when clicked.
    int32_t conversationId = 0;
    // Set by the elite roll of thinking creatures; shown on the hover bar.
    bool elite = false;
    HeroControl heroControl;

  protected:
    // Frame shown now, or -1 without a sprite.
    int ShownFrame() const;
    void ShowFrame(int frame);
    // Position and velocity from the physics body, flat on z, the speed cut to 600.
    void ReadBody();
    void LeaveBubble();

    std::unique_ptr<Sprite> sprite;
    // The physics record; its ODE body (phys->OdeBody()) is null while parked.
    std::unique_ptr<PhysicsBody> phys;
};

// Every speech timer that is running, counted down by the player's update.
extern std::set<float*> SpeechCooldowns;
void TickSpeechCooldowns(float dt);

// A line of the hero's: swallowed while the hero's last line shows, unless forced; a forced line
// leaves the timer alone.
void HeroSay(std::string_view text, int32_t bubbleFrame, bool forced);

// The fastest any creature moves, in units per second.
constexpr float kMaxCreatureSpeed = 600.0f;
