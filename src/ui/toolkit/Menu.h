#pragma once
#include <cstdint>
#include <vector>

// Every widget, HUD element and screen: a rectangle of the logical 800 x 600 screen that owns its
// children, takes the polled mouse and draws by queueing screen quads and text.
class Menu {
  public:
    Menu();
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    virtual void SetPosition(const int point[2]);
    // Routes the mouse to this menu; true when the cursor is strictly inside.
    virtual bool HandleInput(float dt, const int point[2]);
    virtual void OnMouseOutside(float dt, const int point[2]);
    virtual bool OnMouseInside(float dt, const int point[2]) = 0;
    // Draws the children in order.
    virtual bool Draw();
    virtual void Close() { closeRequested = true; }
    virtual bool IsClosed() { return closeRequested; }

    // Called by every widget once its size is known. With a parent, (x, y) is relative to the
    // parent's corner and the menu joins its children; without one it gets the next top depth
    // and, when asked, joins the MenuManager, which then owns it.
    void Init(int x, int y, int width, int height, Menu* parentMenu, bool registerIt);

    // The click: button 0 was down at the last input call, is up now, and the last point seen
    // inside lies within rect {left, top, right, bottom} (edges in). A null rect skips the point.
    bool WasClicked(const int rect[4]) const;
    void OwnRect(int rect[4]) const;
    // Hands the mouse to every child; a callback of one child may add children, and those wait
    // for the next frame.
    void PassInputToChildren(float dt, const int point[2]);
    // Deletes the children whose close flag is set; for screens whose children close themselves.
    void ReapClosedChildren();

    int left = 0, top = 0, right = 0, bottom = 0;
    int depth = 0;
    bool closeRequested = false;
    int wasDown = 0;
    int lastInsideX = -1, lastInsideY = -1;
    std::vector<Menu*> children;
    Menu* parent = nullptr;
};

// Mouse button 0 as the device reports it now: 0x80 while held, else 0.
int MenuButtonState();

// Depths handed to top-level menus; true while the press held when the newest menu was built is
// not yet released; button 0 at the end of the last Update that ran with the latch clear.
extern int TopMenuCounter;
extern bool MenuMouseLatch;
extern int MenuPrevButton;

// The registered top-level menus, highest depth first; among equal depths in the order they came.
// The front run of equal depth is the top layer: only it is drawn and given the mouse.
class MenuManager {
  public:
    MenuManager();
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    void Insert(Menu* menu);
    // Refreshes the world mouse, reaps closed menus and hands the mouse to the top layer; true when
    // one of them had the cursor inside.
    bool Update(float dt);
    void Draw();
    // Unregisters without deleting.
    void Remove(Menu* menu);
    // Depth 0, ahead of every depth-0 menu already registered.
    void MoveToBottom(Menu* menu);
    bool IsRegistered(const Menu* menu) const;
    // Front to back, for the screens and the tests.
    std::vector<Menu*> Registered() const;
    // Deletes every registered menu.
    void DeleteAll();

  private:
    struct Entry {
        Menu* menu;
        uint64_t serial;  // tells a menu from a later one built at the same address
    };
    void File(Entry e);
    bool Holds(const Entry& e) const;
    void Erase(const Menu* menu);

    std::vector<Entry> menus;
    uint64_t nextSerial = 1;
};

extern MenuManager* gMenuManager;
