/*
 * Gives record tests a world in which text can be read into real objects and written back to text.
 * SetUp registers the images before it fetches the sheets, then points the read targets at the
 * sheets, the conversation table and the intro string. Read and Written then work on the same
 * entities, so a test can compare a round trip.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Random.h"
#include "render/RenderFixture.h"
#include "world/EntityManager.h"
#include "world/PhysicsWorld.h"
#include "world/level/Conversation.h"
#include "world/level/DataMap.h"
#include "world/level/LevelRecords.h"

namespace leveltest {

// The program's objects with an image for every sheet the records ask for and a running physics
// world, so each record makes its real object.
class RecordWorld : public TexturesFixture {
  protected:
    void SetUp() override {
        TexturesFixture::SetUp();
        for (const char* file :
             {"Textures/crystals.png", "Textures/creatures/penguin.tga", "Textures/creatures/manta.tga",
              "Textures/creatures/turtlesprite.png", "Textures/creatures/fishcomposite.tga",
              "Textures/heatvent.png", "Textures/creatures/lobster.tga", "Textures/creatures/polarbear.tga",
              "Textures/creatures/jellyfish.tga", "Textures/whirlpool.png", "Textures/creatures/spore.png",
              "Textures/LifeComposite.png", "Textures/LifeComposite2.png"}) {
            images.files[file] = {512, 512};
        }
        ASSERT_TRUE(StartPhysicsEngine());
        ASSERT_TRUE(objects.physics.Init());
        // A fixed seed makes whatever the records draw from Random repeat from run to run.
        Random::SeedWith(1234);
        sheets = FetchRecordSheets();
        targets.sheets = &sheets;
        targets.conversations = &objects.conversations;
        targets.introText = &intro;
    }
    // Entities go first, while the physics world still exists.
    void TearDown() override {
        objects.entities.DeleteAll();
        objects.physics.Destroy();
        StopPhysicsEngine();
    }

    ReadResult Read(const std::string& text) { return ReadObjectList(text, options, targets); }
    // The live objects as the level writer writes them, after the intro line.
    std::string Written() const {
        // An empty intro still writes its line, which is cut off here so that only the lines after
        // it are compared. Bytes without that prefix are returned whole.
        std::string bytes = EncodeDataMap("", objects.conversations, objects.entities);
        const std::string intro = "128 s\r\n";
        return bytes.rfind(intro, 0) == 0 ? bytes.substr(intro.size()) : bytes;
    }
    // Matches derived types too. The pointers are borrowed and end with the entities.
    template <typename T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        objects.entities.ForEach([&out](Entity* e) {
            if (auto* t = dynamic_cast<T*>(e)) {
                out.push_back(t);
            }
        });
        return out;
    }

    RecordSheets sheets;
    ReadOptions options;
    ReadTargets targets;
    std::string intro;
};

}  // namespace leveltest
