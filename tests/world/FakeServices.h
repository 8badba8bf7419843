/*
 * Implements Services in memory, so world code can run without the real program around it. A test
 * writes the public fields to act as the user, and reads them back to see what the code under test
 * changed. Setters with an empty body drop their value, so their getters do not reflect it.
 */
#pragma once
#include <string>
#include <vector>

#include "base/Services.h"

// The program as the world sees it: mouse buttons, cursor and pause that the test sets and reads.
class FakeServices : public Services {
  public:
    bool IsPaused() const override { return paused; }
    void Pause() override { paused = true; }
    void Unpause() override { paused = false; }
    // The level name, level path and player name all return this one string, so setting text
    // changes the three together. The reference is good for as long as this object lives.
    const std::string& GetLevelName() const override { return text; }
    const std::string& GetLevelPath() const override { return text; }
    void SetLevelName(const std::string&) override {}
    void SetLevelPath(const std::string&) override {}
    int GetCursor() const override { return cursor; }
    void SetCursor(int id) override { cursor = id; }
    void EnableGameMouse(bool) override {}
    bool SavePlayers() override { return true; }
    const std::string& GetPlayerName() const override { return text; }
    const std::vector<std::string>& GetPlayerNames() const override { return names; }
    int GetCurrentPlayer() const override { return 0; }
    void SetCurrentPlayer(int) override {}
    void AddPlayerName(const std::string& name) override { names.push_back(name); }
    int GetCharmIcon(int) const override { return -1; }
    bool IsMouseButtonHeld(int button) const override {
        // Button 0 is the left one and 1 the right; any other number reads as not held.
        return button == 0 ? left : button == 1 ? right : false;
    }
    void GetCursorPosition(int& x, int& y) const override {
        x = cursorX;
        y = cursorY;
    }
    const char* GetTypedText() const override { return ""; }
    void SetTypedText(const char*) override {}
    void SetTextEntry(bool) override {}
    void ClearTypedText() override {}
    bool MouseBelongsToGame() const override { return mouseToGame; }
    // Stays null even after SetHero, and the camera likewise, so code that asks here finds
    // neither.
    Entity* GetHero() const override { return nullptr; }
    Camera* GetCamera() const override { return nullptr; }
    void SetHero(Entity*) override {}
    void SetCamera(Camera*) override {}

    bool paused = false;
    int cursor = 2;
    bool left = false;
    bool right = false;
    bool mouseToGame = true;
    // Off the hero and inside the window, so nothing steers until a test says so.
    int cursorX = 100;
    int cursorY = 100;
    std::string text;
    std::vector<std::string> names;
};
