// The rules of play that the player's state carries: health and growth, temperature, crystals,
// experience, the hero's steering from the cursor and the hover information.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/FixedText.h"
#include "base/Hooks.h"
#include "base/Random.h"
#include "base/Services.h"
#include "base/SoundId.h"
#include "platform/pure/Crt.h"
#include "render/Camera.h"
#include "world/PhysicsBody.h"
#include "world/PlayerState.h"
#include "world/WorldEffects.h"
#include "world/WorldMouse.h"
#include "world/creatures/Creature.h"

namespace {

constexpr int kPlainBubble = 0;

void Play(int soundId) {
    if (gHooks.PlaySample) {
        gHooks.PlaySample(soundId);
    }
}

bool InsideScreen(int x, int y) {
    return x >= 0 && x <= 800 && y >= 0 && y <= 600;
}

// Keeps table lookups in range: level 0 reads the row of level 1, and a level past the top reads
// the top row.
int32_t LevelIndex(int32_t level) {
    return std::clamp(level, int32_t{1}, kMaxCharacterLevel);
}

// A gain that stops at the top; a count already past it (set from outside) stays where it is.
int32_t GainUpTo(int32_t count, int32_t gain, int32_t top) {
    if (count >= top) {
        return count;
    }
    // Summed in 64 bits, so a large gain cannot wrap before it is capped.
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(count) + gain, top));
}

}  // namespace

float PlayerState::MaxHealth() const {
    return 25.0f * static_cast<float>(Level) + EquipmentBonus.Bonus5 + 800.0f;
}

// Level 10 without a bonus and with a factor of 0.5 gives (500 + 800) * 0.5 = 650.
float PlayerState::AutoConsumeThreshold() const {
    return (50.0f * static_cast<float>(Level) + EquipmentBonus.Bonus6 + 800.0f) * AutoConsumeFactor;
}

// Runs the timers, then automatic crystals, steering, growth and temperature drift. The move
// requests are used up here, so they must be raised again before each Update that should act on
// them.
void PlayerState::Update(float dt) {
    CharmCooldown -= dt;
    if (CharmCooldown < 0.0f) {
        CharmCooldown = 0.0f;
    }
    ComboTimer -= dt;
    if (ComboTimer < 0.0f) {
        ComboMeter = 0.0f;
        ComboTimer = 0.0f;
    }
    LungeCooldown -= dt;
    // Lands on exactly zero, because OnHoverEntity tests the cooldown for equality with 0.
    if (LungeCooldown < 0.0f) {
        LungeCooldown = 0.0f;
    }

    // At most one crystal goes per update. With a threshold of 650, mode 1 uses a shard below 650
    // and mode 2 an ice crystal above -650. The amount is a flat 350, while the manual methods
    // scale theirs with Level.
    if (AutoConsumeOn) {
        float threshold = AutoConsumeThreshold();
        if (AutoConsumeMode == 1 && FireShards > 0 && threshold > Temperature) {
            FireShards -= 1;
            AddTemperature(350.0f);
            HeroSay("Auto Consuming Lava Crystal!", kPlainBubble, false);
        } else if (AutoConsumeMode == 2 && IceCrystals > 0 && -threshold < Temperature) {
            IceCrystals -= 1;
            AddTemperature(-350.0f);
            HeroSay("Auto Consuming Ice Crystal!", kPlainBubble, false);
        }
    }

    TickSpeechCooldowns(dt);

    if (DraggedItem && DragCallback) {
        DragCallback(DraggedItem);
    }

    ScreenMouse mouse = ReadScreenMouse();
    int cursorX = mouse.x;
    int cursorY = mouse.y;
    bool leftHeld = mouse.leftHeld;
    if (Hero) {
        // Without a camera there is no world point under the cursor to steer to.
        if (ActiveCamera) {
            Vec3 point;
            ActiveCamera->ScreenToWorld(point, cursorX, cursorY);
            // The hero sits at the screen centre: a cursor on it turns it on the spot, whatever
            // was asked. Off the window the steering idles.
            bool onHero = 368 < cursorX && cursorX < 432 && 268 < cursorY && cursorY < 332;
            if (!onHero && !InsideScreen(cursorX, cursorY)) {
                Hero->moveState = MoveState::Stopped;
            } else {
                // MoveRequest wins over ForceMoveRequest, and casting makes a swim into a turn.
                // With neither request and the cursor off the hero, its movement is left as it
                // was.
                bool swim = !onHero && MoveRequest && !CastingFlag;
                bool turn = onHero || (MoveRequest && CastingFlag) || (!MoveRequest && ForceMoveRequest);
                if (swim) {
                    Hero->MoveTo(point);
                } else if (turn) {
                    Hero->ForceMoveTo(point);
                }
            }
        }

        // Growth waits for this update: a resize from inside a collision would break the step.
        if (Size != AppliedSize) {
            Hero->SetScale(1.0f);
            // Recorded only with a hero present, so a size changed without one is applied once
            // there is a hero.
            AppliedSize = Size;
        }
    }

    int32_t slot = SelectedSlot >= 0 && SelectedSlot < kCharmSlotCount ? SelectedSlot : 0;
    // Level 10 drifts 16 units per second; a Bonus7 of 25 makes it 20. Whatever is not a warm
    // charm cools.
    float drift = (static_cast<float>(Level) * 0.1f + 15.0f) * dt * (1.0f + EquipmentBonus.Bonus7 * 0.01f);
    AddTemperature(IsWarmCharm(CharmSlots[slot]) ? drift : -drift);

    MoveRequest = false;
    ForceMoveRequest = false;
    if (Hero) {
        Hero->busy = CastingFlag;
    }

    // With a DragCallback set, letting go of the button does not end the drag here.
    if (!DragCallback && Dragging && !leftHeld) {
        DraggedItem = nullptr;
        Dragging = false;
    }
}

// A positive amount is a meal; zero or less is damage. Passing either end of the health range pins
// Health there, drops the excess and can change Size by one, within 1 and 5; landing exactly on an
// end changes no size. Update applies the new size to the hero.
void PlayerState::ChangeHealth(float amount, const Vec3& position, int element) {
    float change = 0.0f;
    if (amount > 0.0f) {
        int r = Random::Range(0, 2);
        Play(r == 1 ? kSoundEatFish1 : r == 2 ? kSoundEatFish2 : kSoundEatFish3);
        // Meals form a chain while ComboTimer runs, 2.7 seconds from the last one. They add 0,
        // 3.5, 7, then 10.5, so a fourth meal of 10 heals 20.5.
        if (ComboTimer > 0.0f) {
            ComboMeter += 3.5f;
        }
        change = amount + ComboMeter;
        ComboTimer = 2.7f;
        // Dividing by 3.5 gives the place in the chain: 10.5 becomes 3. Cheers come at the fourth
        // meal and from the ninth on, while the value for the sprites stops at 7.
        int k = plat::RoundHalfEven(static_cast<double>(ComboMeter * 0.2857143f));
        if (k < 0) {
            k = 0;
        }
        if (k == 3 || k > 7) {
            static const char* const kCheers[4] = {"GULP!", "YUM!", "TASTY!", "Mmm..Tasty Fish!"};
            static const int kCheerSounds[4] = {kSoundCombo1, kSoundCombo2, kSoundCombo3, kSoundCombo1};
            int cheer = Random::Range(0, 3);
            HeroSay(kCheers[cheer], 0, false);
            Play(kCheerSounds[cheer]);
            if (k > 7) {
                k = 7;
            }
        }
        Effects().ScoreSprites(Vec3(position.x, position.y + 30.0f, position.z), k);
        if (MealsEaten < kMaxMealsCounted) {
            MealsEaten += 1.0f;
        }
    } else {
        float e = EquipmentBonus.Bonus3;
        if (element > 0) {
            e += EquipmentBonus.Bonus1;
        } else if (element < 0) {
            e += EquipmentBonus.Bonus2;
        }
        // Bonuses are percentages, and negative ones shield: -20 with e = -25 becomes -15. With e
        // = -150 it would be +10, which the next test turns into 0.
        change = amount + amount * e * 0.01f;
        if (change > 0.0f) {
            change = 0.0f;  // damage never heals
        }
    }

    Health += change;
    if (Health < 0.0f) {
        Health = 0.0f;
        Size -= 1.0f;
        if (Size <= 0.0f) {
            Size = 1.0f;
            HeroSay("Be Glad You're in God Mode!", 0, false);
        } else {
            static const char* const kWeaker[3] = {"I Feel Weaker..", "Ouch! That Hurts!", "I'm Starving!"};
            HeroSay(kWeaker[Random::Range(0, 2)], 0, false);
        }
    } else if (Health > MaxHealth()) {
        Health = MaxHealth();
        if (Size < 5.0f) {
            Size += 1.0f;
            static const char* const kStronger[5] = {"Awesome!", "I Feel Good!", "That's Filling!",
                                                     "Wow! Buy Me Today!", "Refreshing!"};
            HeroSay(kStronger[Random::Range(0, 4)], 0, false);
        }
    }
}

void PlayerState::ConsumeFireShard() {
    if (FireShards > 0) {
        FireShards -= 1;
        AddTemperature(static_cast<float>(Level + 14) * 25.0f);
    }
}

void PlayerState::ConsumeIceCrystal() {
    if (IceCrystals > 0) {
        IceCrystals -= 1;
        AddTemperature(-static_cast<float>(Level + 14) * 25.0f);
    }
}

void PlayerState::AddFireShard() {
    FireShards = GainUpTo(FireShards, 1, kMaxCarriedCrystals);
}

void PlayerState::AddIceCrystal() {
    IceCrystals = GainUpTo(IceCrystals, 1, kMaxCarriedCrystals);
}

// Experience holds the progress inside the current level, and Level rises by at most one per call.
// With need 100, going from 90 by 15 levels up and leaves 5, while exactly 100 does not level up
// yet. A surplus beyond the next level's need waits for the next call. A negative xp stops at 0
// and takes no level away.
void PlayerState::AddExperience(int32_t xp) {
    int64_t total = static_cast<int64_t>(Experience) + xp;
    int32_t need = ExperienceTable[LevelIndex(Level)];
    // Past what reaches the top level nothing is of use; at the top that is a full bar.
    Experience = static_cast<int32_t>(std::clamp<int64_t>(total, 0, ExperienceToTop(LevelIndex(Level))));
    if (Level >= kMaxCharacterLevel || Experience <= need) {
        return;
    }
    Experience -= need;
    Level += 1;
    SkillPoints = GainUpTo(SkillPoints, Random::Range(1, 2), kMaxSkillPoints);
    HeroSay("You gained a Level!", 0, true);
    if (gHooks.LevelGained) {
        gHooks.LevelGained();
    }
    Play(kSoundVictory2);
    Effects().ParticleBurst(HeroPosition, 0xBEFFFF00u, "Textures/static.png", 2.0f, true);
}

// Food fish can be lunged at and set no hover information; other creatures set it and are not
// lunged at.
void PlayerState::OnHoverEntity(Creature* creature) {
    if (!creature) {
        return;
    }
    int category = creature->GetCategory();
    if (category == kCategoryFoodFish) {
        if (LungeCooldown != 0.0f || !Hero) {
            return;
        }
        bool leftHeld = gServices && gServices->IsMouseButtonHeld(0);
        Vec3 toTarget(Hero->moveTarget.x - Hero->position.x, Hero->moveTarget.y - Hero->position.y,
                      Hero->moveTarget.z - Hero->position.z);
        toTarget.Normalize();
        // Update copies CastingFlag into busy, so casting blocks the lunge. Keeping the button
        // held can lunge again once the 0.2 seconds have run out.
        if (!Hero->busy && LevelRunning && leftHeld && Hero->Faces(toTarget, 0.9999f, true)) {
            LungeCooldown = 0.2f;
            const Vec3& f = Hero->GetFacing();
            float lunge = Hero->speed + 150.0f;
            if (PhysicsBody* body = Hero->Physics()) {
                body->SetLinearVelocity(Vec3(f.x * lunge, f.y * lunge, f.z * lunge));
            }
            Hero->MoveTo(*creature->GetPosition());
        }
        return;
    }
    // A creature with a maximum of zero shows a ratio of 0 instead of dividing by it.
    float ratio = creature->maxHealth != 0.0f ? creature->health / creature->maxHealth : 0.0f;
    SetHoverInfo(creature->name, ratio, category == kCategoryFriend,
                 category == kCategoryHostile && creature->elite);
}
