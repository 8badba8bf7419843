#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/Commands.h"
#include "base/Services.h"

class Timer;
class Renderer;
class Entity;
class Camera;
class EntityPlacerMenu;

class Application;

using MouseHandler = void (*)(Application&);

// The one object that holds the game together: start-up, the frame, shutdown, the player list.
class Application : public Services {
  public:
    // Reads the player list from "init.ini" in the working folder.
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    bool Init();
    int RunFrame();
    void Shutdown();

    bool SavePlayers() override;
    void Pause() override;
    // The level designer's Entity Placer on the running level's folder; nothing in the game opens
    // it.
    EntityPlacerMenu* OpenEntityPlacer();
    void Unpause() override;

    // What the world and the interface may ask.
    bool IsPaused() const override { return paused; }
    const std::string& GetLevelName() const override { return levelName; }
    const std::string& GetLevelPath() const override { return levelPath; }
    void SetLevelName(const std::string& name) override { levelName = name; }
    void SetLevelPath(const std::string& path) override { levelPath = path; }
    int GetCursor() const override;
    void SetCursor(int id) override;
    const std::string& GetPlayerName() const override { return playerName; }
    const std::vector<std::string>& GetPlayerNames() const override { return playerNames; }
    int GetCurrentPlayer() const override { return currentPlayer; }
    void SetCurrentPlayer(int index) override;
    void AddPlayerName(const std::string& name) override;
    int GetCharmIcon(int charmId) const override;
    bool IsMouseButtonHeld(int button) const override;
    void GetCursorPosition(int& x, int& y) const override;
    const char* GetTypedText() const override;
    void SetTypedText(const char* text) override;
    void SetTextEntry(bool on) override;
    void ClearTypedText() override;
    bool MouseBelongsToGame() const override { return mouseToGame; }
    Entity* GetHero() const override { return hero; }
    Camera* GetCamera() const override { return camera; }
    void SetHero(Entity* h) override { hero = h; }
    void SetCamera(Camera* c) override { camera = c; }

    void OnFocusGained();
    void OnFocusLost();

    // The fixed steps of one frame from its delta; returns how many ran.
    int RunFixedSteps(float delta);
    float GetPhysicsAccumulator() const { return physicsAccumulator; }

    // The statistics line appended to "logout.txt" at exit.
    std::string StatisticsLine() const;

    // Input devices, key commands and the game mouse.
    int InitInput();
    void RegisterCommands();
    bool LoadCommandBindings(const char* path);
    // "name key" word pairs; a pair naming an unknown command is passed over.
    void ReadCommandBindings(std::istream& in);
    void PollCommands();
    void ExecuteCommand(int32_t key);
    void EnableGameMouse(bool on) override;
    void DispatchGameMouse();
    // Loads the 72 sound effects; returns how many failed.
    int LoadSoundEffects();

    int64_t fpsSum = 0;
    int32_t frameCount = 0;
    bool paused = false;
    int32_t currentPlayer = 0;
    int32_t playerCount = 0;
    std::vector<std::string> playerNames;
    Renderer* renderer = nullptr;  // owned
    Timer* timer = nullptr;
    CommandSet commands;
    // Time of the last command poll, on this Application's own timer.
    float lastCommandPoll = 0.0f;
    MouseHandler onLeftClick = nullptr;
    MouseHandler onRightClick = nullptr;
    MouseHandler onLeftHeld = nullptr;
    MouseHandler onRightHeld = nullptr;
    MouseHandler onLeftUp = nullptr;
    MouseHandler onRightUp = nullptr;
    Entity* hero = nullptr;
    Camera* camera = nullptr;
    std::string levelPath = "Levels\\Default";
    std::string levelName = "Default Level";
    std::string playerName;
    bool gameMouseEnabled = false;
    bool mouseToGame = false;

    // Steps run by the last frame, for the frame's later points and for tests.
    int stepsThisFrame = 0;
    // The hover label of the last simulated step, for the HUD's hover bar.
    std::string frameHoverText;

  private:
    void LoadPlayers();
    void RunOneStep();

    float physicsAccumulator = 0.0f;
};

constexpr float kPhysicsStep = 0.016666f;
constexpr float kPhysicsStepClamp = 0.058f;

// Player list limits: records of 256 bytes after an 11-byte header.
constexpr int kPlayerRecordSize = 256;
constexpr int kPlayerListHeader = 11;
constexpr int kMaxPlayers = 1000;

// The player list file's bytes into its usable names and the index of the current one among
// them (0 when that record was unusable). False, with no names, when none is usable.
bool DecodePlayerList(std::string_view bytes, std::vector<std::string>& names, int32_t& current);
// The file's bytes for that list; a current index out of range is stored as 0.
std::string EncodePlayerList(const std::vector<std::string>& names, int32_t current);

extern Application* gApp;
