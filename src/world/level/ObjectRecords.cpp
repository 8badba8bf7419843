/*
 * Turns level file records into crystals, trigger zones, movables, gates, doodads, vents, spawn
 * points and chests, and writes them back. RegisterObjectRecords puts each reader and writer pair
 * into the shared record table. A reader consumes its fields in file order before it creates
 * anything, so a failed read leaves no half-made object behind; only the goal zone loads its
 * entity block after it exists. With no gEntityManager the fields are still consumed and nothing
 * is made. Each writer must emit the fields in the order its reader expects, so change the two
 * together, along with the record's shape.
 */
#include "world/level/ObjectRecords.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "base/Debug.h"
#include "base/Random.h"
#include "render/AnimationSheet.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "world/EntityManager.h"
#include "world/creatures/Creature.h"
#include "world/level/DataFile.h"
#include "world/level/LevelRecords.h"
#include "world/objects/Crystal.h"
#include "world/objects/Doodad.h"
#include "world/objects/Gateway.h"
#include "world/objects/HeatVent.h"
#include "world/objects/Movable.h"
#include "world/objects/TreasureChest.h"
#include "world/objects/TriggerZone.h"

namespace {

using datafile::ReadChar;
using datafile::ReadInt;
using datafile::ReadNumber;
using datafile::ReadUnsigned;

using recordio::Int;
using recordio::kMaxTexturePath;
using recordio::kUnscale;
using recordio::Num;
using recordio::TextureFile;

// What the game can use of a record's numbers. Beyond is damage: summed over the equipment or
// scaled by the step, such a number reaches infinity.
constexpr float kMaxItemWord = 1.0e6f;
// Applied in both directions, from -16 to 16: a scale of 20 comes in as 16, while zero and
// negative scales within the range pass unchanged.
constexpr float kMaxSpriteScale = 16.0f;
constexpr float kMaxTemperatureRate = 1.0e4f;  // degrees a second
constexpr float kMaxThreshold = 1.0e6f;        // a size or a count of meals
constexpr float kFullTurn = 360.0f;

Orientation Turned(float degrees) {
    Orientation o;
    o.FromAngle(degrees);
    return o;
}

// Tags 1 to 4: the kind decides, not the tag.
void ReadCrystal(int, RecordContext& c) {
    float x = 0, y = 0, scale = 0, rate = 0;
    int32_t kind = 0;
    // The short-circuit chain fixes the field order: position, kind, scale, rate. The first
    // failure skips the rest and leaves the world untouched.
    if (!c.ReadPosition(x, y) || !ReadInt(c.in, kind) ||
        !c.ReadBounded(scale, -kMaxSpriteScale, kMaxSpriteScale, "crystal scale") ||
        !c.ReadBounded(rate, -kMaxTemperatureRate, kMaxTemperatureRate, "crystal rate")) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    Crystal* crystal = gEntityManager->SpawnCrystal(0.0f);
    crystal->SetTexture(c.sheets ? c.sheets->crystals : nullptr);
    crystal->SetPosition(Vec3(x, y, 0));
    Sprite* s = crystal->GetSprite();
    // Kinds 0 and 1 use the kind as the frame and take the scale and rate. Any other kind ignores
    // both numbers, although they had to be read to get past them.
    if (kind == 0 || kind == 1) {
        if (s) {
            s->SetFrame(kind, false);
            s->SetScale(scale, scale);
        }
        crystal->temperatureRate = rate;
        crystal->heatSource = 1.0f;
    } else {
        if (s) {
            // Kind 2 keeps frame 2 and a fireKind of 1. Every remaining value, such as 7 or -1,
            // falls to frame 3 with a fireKind of 0.
            s->SetFrame(kind == 2 ? 2 : 3, false);
        }
        crystal->heatSource = 0.0f;
        crystal->fireKind = kind == 2 ? 1.0f : 0.0f;
    }
}

void WriteCrystal(Entity& e, std::ostream& out) {
    auto& crystal = static_cast<Crystal&>(e);
    const Sprite* s = crystal.GetSprite();
    Num(out, crystal.position.x);
    Num(out, crystal.position.y);
    // The sprite's frame doubles as the kind, so a crystal read as kind 7 is written as 3. Without
    // a sprite 3 is written as well.
    Int(out, s ? s->frame : 3);
    // A stored scale of 0.75 times 1.3333334 gives back the 1 that the file held; the fallback for
    // a missing sprite therefore also writes 1.
    Num(out, (s ? s->scale[0] : 0.75f) * kUnscale);
    Num(out, crystal.temperatureRate);
    out << '\n';
}

void ReadGoal(int, RecordContext& c) {
    float x = 0, y = 0, radius = 0;
    uint32_t entry = 0;
    LevelExitRequest request;
    // The entity block at the end of the record is not read here. It has to be loaded by a zone,
    // which is why the branch without a manager below builds one too.
    if (!c.ReadPosition(x, y) || !ReadUnsigned(c.in, entry) || !ReadNumber(c.in, radius) ||
        !datafile::ReadFreeText(c.in, request.text) || !c.ReadLevelTarget(request.targetLevel)) {
        return;
    }
    request.entryId = static_cast<int32_t>(entry);
    if (!gEntityManager) {
        // A temporary zone consumes the entity block, so the stream ends up where it would after a
        // real goal.
        TriggerZone dropped(false, 0.5f);
        dropped.Load(c.in);  // read whole, made nowhere
        return;
    }
    auto* zone = new TriggerZone(false, 0.5f);
    gEntityManager->Add(zone);
    zone->SetFlags(kZoneClicked, 0.0f);
    zone->SetPosition(Vec3(x, y, 0));
    // The request is moved from and must not be used after this line.
    zone->AddLevelEndAction(std::move(request));
    zone->SetRadius(radius);
    zone->SetTypeId(SAVE_LEVEL_END_GOAL);
    // Load follows the setters, so whatever the block restores overrides what they set. The
    // texture and the sprite scale come after it and so are applied last.
    zone->Load(c.in);
    zone->SetTexture(c.sheets ? c.sheets->whirlpool : nullptr);
    if (Sprite* s = zone->GetSprite()) {
        s->SetScale(4.0f, 4.0f);
    }
}

void WriteGoal(Entity& e, std::ostream& out) {
    auto& zone = static_cast<TriggerZone&>(e);
    const LevelExitRequest* request = zone.ExitRequest();
    Num(out, zone.position.x);
    Num(out, zone.position.y);
    // The id is written unsigned to match ReadUnsigned: an entryId of -1 goes out as 4294967295
    // and the reader's cast turns it back into -1.
    Int(out, static_cast<uint32_t>(request ? request->entryId : 0));
    Num(out, zone.Radius());
    datafile::WriteFreeText(out, request ? request->text : std::string());
    datafile::WriteFreeText(out, request ? request->targetLevel : std::string());
    zone.Save(out);
}

void ReadLevelEnd(int tag, RecordContext& c) {
    float threshold = 0;
    LevelExitRequest request;
    // These zones have no position in their record: it holds just the threshold, the text and the
    // target level.
    if (!c.ReadBounded(threshold, 0.0f, kMaxThreshold, "zone threshold") ||
        !datafile::ReadFreeText(c.in, request.text) || !c.ReadLevelTarget(request.targetLevel)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    auto* zone = new TriggerZone(true, 0.5f);
    gEntityManager->Add(zone);
    // One reader serves two tags, and the tag picks the condition that the threshold is compared
    // under.
    zone->AddCondition(tag == SAVE_LEVEL_END_GROWTH ? LevelEndGrowthCondition : LevelEndEatsCondition,
                       threshold);
    zone->AddLevelEndAction(std::move(request));
    // Goal, growth and eats zones share one class, so the type id is what tells their records
    // apart.
    zone->SetTypeId(tag);
}

void WriteLevelEnd(Entity& e, std::ostream& out) {
    auto& zone = static_cast<TriggerZone&>(e);
    // Starts at 0 so that a defined number is written even if FirstThreshold leaves it alone.
    float threshold = 0.0f;
    zone.FirstThreshold(threshold);
    const LevelExitRequest* request = zone.ExitRequest();
    Num(out, threshold);
    datafile::WriteFreeText(out, request ? request->text : std::string());
    datafile::WriteFreeText(out, request ? request->targetLevel : std::string());
}

void ReadMovable(int, RecordContext& c) {
    float x = 0, y = 0;
    uint32_t key = 0;
    int32_t expires = 0;
    std::string texture;
    if (!c.ReadPosition(x, y) || !ReadUnsigned(c.in, key) || !ReadInt(c.in, expires) ||
        !c.ReadPath(texture, kMaxTexturePath)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    // The sheet is fetched only after the whole record has been read and a manager is known to
    // exist, so a dropped record requests no texture. An empty or refused path gives a null sheet.
    AnimationSheet* sheet = texture.empty() ? nullptr : GetSheet(texture, 1, 1, false);
    auto* m = new Movable(20.0f);
    gEntityManager->Add(m);
    m->SetTexture(sheet);
    m->SetPosition(Vec3(x, y, 0));
    m->keyKind = static_cast<int32_t>(key);
    m->expires = expires != 0;
}

void WriteMovable(Entity& e, std::ostream& out) {
    auto& m = static_cast<Movable&>(e);
    Num(out, m.position.x);
    Num(out, m.position.y);
    Int(out, static_cast<uint32_t>(m.keyKind));
    Int(out, m.expires ? 1 : 0);
    datafile::WriteFreeText(out, TextureFile(m.GetSprite()));
}

void ReadGate(int, RecordContext& c) {
    float x = 0, y = 0, scale = 0, angle = 0;
    uint32_t openKey = 0, closeKey = 0;
    int32_t red = 0, green = 0, blue = 0, alpha = 0, open = 0;
    if (!c.ReadPosition(x, y) || !c.ReadBounded(scale, -kMaxSpriteScale, kMaxSpriteScale, "gate scale") ||
        !ReadNumber(c.in, angle) || !ReadUnsigned(c.in, openKey) || !ReadUnsigned(c.in, closeKey) ||
        !ReadInt(c.in, red) || !ReadInt(c.in, green) || !ReadInt(c.in, blue) || !ReadInt(c.in, alpha) ||
        !ReadInt(c.in, open)) {
        return;
    }
    // The negated comparison catches NaN as well as large angles, while exactly 360 passes
    // unchanged. fmod keeps the sign: 450 becomes 90 and -725 becomes -5. NaN and infinities
    // become 0.
    if (!(std::fabs(angle) <= kFullTurn)) {
        // The same turn within one round, so the gate looks as its file meant.
        const float turned = std::isfinite(angle) ? std::fmod(angle, kFullTurn) : 0.0f;
        DebugPrint(("Level file: gate angle " + datafile::FormatNumber(angle) + " is out of range; " +
                    datafile::FormatNumber(turned) + " taken")
                       .c_str());
        angle = turned;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    auto* gate = new ClamGateway(34.0f);
    gEntityManager->Add(gate);
    gate->SetTexture(GetSheet("Textures/ClamGate.png", 2, 1, false));
    gate->SetPosition(Vec3(x, y, 0));
    if (Sprite* s = gate->GetSprite()) {
        s->SetOrientation(Turned(angle));
        s->SetScale(scale, scale);
    }
    gate->SetKeysFromRecord(openKey, closeKey);
    gate->SetTint(red, green, blue, alpha);
    gate->SetOpen(open != 0);
}

void WriteGate(Entity& e, std::ostream& out) {
    // The reader makes a ClamGateway, but everything written here is reachable through the Gateway
    // base.
    auto& gate = static_cast<Gateway&>(e);
    const Sprite* s = gate.GetSprite();
    Num(out, gate.position.x);
    Num(out, gate.position.y);
    Num(out, (s ? s->scale[0] : 0.75f) * kUnscale);
    Num(out, s ? s->orientation.angle : 0.0f);
    Int(out, static_cast<uint32_t>(gate.openKey));
    Int(out, static_cast<uint32_t>(gate.closeKey));
    // The tint is packed as 0xAARRGGBB, while the file wants red, green, blue, alpha. 0x80FF4020
    // is written as 255 64 32 128; the masks keep each channel within 0 to 255.
    Int(out, gate.tint >> 16 & 0xFF);
    Int(out, gate.tint >> 8 & 0xFF);
    Int(out, gate.tint & 0xFF);
    Int(out, gate.tint >> 24 & 0xFF);
    out << '\n' << (gate.open ? "1" : "0") << '\n';
}

void ReadDoodad(int, RecordContext& c) {
    float x = 0, y = 0, scale = 0, angle = 0;
    int32_t mirror = 0, depth = 0, solid = 0, fade = 0, frame = 0;
    std::string texture;
    if (!c.ReadPosition(x, y) || !ReadNumber(c.in, scale) || !ReadNumber(c.in, angle) ||
        !ReadInt(c.in, mirror) || !ReadInt(c.in, depth) || !ReadInt(c.in, solid) || !ReadInt(c.in, fade) ||
        !ReadInt(c.in, frame) || !c.ReadPath(texture, kMaxTexturePath)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    AnimationSheet* sheet = texture.empty() ? nullptr : GetSheet(texture, 1, 1, false);
    // The manager creates the doodad itself, so unlike the objects made with new it needs no Add
    // call here.
    Doodad* d = gEntityManager->SpawnDoodad(static_cast<float>(depth), solid != 0);
    d->SetTexture(sheet);
    d->SetFrame(frame);
    d->SetPosition(Vec3(x, y, 0));
    d->SetRotation(angle);
    d->SetScale(scale);
    d->SetFlipped(mirror != 0);
    d->SetTypeId(SAVE_CUSTOM_DOODAD);
    if (fade != 0) {
        d->SetFade(true);
        // Setting the depth again after SetFade gives the record's depth the last word.
        d->SetDepth(static_cast<float>(depth));
    }
}

void WriteDoodad(Entity& e, std::ostream& out) {
    auto& d = static_cast<Doodad&>(e);
    const Sprite* s = d.GetSprite();
    Num(out, d.position.x);
    Num(out, d.position.y);
    Num(out, s ? s->scale[0] : 1.0f);
    Num(out, d.orientation.angle);
    Int(out, 1);
    // The depth field is an integer in the file, so a fractional depth loses its fraction: 2.75 is
    // written as 2.
    Int(out, static_cast<int64_t>(d.depth));
    Int(out, d.solid ? 1 : 0);
    Int(out, d.fade ? 1 : 0);
    Int(out, s ? s->frame : 0);
    datafile::WriteFreeText(out, TextureFile(s));
}

void ReadVent(int, RecordContext& c) {
    float x = 0, y = 0;
    if (!c.ReadPosition(x, y)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    auto* vent = new HeatVent(13.0f);
    gEntityManager->Add(vent);
    vent->SetTexture(c.sheets ? c.sheets->heatVent : nullptr);
    vent->SetPosition(Vec3(x, y, 0));
    // The draw is made whether or not there is a sprite, so the random sequence advances equally
    // in both cases. The result is not saved by WriteVent, and a vent may face the other way after
    // a reload.
    bool mirrored = Random::Range(0, 1) == 0;
    if (Sprite* s = vent->GetSprite()) {
        s->SetOrientation(Turned(180.0f));
        if (mirrored) {
            s->FlipHorizontal();
        }
    }
}

void WriteVent(Entity& e, std::ostream& out) {
    auto& vent = static_cast<HeatVent&>(e);
    Num(out, vent.position.x);
    Num(out, vent.position.y);
    out << '\n';
}

void ReadSpawnPoint(int, RecordContext& c) {
    float x = 0, y = 0, depth = 0;
    int32_t entry = 0;
    std::string texture;
    if (!c.ReadPosition(x, y) || !datafile::ReadCoordinate(c.in, depth) || !ReadInt(c.in, entry) ||
        !c.ReadPath(texture, kMaxTexturePath)) {
        return;
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    AnimationSheet* sheet = texture.empty() ? nullptr : GetSheet(texture, 1, 1, false);
    auto* spawn = new SpawnPoint(depth);
    spawn->spawnId = entry;
    spawn->SetTexture(sheet);
    spawn->SetPosition(Vec3(x, y, 0));
    gEntityManager->Add(spawn);
    // Every spawn point with the requested id moves the hero, so with duplicates the last one in
    // the file wins. x and y already include any override point.
    if (entry == c.options.spawnId) {
        // dynamic_cast yields null for a null hero as well as for one that is not a Creature; the
        // spawn point itself is kept either way.
        if (auto* hero = dynamic_cast<Creature*>(c.hero)) {
            hero->SetPositionKeepHome(Vec3(x, y, 0));
            if (RendererInstance) {
                // Runs after the move because it is given the hero's new position.
                RendererInstance->UpdateBackdrop(hero->position, 0.0f, 0.0f);
            }
        }
    }
}

void WriteSpawnPoint(Entity& e, std::ostream& out) {
    auto& spawn = static_cast<SpawnPoint&>(e);
    Num(out, spawn.position.x);
    Num(out, spawn.position.y);
    Num(out, spawn.depth);
    Int(out, static_cast<uint32_t>(spawn.spawnId));
    datafile::WriteFreeText(out, TextureFile(spawn.GetSprite()));
}

// The item words of a chest record, in the file's order.
constexpr float ItemStats::*kChestWords[] = {
    &ItemStats::Bonus3,  &ItemStats::Bonus14, &ItemStats::Bonus17, &ItemStats::Bonus13, &ItemStats::Bonus19,
    &ItemStats::Bonus11, &ItemStats::Bonus10, &ItemStats::Bonus12, &ItemStats::Bonus16, &ItemStats::Bonus15,
    &ItemStats::Bonus5,  &ItemStats::Bonus8,  &ItemStats::Bonus6,  &ItemStats::Bonus18, &ItemStats::Bonus7,
    &ItemStats::Bonus9,  &ItemStats::Quality, &ItemStats::Value,   &ItemStats::Bonus1,  &ItemStats::Bonus2,
    &ItemStats::Bonus4,
};
// ReadChest and WriteChest both walk this list, so its order is the file format: swapping two
// entries would give existing files different bonuses. A change of length must also be carried
// into kChestShape, which spells out one n for each word.
static_assert(std::size(kChestWords) == 21);

void ReadChest(int, RecordContext& c) {
    float x = 0, y = 0, lootTag = 0;
    int32_t expires = 0, frame = 0;
    char marker = 0;
    if (!c.ReadPosition(x, y) || !ReadInt(c.in, expires) || !ReadInt(c.in, frame) ||
        !ReadNumber(c.in, lootTag) || !ReadChar(c.in, marker)) {
        return;
    }
    // Only 'x' means no item; any other character announces the 21 words, the spare word and the
    // name.
    bool carriesItem = marker != 'x';
    ItemStats stats;
    std::string name;
    if (carriesItem) {
        for (float ItemStats::*word : kChestWords) {
            // Bounded values go into a local ItemStats, so a failure midway returns before any
            // chest exists.
            if (!c.ReadBounded(stats.*word, -kMaxItemWord, kMaxItemWord, "chest item word")) {
                return;
            }
        }
        uint32_t spare = 0;
        if (!ReadUnsigned(c.in, spare) || !datafile::ReadFreeText(c.in, name)) {
            return;
        }
        stats.Spare = static_cast<int32_t>(spare);
    }
    if (!gEntityManager) {
        return;  // read whole, made nowhere
    }
    AnimationSheet* sheet = GetSheet("Textures\\creatures\\treasure.png", 16, 16, false);
    auto* chest = new TreasureChest(20.0f, 10, 0);
    gEntityManager->Add(chest);
    chest->SetTexture(sheet);
    chest->SetPosition(Vec3(x, y, 0));
    chest->keyKind = -1;
    // The tag's 32 bits travel through the file as a float, so the bits are reinterpreted, not
    // converted: a field of 1 becomes 0x3F800000. A static_cast would yield 1 and break the match
    // with WriteChest.
    chest->item.LootTag = std::bit_cast<uint32_t>(lootTag);
    // Without item words the frame from the file is ignored, and the icon follows the base type of
    // the item the chest already has.
    chest->iconFrame = carriesItem ? frame : chest->item.BaseType;
    if (Sprite* s = chest->GetSprite()) {
        s->SetFrame(chest->iconFrame, false);
        s->SetOrientation(Turned(180.0f));
    }
    chest->expires = expires != 0;
    if (carriesItem) {
        // The stats replace those of the item made with the chest; without item words that item
        // stays as it is.
        chest->item.Stats = stats;
        chest->SetItemName(name);
    }
}

void WriteChest(Entity& e, std::ostream& out) {
    auto& chest = static_cast<TreasureChest&>(e);
    const Sprite* s = chest.GetSprite();
    Num(out, chest.position.x);
    Num(out, chest.position.y);
    Int(out, chest.expires ? 1 : 0);
    Int(out, s ? s->frame : chest.iconFrame);
    Num(out, std::bit_cast<float>(chest.item.LootTag));
    // The marker is always 'a', so the full item follows even for a chest whose own record had
    // 'x'. Reading it back takes the item branch and restores these stats.
    out << "a ";
    for (float ItemStats::*word : kChestWords) {
        Num(out, chest.item.Stats.*word);
    }
    Int(out, static_cast<uint32_t>(chest.item.Stats.Spare));
    datafile::WriteFreeText(out, chest.item.NameText());
}

}  // namespace

void RegisterObjectRecords(RecordKind* table) {
    // Only read and write are filled in; the shape already in the entry must survive, as a null
    // shape means the tag has no record.
    auto give = [table](int tag, RecordReader read, RecordWriter write) {
        table[tag].read = read;
        table[tag].write = write;
    };
    // Relies on the crystal tags being consecutive. All of them share one reader, which goes by
    // the kind field.
    for (int tag = SAVE_CRYSTAL_RED; tag <= SAVE_CRYSTAL_ICE; ++tag) {
        give(tag, ReadCrystal, WriteCrystal);
    }
    give(SAVE_LEVEL_END_GOAL, ReadGoal, WriteGoal);
    give(SAVE_LEVEL_END_GROWTH, ReadLevelEnd, WriteLevelEnd);
    give(SAVE_LEVEL_END_EATS, ReadLevelEnd, WriteLevelEnd);
    give(SAVE_MOVABLE, ReadMovable, WriteMovable);
    give(SAVE_GATEWAY_CLAM, ReadGate, WriteGate);
    give(SAVE_CUSTOM_DOODAD, ReadDoodad, WriteDoodad);
    give(SAVE_HEATVENT, ReadVent, WriteVent);
    give(SAVE_SPAWNPOINT, ReadSpawnPoint, WriteSpawnPoint);
    give(SAVE_TREASURE, ReadChest, WriteChest);
}
