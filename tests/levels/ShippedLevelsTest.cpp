#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSource.h"
#include "level/LevelFixture.h"
#include "platform/emu/Files.h"
#include "render/RenderFixture.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/creatures/AICreature.h"
#include "world/level/Conversation.h"
#include "world/level/DataFile.h"
#include "world/level/DataMap.h"
#include "world/level/Level.h"
#include "world/level/LevelPaths.h"
#include "world/level/LevelRecords.h"

namespace fs = std::filesystem;

namespace {

// One record as the game's loader read it, field by field in the record table's shape.
struct Found {
    int tag = 0;
    float x = 0.0f, y = 0.0f;
    std::vector<float> numbers;
    std::vector<int64_t> whole;
    std::vector<std::string> texts;
    std::vector<std::string> files;
    std::string name;
    int quest = 0;
};
std::vector<Found>* gFound = nullptr;

void Probe(int tag, RecordContext& context) {
    Found found;
    found.tag = tag;
    const char* shape = FindRecordKind(tag)->shape;
    bool more = true;
    for (const char* s = shape; more && *s && context.in; ++s) {
        float f = 0.0f;
        int32_t i = 0;
        uint32_t u = 0;
        char c = 0;
        std::string text;
        switch (*s) {
            case 'p':
                context.ReadPosition(found.x, found.y);
                break;
            case 'r':
            case 'n':
                datafile::ReadNumber(context.in, f);
                found.numbers.push_back(f);
                break;
            case 'i':
                datafile::ReadInt(context.in, i);
                found.whole.push_back(i);
                break;
            case 'u':
                datafile::ReadUnsigned(context.in, u);
                found.whole.push_back(u);
                break;
            case 't':
                datafile::ReadFreeText(context.in, text);
                found.texts.push_back(text);
                break;
            case 'f':
                context.ReadPath(text, kMaxFilePath);
                found.files.push_back(text);
                break;
            case 'b': {
                leveltest::Marker block(tag, 0, 0, 0);
                block.Load(context.in);
                found.name = block.name;
                found.quest = block.questId;
                break;
            }
            case 'm':
                // A random chest item ends the record at its marker.
                more = !(datafile::ReadChar(context.in, c) && c == 'x');
                break;
            default:
                break;
        }
    }
    if (context.in && gFound) {
        gFound->push_back(found);
    }
}

fs::path GameDir() {
    const char* dir = std::getenv("BRINE_GAME_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

// Every level folder the build put into the game folder.
std::vector<std::string> ShippedLevelNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(GameDir() / "Levels")) {
        if (entry.is_directory() && fs::exists(entry.path() / "data.map")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FolderOf(const std::string& levelPath) {
    return levelPath.rfind("Levels\\", 0) == 0 ? levelPath.substr(7) : std::string();
}

bool IsCreature(int tag) {
    return tag == SAVE_PENGUIN1 || tag == SAVE_FISHFOOD1 || tag == SAVE_AITOWER || tag == SAVE_DTURTLE ||
           tag == SAVE_MANTA || tag == SAVE_FRIEND_PENGUIN || tag == SAVE_LOBSTER || tag == SAVE_BEAR ||
           tag == SAVE_JELLY;
}

bool MustBeReached(int tag) {
    return tag == SAVE_LEVEL_END_GOAL || tag == SAVE_TREASURE || tag == SAVE_MOVABLE ||
           tag == SAVE_GATEWAY_CLAM || tag == SAVE_FRIEND_PENGUIN || tag == SAVE_SPAWNPOINT;
}

int32_t KeyAt(float x, float y) {
    return CellKey(static_cast<int>(x) >> kCellShift, static_cast<int>(y) >> kCellShift);
}

// What one level says about the levels it leads to.
struct Exit {
    std::string folder;
    int64_t entry = 0;
};

}  // namespace

class ShippedLevels : public RendererFixture {
  protected:
    void SetUp() override {
        RendererFixture::SetUp();
        previous = fs::current_path();
        fs::current_path(GameDir());
        renderer = Renderer::Create();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(StartPhysicsEngine());
        for (int tag = 1; tag < kRecordTags; ++tag) {
            RecordKind& kind = LevelRecordTable()[tag];
            saved[tag] = kind;
            if (kind.shape && tag != kIntroTag && tag != kConversationTag) {
                kind.read = &Probe;
            }
        }
        gFound = &found;
    }
    void TearDown() override {
        gFound = nullptr;
        for (const auto& [tag, kind] : saved) {
            LevelRecordTable()[tag] = kind;
        }
        objects.entities.DeleteAll();
        objects.physics.Destroy();
        HeatMap.clear();
        StopPhysicsEngine();
        fs::current_path(previous);
        RendererFixture::TearDown();
    }

    // The game's own readers in place of the probes.
    void UseGameReaders() {
        for (const auto& [tag, kind] : saved) {
            LevelRecordTable()[tag] = kind;
        }
    }

    // Loads the level through the game's loader; the records land in found.
    void Load(const std::string& name) {
        found.clear();
        ASSERT_TRUE(objects.level.LoadOrSave("Levels\\" + name, false, 0, nullptr)) << name;
    }

    std::vector<Found> found;
    std::map<int, RecordKind> saved;
    fs::path previous;
};

TEST_F(ShippedLevels, EveryLevelIsWholeAndWithinReach) {
    std::vector<std::string> names = ShippedLevelNames();
    ASSERT_FALSE(names.empty());
    std::set<std::string> shipped(names.begin(), names.end());
    std::map<std::string, std::vector<Exit>> exits;
    std::map<std::string, std::set<int64_t>> entries;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Load(name);
        NavGraph& graph = objects.navGraph;
        ASSERT_TRUE(objects.level.hasStartCell);
        Vec3 start = objects.level.startCell;
        int32_t startKey = KeyAt(start.x, start.y);
        ASSERT_TRUE(graph.HasCell(startKey)) << "the start cell is walkable";

        // Every cell the path service can reach from the start.
        std::set<int32_t> reached{startKey};
        std::vector<int32_t> open{startKey};
        while (!open.empty()) {
            int32_t key = open.back();
            open.pop_back();
            for (const NavLink& link : graph.Neighbours(key)) {
                if (graph.HasCell(link.key) && reached.insert(link.key).second) {
                    open.push_back(link.key);
                }
            }
        }

        std::map<int32_t, const Found*> goalsByQuest;
        for (const Found& f : found) {
            SCOPED_TRACE(std::string(SaveTypeName(f.tag)) + " at " + std::to_string(f.x) + "," +
                         std::to_string(f.y));
            if (IsCreature(f.tag)) {
                EXPECT_TRUE(graph.IsWalkable(static_cast<int>(f.x), static_cast<int>(f.y)))
                    << "home walkable";
            }
            if (MustBeReached(f.tag)) {
                EXPECT_TRUE(reached.count(KeyAt(f.x, f.y))) << "reachable from the start";
            }
            for (const std::string& file : f.files) {
                EXPECT_TRUE(fs::is_regular_file(GameDir() / file)) << file;
            }
            if (f.tag == SAVE_FRIEND_PENGUIN) {
                ASSERT_EQ(f.whole.size(), 1u);
                EXPECT_NE(gConversationTable->Find(static_cast<int32_t>(f.whole[0])), nullptr)
                    << "conversation " << f.whole[0];
            }
            if (f.tag == SAVE_LEVEL_END_GOAL && f.quest) {
                goalsByQuest[f.quest] = &f;
            }
            if (f.tag == SAVE_LEVEL_END_GOAL || f.tag == SAVE_LEVEL_END_GROWTH ||
                f.tag == SAVE_LEVEL_END_EATS) {
                ASSERT_EQ(f.texts.size(), 2u);
                Exit exit{FolderOf(f.texts[1]), f.tag == SAVE_LEVEL_END_GOAL ? f.whole.at(0) : 0};
                EXPECT_TRUE(shipped.count(exit.folder)) << "target " << f.texts[1];
                EXPECT_TRUE(LevelFolderHoldsLevel(GameDir().string() + "/" + f.texts[1]))
                    << "target " << f.texts[1] << " holds what a load needs";
                exits[name].push_back(exit);
            }
            if (f.tag == SAVE_SPAWNPOINT) {
                entries[name].insert(f.whole.at(0));
            }
        }
        ASSERT_NE(gConversationTable, nullptr);
        for (const auto& [id, talk] : gConversationTable->All()) {
            SCOPED_TRACE("conversation " + std::to_string(id));
            EXPECT_FALSE(talk.nodes.empty());
            if (talk.portraitPath.size() > 3) {
                EXPECT_TRUE(fs::is_regular_file(GameDir() / talk.portraitPath)) << talk.portraitPath;
            }
            for (const auto& [node, content] : talk.nodes) {
                for (const DialogueChoice& choice : content.choices) {
                    if (choice.kind == 'q') {
                        EXPECT_TRUE(goalsByQuest.count(static_cast<int32_t>(choice.questNumber)))
                            << "quest " << choice.questNumber << " is completed by a goal zone";
                    }
                    if (choice.kind == 's') {
                        EXPECT_TRUE(talk.nodes.count(choice.target)) << "node " << choice.target;
                    }
                }
            }
        }
    }

    // An entry 1..999 names a spawn point of the target; any other entry is the start cell.
    for (const auto& [from, list] : exits) {
        for (const Exit& exit : list) {
            if (exit.entry >= 1 && exit.entry <= 999 && shipped.count(exit.folder)) {
                EXPECT_TRUE(entries[exit.folder].count(exit.entry))
                    << from << " enters " << exit.folder << " at spawn point " << exit.entry;
            }
        }
    }

    // From the home base the chain reaches every level but the title scene, and every level it
    // reaches leads back home.
    auto reachable = [&](const std::string& from) {
        std::set<std::string> seen{from};
        std::vector<std::string> open{from};
        while (!open.empty()) {
            std::string at = open.back();
            open.pop_back();
            for (const Exit& exit : exits[at]) {
                if (seen.insert(exit.folder).second) {
                    open.push_back(exit.folder);
                }
            }
        }
        return seen;
    };
    ASSERT_TRUE(shipped.count("HomeBase"));
    std::set<std::string> fromHome = reachable("HomeBase");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        if (name == "Default") {
            EXPECT_TRUE(exits[name].empty()) << "nothing over the title ends a level";
            continue;
        }
        EXPECT_TRUE(fromHome.count(name)) << "reached from the home base";
        EXPECT_TRUE(reachable(name).count("HomeBase")) << "leads back home";
    }
}

TEST_F(ShippedLevels, TheGameReadsEveryRecordOfEveryLevel) {
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(plat::ReadWholeFile("Levels/" + name + "/data.map", bytes));
        ReadOptions options;
        ReadTargets targets;
        ConversationTable talks;
        std::string intro;
        targets.conversations = &talks;
        targets.introText = &intro;
        found.clear();
        ReadResult result = ReadObjectList(bytes, options, targets);
        EXPECT_FALSE(result.cut);
        size_t records = std::count(bytes.begin(), bytes.end(), '\n');
        EXPECT_GT(result.tags.size(), 0u);
        EXPECT_LT(result.tags.size(), records + 1);
        EXPECT_EQ(found.size() + talks.Size() + (intro.empty() ? 0u : 1u), result.tags.size());
    }
}

// Every creature a level's source lists is made by the game's loader, of its kind.
TEST_F(ShippedLevels, EveryCreatureTheSourceListsIsMadeByTheLoad) {
    UseGameReaders();
    levelgen::GroupsFile groups;
    groups.file = (fs::path(BRINE_LEVEL_SOURCES) / "groups.txt").string();
    std::ifstream groupsIn(groups.file, std::ios::binary);
    ASSERT_TRUE(groupsIn) << groups.file;
    std::ostringstream groupsText;
    groupsText << groupsIn.rdbuf();
    groups.text = groupsText.str();
    int creatures = 0;
    for (const std::string& name : ShippedLevelNames()) {
        SCOPED_TRACE(name);
        fs::path file = fs::path(BRINE_LEVEL_SOURCES) / name / "level.txt";
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::ostringstream text;
        text << in.rdbuf();
        levelgen::LevelSource source;
        levelgen::SourceError error;
        ASSERT_TRUE(levelgen::ReadLevelSource(file.string(), text.str(), source, error, &groups))
            << error.Text();
        std::map<int, int> listed;
        for (const levelgen::Record& record : source.records) {
            if (IsCreature(record.tag)) {
                ++listed[record.tag];
            }
        }

        Load(name);
        std::map<int, int> made;
        objects.entities.ForEach([&made](Entity* e) {
            if (IsCreature(e->GetTypeId()) && dynamic_cast<AICreature*>(e)) {
                ++made[e->GetTypeId()];
            }
        });
        EXPECT_EQ(made, listed);
        for (const auto& [tag, count] : made) {
            creatures += count;
        }
    }
    EXPECT_GT(creatures, 0);
}
