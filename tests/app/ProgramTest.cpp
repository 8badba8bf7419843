#include <gtest/gtest.h>

#include "app/Program.h"
#include "platform/Crt.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramObjectsTest, FileEffectsKeepTheirOrder) {
    TempFolder folder;
    plat::SetTimeSource([] { return int64_t{0}; });
    {
        ProgramObjects objects(false);
        EXPECT_EQ(gApp, &objects.app);
        EXPECT_TRUE(folder.Exists("init.ini"));
        EXPECT_NE(folder.Read("Program.log").find("Beginning Log"), std::string::npos);
        EXPECT_FALSE(folder.Exists("logout.txt"));
    }
    plat::SetTimeSource(nullptr);
    EXPECT_EQ(gApp, nullptr);
    EXPECT_NE(folder.Read("Program.log").find("ENDING SUCCESSFULLY"), std::string::npos);
    EXPECT_EQ(folder.Read("logout.txt"), "0 TOTAL FPS: 0 FPS:0\r\n");
}

}  // namespace
