#pragma once
#include <string>
#include <vector>

class Entity;
class Camera;

// What the world and the interface may ask of the program. The Application implements it; the
// lower floors reach the program through nothing else.
class Services {
  public:
    virtual ~Services() = default;

    virtual bool IsPaused() const = 0;
    virtual void Pause() = 0;
    virtual void Unpause() = 0;

    // The running level, set by a level load and shown by the screens.
    virtual const std::string& GetLevelName() const = 0;
    virtual const std::string& GetLevelPath() const = 0;
    virtual void SetLevelName(const std::string& name) = 0;
    virtual void SetLevelPath(const std::string& path) = 0;

    // Cursor shape by id: 0 attack, 1 enter, 2 normal.
    virtual int GetCursor() const = 0;
    virtual void SetCursor(int id) = 0;

    // Whether the mouse buttons steer the hero.
    virtual void EnableGameMouse(bool on) = 0;

    // Writes the player list; false when it could not be written.
    virtual bool SavePlayers() = 0;
    virtual const std::string& GetPlayerName() const = 0;
    // The known players, in the order of the player list.
    virtual const std::vector<std::string>& GetPlayerNames() const = 0;
    virtual int GetCurrentPlayer() const = 0;
    // Makes that player current (its name the player name); an index outside the list is ignored.
    virtual void SetCurrentPlayer(int index) = 0;
    // Appends a player to the list; the caller has checked the name.
    virtual void AddPlayerName(const std::string& name) = 0;

    // Icon texture slot of a charm id, -1 where none loaded or the id is out of range.
    virtual int GetCharmIcon(int charmId) const = 0;

    // Whether a mouse button (0 left, 1 right) is held this frame.
    virtual bool IsMouseButtonHeld(int button) const = 0;
    // The cursor in the 800 x 600 screen as read this frame; outside it once the pointer has left
    // the window.
    virtual void GetCursorPosition(int& x, int& y) const = 0;

    // The keyboard's text entry: typed characters gather in one shared buffer while it is on.
    virtual const char* GetTypedText() const = 0;
    virtual void SetTypedText(const char* text) = 0;
    virtual void SetTextEntry(bool on) = 0;
    // Empties the whole buffer.
    virtual void ClearTypedText() = 0;
    // Whether the mouse went to the game this frame rather than to a menu.
    virtual bool MouseBelongsToGame() const = 0;

    virtual Entity* GetHero() const = 0;
    virtual Camera* GetCamera() const = 0;
    // Set by each level load.
    virtual void SetHero(Entity* hero) = 0;
    virtual void SetCamera(Camera* camera) = 0;
};

// Set while the program-wide objects exist.
extern Services* gServices;
