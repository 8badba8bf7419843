#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"

// Run in registration order when a button is clicked; the result is not used.
using ButtonCallback = float (*)(void* user);

// Interface textures load with no filtering, no colour key and one level; -1 when missing.
int LoadUiTexture(const std::string& name, bool alpha8888 = false);
// The file's image size of a slot; 0 x 0 for -1 or an unknown slot.
void UiTextureSize(int slot, int& width, int& height);
void QueueQuad(ScreenQuad& quad);

// A labelled face from a 2 x 2 atlas (normal, hover, pressed), with hover and press sounds and
// a list of click callbacks.
class Button : public Menu {
  public:
    static constexpr int kLabelSize = 256;
    enum State { kNormal = 0, kHover = 1, kPressed = 2 };

    // size null: the size follows the label. texture -1: the default face.
    Button(int x, int y, const char* labelText, int valueGiven, const float* size, Menu* parentMenu,
           bool centre, int fontIndex, int textureSlot);
    ~Button() override = default;

    void SetPosition(const int point[2]) override;
    void OnMouseOutside(float dt, const int point[2]) override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;
    virtual void AddCallback(ButtonCallback fn, void* user);

    struct Callback {
        ButtonCallback fn;
        void* user;
    };
    int texture = -1;
    ScreenQuad quad;
    std::vector<Callback> callbacks;
    int value = 0;
    char label[kLabelSize] = {};
    float labelOffsetX = 0.0f;
    int state = kNormal;
    int font = 0;
};

// A text, optionally over an image.
class Label : public Menu {
  public:
    // size must be given; without one the label is an empty 0 x 0 menu.
    Label(int x, int y, const char* textGiven, const float* size, uint32_t argb, const char* image,
          Menu* parentMenu, bool centre);
    ~Label() override = default;

    void SetPosition(const int point[2]) override;
    void OnMouseOutside(float dt, const int point[2]) override;
    bool OnMouseInside(float, const int*) override { return true; }
    bool Draw() override;

    int texture = -1;
    ScreenQuad quad;
    int wrapWidth = 0;
    uint32_t colour = 0xFFFFFFFFu;
    bool centred = false;
    std::string text;
};

// A window with a background image and a text; forwards the mouse to its children.
class Panel : public Menu {
  public:
    // size must be given; without one the panel is an empty 0 x 0 menu.
    Panel(int x, int y, const char* textGiven, const float* size, const char* image, Menu* parentMenu);
    ~Panel() override = default;
    // The width a panel of this width wraps its text at.
    static int WrapWidthFor(float width);

    void SetPosition(const int point[2]) override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;

    int texture = -1;
    ScreenQuad quad;
    std::string text;
    int wrapWidth = 0;
};

// Single-line entry over the keyboard's shared text buffer: a click starts editing, a release
// of button 0 outside ends it.
class TextBox : public Menu {
  public:
    static constexpr int kDefaultMaxLength = 64;

    TextBox(int x, int y, const char* textGiven, const float* size, const char* image, Menu* parentMenu,
            int flags);
    ~TextBox() override = default;

    void SetPosition(const int point[2]) override;
    void OnMouseOutside(float dt, const int point[2]) override;
    bool OnMouseInside(float dt, const int point[2]) override;
    bool Draw() override;
    // The box's text = the shared buffer, cut to maxLength.
    void SyncFromInput();

    int texture = -1;
    ScreenQuad quad;
    int wrapWidth = 0;
    bool editing = false;
    int maxLength = kDefaultMaxLength;
    std::string text;
};
