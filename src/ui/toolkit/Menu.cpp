/*
 * Gives menus their shared rectangle, mouse and ownership behaviour, and keeps the registry that
 * owns top-level ones. Each frame Update reads the cursor, deletes closed menus and gives the
 * mouse to the front run of equal depth; HandleInput then tests the rectangle and calls the inside
 * or outside hook. A click is the difference between wasDown, stored by the previous input call,
 * and the live button state, so wasDown must be written after the hooks have run. MenuMouseLatch
 * keeps the press that opened a menu from also clicking in it.
 */
#include "ui/toolkit/Menu.h"

#include <algorithm>
#include <cstddef>

#include "base/Debug.h"
#include "base/Services.h"
#include "render/Camera.h"
#include "world/WorldMouse.h"

int TopMenuCounter = 0;
bool MenuMouseLatch = false;
int MenuPrevButton = 0;
MenuManager* gMenuManager = nullptr;

int MenuButtonState() {
    return gServices && gServices->IsMouseButtonHeld(0) ? 0x80 : 0;
}

// Building any menu, child widgets included, arms the latch if the button is held, so that press
// has to end before it can count.
Menu::Menu() {
    MenuPrevButton = 0;
    MenuMouseLatch = MenuButtonState() != 0;
}

// A dying child does not take itself out of its parent's list, so code that deletes one child must
// erase its pointer first, as ReapClosedChildren does.
Menu::~Menu() {
    for (Menu* child : children) {
        delete child;
    }
    children.clear();
}

void Menu::Init(int x, int y, int width, int height, Menu* parentMenu, bool registerIt) {
    DebugPrint("Creating new Menu");
    parent = parentMenu;
    if (parent) {
        // A child never enters the registry whatever registerIt says; it is reached and deleted
        // through its parent. Its rectangle is stored in screen coordinates: a parent at left 100
        // and x 20 give left 120.
        depth = parent->depth + 1;
        parent->children.push_back(this);
        left = parent->left + x;
        top = parent->top + y;
    } else {
        // With the counter at 2 the new menu gets depth 3 and files ahead of depths 1 and 2,
        // taking the drawing and the mouse from them.
        depth = ++TopMenuCounter;
        left = x;
        top = y;
        if (registerIt && gMenuManager) {
            gMenuManager->Insert(this);
        }
    }
    right = left + width;
    bottom = top + height;
    wasDown = 0;
}

// Width and height are kept. Children are not moved along, since their rectangles hold screen
// coordinates of their own.
void Menu::SetPosition(const int point[2]) {
    const int w = right - left;
    const int h = bottom - top;
    left = point[0] + (parent ? parent->left : 0);
    top = point[1] + (parent ? parent->top : 0);
    right = left + w;
    bottom = top + h;
}

bool Menu::HandleInput(float dt, const int point[2]) {
    const int x = point[0];
    const int y = point[1];
    // The edges are outside: a menu from 100 to 200 reacts to x from 101 to 199.
    if (left < x && x < right && top < y && y < bottom) {
        OnMouseInside(dt, point);
        // Stored after the hook, which still needs the previous value for WasClicked. While the
        // latch is set 0 is stored, so releasing the opening press does not look like a click.
        wasDown = MenuMouseLatch ? 0 : MenuButtonState();
        lastInsideX = x;
        lastInsideY = y;
        return true;
    }
    OnMouseOutside(dt, point);
    // The children get no HandleInput call on this path, so they are told here and can drop a
    // hover or pressed look.
    for (Menu* child : children) {
        child->OnMouseOutside(dt, point);
    }
    return false;
}

void Menu::OnMouseOutside(float, const int*) {
    wasDown = MenuButtonState();
}

bool Menu::Draw() {
    for (Menu* child : children) {
        child->Draw();
    }
    return true;
}

void Menu::OwnRect(int rect[4]) const {
    rect[0] = left;
    rect[1] = top;
    rect[2] = right;
    rect[3] = bottom;
}

// HandleInput updates the last inside point after the hook, so a hook tests the point of the call
// before. Button down at (120, 50) in one frame and up in the next is a click at (120, 50),
// wherever the cursor has moved inside since.
bool Menu::WasClicked(const int rect[4]) const {
    if (wasDown == 0 || MenuButtonState() != 0) {
        return false;
    }
    if (!rect) {
        return true;
    }
    return rect[0] <= lastInsideX && lastInsideX <= rect[2] && rect[1] <= lastInsideY &&
           lastInsideY <= rect[3];
}

MenuManager::MenuManager() = default;

MenuManager::~MenuManager() {
    DeleteAll();
    if (gMenuManager == this) {
        gMenuManager = nullptr;
    }
}

void MenuManager::DeleteAll() {
    std::vector<Entry> all;
    // Emptied before the deletes, so a destructor that reaches the registry finds it empty and
    // cannot disturb this loop.
    all.swap(menus);
    for (const Entry& e : all) {
        delete e.menu;
    }
}

void MenuManager::File(Entry e) {
    // After every menu of the same or a higher depth.
    auto at = std::find_if(menus.begin(), menus.end(),
                           [&](const Entry& m) { return m.menu->depth < e.menu->depth; });
    // With depths 3, 2, 2, 0 filed, a new depth 2 goes in just before the 0; with no lower depth
    // it goes to the end.
    menus.insert(at, e);
}

void MenuManager::Insert(Menu* menu) {
    if (!menu || IsRegistered(menu)) {
        return;
    }
    File(Entry{menu, nextSerial++});
}

bool MenuManager::Holds(const Entry& e) const {
    return std::any_of(menus.begin(), menus.end(),
                       [&](const Entry& m) { return m.menu == e.menu && m.serial == e.serial; });
}

bool MenuManager::IsRegistered(const Menu* menu) const {
    return std::any_of(menus.begin(), menus.end(), [&](const Entry& m) { return m.menu == menu; });
}

void MenuManager::Erase(const Menu* menu) {
    auto at = std::find_if(menus.begin(), menus.end(), [&](const Entry& m) { return m.menu == menu; });
    if (at != menus.end()) {
        menus.erase(at);
    }
}

std::vector<Menu*> MenuManager::Registered() const {
    std::vector<Menu*> out;
    out.reserve(menus.size());
    for (const Entry& e : menus) {
        out.push_back(e.menu);
    }
    return out;
}

bool MenuManager::Update(float dt) {
    int point[2] = {0, 0};
    if (gServices) {
        gServices->GetCursorPosition(point[0], point[1]);
    }
    if (Camera* cam = gServices ? gServices->GetCamera() : nullptr) {
        // Done before the empty check, so the world mouse follows the cursor even when no menu is
        // open.
        RefreshWorldMouse(static_cast<float>(point[0]), static_cast<float>(point[1]), *cam);
    }
    if (menus.empty()) {
        return false;
    }
    // Fixed before the walk: a deeper menu opened by a callback does not cut the rest of this
    // layer off from this frame's input.
    const int topDepth = menus.front().menu->depth;
    bool taken = false;
    // Callbacks run inside this walk may build, close, remove or delete menus, this layer's
    // included. The walk goes over a copy and touches a menu only while it is still filed under
    // the same registration; menus filed during the walk wait for the next frame.
    const std::vector<Entry> walk = menus;
    for (const Entry& e : walk) {
        if (!Holds(e)) {
            continue;
        }
        Menu* m = e.menu;
        if (m->IsClosed()) {
            DebugPrint("Deleting Menu");
            if (!m->parent) {
                --TopMenuCounter;
            }
            // Unfiled before the delete, so the registry holds no dangling pointer while the
            // destructor runs.
            Erase(m);
            delete m;
        } else if (m->depth == topDepth && !m->parent) {
            // The walk goes on after a hit, so overlapping menus of the top layer each get the
            // mouse.
            if (m->HandleInput(dt, point)) {
                taken = true;
            }
        }
    }
    // Done after the walk, so widgets could compare MenuPrevButton with the live state to see a
    // release. In the frame that releases a latched press they still see the latch set.
    const int button = MenuButtonState();
    if (!MenuMouseLatch) {
        MenuPrevButton = button;
    } else if (button == 0) {
        MenuMouseLatch = false;
    }
    return taken;
}

void MenuManager::Draw() {
    if (menus.empty()) {
        return;
    }
    const int topDepth = menus.front().menu->depth;
    // A draw never changes the registry, but a copy keeps that a choice of the widgets.
    const std::vector<Entry> walk = menus;
    for (const Entry& e : walk) {
        // The list is sorted by depth, so the first different depth ends the top layer.
        if (e.menu->depth != topDepth) {
            break;
        }
        if (Holds(e)) {
            e.menu->Draw();
        }
    }
}

void MenuManager::Remove(Menu* menu) {
    if (menus.empty()) {
        return;
    }
    // The search covers just the run sharing the menu's depth, so the menu must still be alive and
    // have the depth it was filed under.
    auto first = std::find_if(menus.begin(), menus.end(),
                              [&](const Entry& m) { return m.menu->depth == menu->depth; });
    if (first == menus.end()) {
        DebugPrint("Couldn't remove a menu! 2");
        return;
    }
    for (auto it = first; it != menus.end() && it->menu->depth == menu->depth; ++it) {
        if (it->menu == menu) {
            menus.erase(it);
            return;
        }
    }
    DebugPrint("Couldn't remove a menu! 1 ");
}

void MenuManager::MoveToBottom(Menu* menu) {
    auto at = std::find_if(menus.begin(), menus.end(), [&](const Entry& m) { return m.menu == menu; });
    if (at == menus.end()) {
        return;
    }
    Entry e = *at;
    // Taken out before its depth changes, because the list must stay sorted by depth. The entry
    // keeps its serial, so a walk under way still recognises it.
    menus.erase(at);
    menu->depth = 0;
    auto firstZero =
        std::find_if(menus.begin(), menus.end(), [](const Entry& m) { return m.menu->depth <= 0; });
    menus.insert(firstZero, e);
}

void Menu::PassInputToChildren(float dt, const int point[2]) {
    const std::vector<Menu*> now = children;
    // Each pointer is compared with the live list before it is used. Children added at the end
    // leave the positions intact; if one is removed, the walk stops at the first mismatch and the
    // rest wait a frame.
    for (size_t i = 0; i < now.size() && i < children.size() && children[i] == now[i]; ++i) {
        now[i]->HandleInput(dt, point);
    }
}

void Menu::ReapClosedChildren() {
    for (size_t i = 0; i < children.size();) {
        Menu* child = children[i];
        if (child->closeRequested) {
            DebugPrint("Deleting Menu");
            // Erased before the delete, and the index stays put because the next child slides into
            // this position.
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            delete child;
        } else {
            ++i;
        }
    }
}
