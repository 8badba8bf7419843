#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/VecMath.h"

class AnimationSheet;
class Entity;
class PhysicsBody;
class Sprite;

// What the level objects share: the picture they get from a sheet, the near-the-hero test that
// decides whether they draw, and the sound they play.
namespace objects {

// Objects draw only while the hero is less than this far away on y.
constexpr float kDrawReach = 450.0f;

bool HeroNearOnY(const Vec3& p);

// A new sprite at the origin on the sheet showing frame; null for a null sheet.
std::unique_ptr<Sprite> MakeSprite(AnimationSheet* sheet, int frame);

// The sprite's depth, with its corners at z = 45 - depth.
void PlaceAtDepth(Sprite& sprite, float depth);

// Half the diagonal of a cell of the sheet.
float HalfDiagonal(const AnimationSheet& sheet);

// The picture most objects take: frame on the sheet, the sphere (when there is one) half the
// cell's diagonal, the sprite at depth. A null sheet keeps what the object had, says so for who,
// and gives false.
bool TakePicture(const char* who, AnimationSheet* sheet, int frame, float depth, PhysicsBody* physics,
                 std::unique_ptr<Sprite>& sprite);

// Into the frame's sorted batch, when there is a renderer.
void Queue(Sprite& sprite);

// Sound effect by id, through the program.
void PlaySample(int id);

// Whether a mouse button (0 left, 1 right) is held now.
bool MouseHeld(int button);

// Where a carried object sits: the hero's mouth, his facing and his turn.
struct HeroPose {
    Vec3 mouth;
    Vec3 facing;
    Orientation orientation;
};
// False while there is no hero.
bool GetHeroPose(HeroPose& out);

// A line of the hero's, with the speech bubble on frame bubbleFrame.
void HeroSays(std::string_view text, int bubbleFrame, bool forced);

// Eight sparks flying out from position.
void ParticleBurst(const Vec3& position, uint32_t colour, const char* sheetPath, float life, bool friendly);

// Three-dimensional distance.
float Distance(const Vec3& a, const Vec3& b);

}  // namespace objects
