#pragma once
// The game on a folder of its own that holds copies of the shipped levels (a run writes player
// copies into them), played through the interface harness from the title screen:
//
//   class MyTest : public OnShippedGame {};    // OnShippedGame(UiHarness::Screen::Window) under X
//   Click("Play Game!");  PlayPastTheIntro("Welcome home");
//   ClickTheZoneTo("Levels\\Level1");  Click("PLAY!");
//   Stop();  Start();                          // quit and start again on the same files
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/TempFolder.h"
#include "support/UiHarness.h"

class Creature;
class TriggerZone;

class OnShippedGame : public ::testing::Test {
  public:
    static std::string ReadAll(const std::filesystem::path& p);

  protected:
    explicit OnShippedGame(UiHarness::Screen screen = UiHarness::Screen::Recorded) : screen(screen) {}
    // Skips when the levels or the art are not built; otherwise starts the game.
    void SetUp() override;
    void TearDown() override;

    // The program starts on the folder with a fixed seed: the objects read init.ini, then the
    // title opens.
    void Start();
    // The program ends: the objects go, writing their logs.
    void Stop();

    bool Shows(const std::string& text);
    bool HasMenu(const std::string& label) const;
    // Clicks the menu of that label and lets two frames pass.
    void Click(const std::string& label);
    // Held for four frames, so a command poll sees it down, then let go.
    void PressEscape();
    // A row of the player list, found by its name as drawn.
    void ClickListRow(const std::string& name);
    void TypeIntoTheNameBox(const std::string& text);
    // The intro panel of a level just entered holds the game until its "PLAY!".
    void PlayPastTheIntro(const std::string& introStart);
    // Escape, then "Save and Exit" to the title; returns where the hero stood once the pause
    // menu held the game, the point the save records.
    Vec3 SaveAndExit();

    Creature* Hero() const;
    Vec3 HeroAt() const;
    std::string LevelPath() const;
    // The running level's exit zone the hero can swim into that leads to target, or null.
    TriggerZone* ZoneTo(const std::string& target) const;
    // The hero is put on the zone and the player lets the left button go over it, at the screen's
    // centre where the camera keeps the hero.
    void ClickTheZoneTo(const std::string& target);

    UiHarness::Screen screen;
    TempFolder root;
    std::unique_ptr<UiHarness> ui;
};
