#include <gtest/gtest.h>

#include "app/Program.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramObjectsTest, FileEffectsKeepTheirOrder) {
    TempFolder folder;
    plat::Drivers drivers("record");
    {
        ProgramObjects objects(drivers);
        EXPECT_EQ(gApp, &objects.app);
        EXPECT_TRUE(folder.Exists("init.ini"));
        EXPECT_NE(folder.Read("Program.log").find("Beginning Log"), std::string::npos);
        EXPECT_FALSE(folder.Exists("logout.txt"));
    }
    EXPECT_EQ(gApp, nullptr);
    EXPECT_NE(folder.Read("Program.log").find("ENDING SUCCESSFULLY"), std::string::npos);
    EXPECT_EQ(folder.Read("logout.txt"), "0 TOTAL FPS: 0 FPS:0\r\n");
}

TEST(ProgramObjectsTest, EveryHookIsInstalledOnceTheGameIsBuilt) {
    TempFolder folder;
    plat::Drivers drivers("record");
    {
        ProgramObjects objects(drivers);
        std::vector<std::string_view> unset = UnsetHooks(gHooks);
        std::string names;
        for (std::string_view name : unset) {
            names += std::string(name) + " ";
        }
        EXPECT_TRUE(unset.empty()) << "left empty: " << names;
        EXPECT_EQ(gServices, &objects.app);
    }
    EXPECT_EQ(gServices, nullptr);
    EXPECT_EQ(gHooks.CreatePauseMenu, nullptr) << "no hook outlives the objects it reaches";
}

}  // namespace
