/*
 * Pins down exact results of the random generator, the vector maths, the runtime-library
 * replacements and the log. The random tests seed first and then compare draws, since the
 * generator's state is shared by the whole process. The log tests run in a temporary folder with
 * the recording drivers, and read the file after the log object is gone, because its destructor
 * writes the closing block.
 */
#include <gtest/gtest.h>

#include "app/Log.h"
#include "base/Random.h"
#include "base/VecMath.h"
#include "platform/drivers/RecordDrivers.h"
#include "platform/pure/Crt.h"
#include "platform/record/ScriptedShell.h"
#include "support/TempFolder.h"

namespace {

TEST(RandomTest, SeedZeroFillsAFibonacciTable) {
    Random::SeedWith(0);
    const uint32_t start[] = {0, 1, 1, 2, 3, 5, 8, 13};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Random::TableWord(i), start[i]);
    }
    // Plain Fibonacci numbers would pass this bound at index 45 (1134903170 against 1073741824),
    // so the later words must be reduced to stay under it.
    for (int i = 0; i < 55; ++i) {
        EXPECT_LT(Random::TableWord(i), 1u << 30);
    }
}

TEST(RandomTest, EmptyRangesDrawNothing) {
    Random::SeedWith(1234);
    Random::Range(5, 5);
    Random::Range(5, 4);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 4), 5);
    int afterEmpty = Random::Next();
    // Seeding again gives the sequence from its start. Had one of the four empty ranges drawn a
    // number, afterEmpty would be a later draw and differ.
    Random::SeedWith(1234);
    EXPECT_EQ(Random::Next(), afterEmpty);
}

TEST(RandomTest, RangeStaysInsideAndCoversAllValues) {
    Random::SeedWith(99);
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i) {
        int v = Random::Range(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        ++counts[v];
    }
    for (int c : counts) {
        // An even spread gives about 1000 of each value, and 800 leaves a wide margin. The fixed
        // seed makes the counts the same on every run.
        EXPECT_GT(c, 800);
    }
    EXPECT_EQ(Random::Range(-3, -3), -3);
}

TEST(RandomTest, SeedAlsoSeedsTheRuntimeGenerator) {
    Random::SeedWith(1);
    // These are the well-known first values of the Microsoft C runtime's rand after seed 1.
    EXPECT_EQ(plat::Rand(), 41);
    EXPECT_EQ(plat::Rand(), 18467);
    EXPECT_EQ(plat::Rand(), 6334);
}

// Between 2^30 and 2^31 neighbouring floats lie 128 apart. 1766000000 is a multiple of 128, so
// 1766000001 and 1766000060 both become that float and give the same seed.
TEST(RandomTest, SeedKeepsOnlyTheTimesFloatPrecision) {
    plat::Drivers drivers("record");
    drivers.Record()->calendarTime = 1766000001;
    Random::Seed();
    uint32_t a = Random::TableWord(0);
    drivers.Record()->calendarTime = 1766000060;
    Random::Seed();
    EXPECT_EQ(Random::TableWord(0), a);  // same 128-second window
}

TEST(VecMathTest, NormaliseKeepsZeroAndScalesOthers) {
    Vec3 zero;
    // The zero vector has no direction; it must stay zero and not turn into NaN through a division
    // by its length.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    Vec3 v(3, 4, 0);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

// At most one full turn is added or taken away: 370 becomes 10 and -10 becomes 350, but 720
// becomes 360. Callers can't count on an angle below 360 after a large delta.
TEST(VecMathTest, RotateByCorrectsOnce) {
    struct Case {
        float start, delta, result;
    };
    for (Case c : {Case{350, 20, 10}, Case{10, -20, 350}, Case{0, 720, 360}}) {
        Orientation o;
        o.FromAngle(c.start);
        o.RotateBy(c.delta);
        EXPECT_FLOAT_EQ(o.angle, c.result) << c.start << " + " << c.delta;
    }
}

TEST(VecMathTest, TheTwoRotationSensesAreOpposite) {
    Orientation o;
    o.FromAngle(90);
    Vec3 ccw = o.TransformVector(Vec3(1, 0, 0));
    // The sine and cosine of 90 degrees are inexact in float, hence the tolerance.
    EXPECT_NEAR(ccw.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ccw.y, 1.0f, 1e-6f);
    Vec3 cw = o.ApplyToVector(Vec3(1, 0, 0));
    EXPECT_NEAR(cw.x, 0.0f, 1e-6f);
    EXPECT_NEAR(cw.y, -1.0f, 1e-6f);
    Vec3 z = o.TransformVector(Vec3(0, 0, 7));
    EXPECT_FLOAT_EQ(z.z, 7.0f);
}

TEST(CrtTest, RoundingAndConversions) {
    // Halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Values beyond
    // int stop at its limit.
    EXPECT_EQ(plat::RoundHalfEven(0.5), 0);
    EXPECT_EQ(plat::RoundHalfEven(1.5), 2);
    EXPECT_EQ(plat::RoundHalfEven(2.5), 2);
    EXPECT_EQ(plat::RoundHalfEven(-0.5), 0);
    EXPECT_EQ(plat::RoundHalfEven(-1.5), -2);
    EXPECT_EQ(plat::RoundHalfEven(1e300), 2147483647);
    EXPECT_EQ(plat::AtoiSaturating("  -12x"), -12);
    EXPECT_EQ(plat::AtoiSaturating("99999999999"), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int, so its negation would not be
    // an int constant.
    EXPECT_EQ(plat::AtoiSaturating("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(plat::AtoiSaturating("abc"), 0);
    EXPECT_EQ(plat::MulDiv(12, 96, 72), 16);
}

// The cases cover times before 1970, leap days, the first second past a signed 32-bit time, and
// years of more or fewer than four digits, which are printed without padding or cutting.
TEST(CrtTest, AsctimeSpellsTheUtcDateOfAnyTime) {
    struct Case {
        int64_t t;
        const char* text;
    } cases[] = {
        {0, "Thu Jan  1 00:00:00 1970\n"},
        {-1, "Wed Dec 31 23:59:59 1969\n"},
        {951782400, "Tue Feb 29 00:00:00 2000\n"},
        {1709164800, "Thu Feb 29 00:00:00 2024\n"},
        {1766000000, "Wed Dec 17 19:33:20 2025\n"},
        {2147483648, "Tue Jan 19 03:14:08 2038\n"},
        {253402300800, "Sat Jan  1 00:00:00 10000\n"},
        {-62135596800, "Mon Jan  1 00:00:00 1\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::AsctimeUtc(c.t), c.text) << c.t;
    }
}

// At the calendar's time 0.
class LogTest : public InTempFolder {
  protected:
    plat::Drivers drivers{"record"};
};

TEST_F(LogTest, TwoRunsAppendTwoBlocks) {
    { Log log; }
    {
        Log log;
        log.Write(3, "plain entry", "Tag");
    }
    const std::string start =
        "\r\n------ Beginning Log at (GMT): Thu Jan  1 00:00:00 1970\r\n------ Filename: Program.log\r\n";
    const std::string success =
        "\r\n------ ENDING SUCCESSFULLY! \"And there was much rejoicing\"\r\n"
        "------ Ending Log at (GMT): Thu Jan  1 00:00:00 1970\r\n";
    // The first run leaves a start and a success block; the second adds its own after them, with
    // the entry between.
    EXPECT_EQ(folder.Read("Program.log"), start + success + start + "\r\n[Tag]:  plain entry" + success);
}

TEST_F(LogTest, FatalEntryCountsAndEndsTheLoop) {
    plat::ScriptedShell& shell = drivers.Record()->shell;
    {
        Log log;
        // Levels 1 and 2 both count as errors, but return different values: -1 and 0.
        EXPECT_EQ(log.Write(1, "bad", "A"), -1);
        EXPECT_EQ(log.Write(2, "worse", "B"), 0);
        EXPECT_EQ(log.GetErrorCount(), 2);
        EXPECT_TRUE(shell.PeekQuit());
    }
    std::string text = folder.Read("Program.log");
    EXPECT_NE(text.find("\r\n***********************ERROR*************************\r\n[A]:  bad"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nFATAL*ERROR*FATAL*ERROR*FATAL*ERROR*FATAL*ERROR*FATAL\r\n[B]:  worse"),
              std::string::npos);
    EXPECT_NE(text.find("------ ENDING WITH 2 errors!"), std::string::npos);
}

}  // namespace
