/*
 * Builds the basic widgets of the user interface: buttons, labels, panels and text boxes, with the
 * helpers that load and queue their textures. A constructor works out its size, calls Init to get
 * a screen rectangle, and only then fits its quad to that rectangle; moving a widget fits the quad
 * again. Input arrives through the inside and outside handlers, which record the mouse button so
 * that WasClicked can spot a release. Drawing queues text and the widget's own quad. The renderer,
 * texture manager, services and sound hook may each be absent, and the widgets then skip that
 * work.
 */
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstring>

#include "base/Debug.h"
#include "base/Hooks.h"
#include "base/Services.h"
#include "base/SoundId.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"

using plat::gfx::Format;

namespace {

// Holds the button states in quarters of one image; Button::Draw picks the quarter.
constexpr const char* kDefaultButtonFace = "Textures\\GUI\\button_composite.png";

int Trunc(float v) {
    return static_cast<int>(v);
}

int Round(float v) {
    return static_cast<int>(std::lround(v));
}

void Measure(int font, const char* text, int& w, int& h) {
    w = 0;
    h = 0;
    if (RendererInstance) {
        RendererInstance->MeasureText(font, text, &w, &h);
    }
}

void Text(int wrap, int font, float x, float y, uint32_t colour, const char* text, int flags) {
    if (RendererInstance) {
        RendererInstance->QueueText(wrap, font, x, y, colour, text, flags);
    }
}

void PlaySound(int id) {
    if (gHooks.PlaySample) {
        gHooks.PlaySample(id);
    }
}

// The quad follows the menu's rectangle.
void FitQuad(ScreenQuad& quad, const Menu& m) {
    quad.left = static_cast<float>(m.left);
    quad.top = static_cast<float>(m.top);
    quad.right = static_cast<float>(m.right);
    quad.bottom = static_cast<float>(m.bottom);
    // Also resets the texture coordinates to the whole image; Button::Draw sets its own again each
    // time.
    quad.UpdateVertices();
}

// Call after Init, since the rectangle is read here. The colour is set before FitQuad because
// UpdateVertices copies it to the corners.
void SetUpQuad(ScreenQuad& quad, const Menu& m, int texture) {
    quad.texture = texture;
    quad.colour = 0xFFFFFFFFu;
    FitQuad(quad, m);
}

bool SizeGiven(const float* size, const char* what) {
    if (size) {
        return true;
    }
    DebugPrint((std::string(what) + " made without a size: left empty").c_str());
    return false;
}

int ImageOrNone(const char* image) {
    return image ? LoadUiTexture(image) : -1;
}

}  // namespace

// Returns -1 without a texture manager, the same value the widgets use for no texture.
int LoadUiTexture(const std::string& name, bool alpha8888) {
    TextureManager* tm = TextureManagerInstance;
    return tm ? tm->Load(name, alpha8888 ? Format::A8R8G8B8 : Format::DXT3, kFilterNone, 0, 1) : -1;
}

void UiTextureSize(int slot, int& width, int& height) {
    width = 0;
    height = 0;
    if (slot >= 0 && TextureManagerInstance) {
        TextureManagerInstance->GetTextureSize(slot, width, height);
    }
}

// Queues a pointer, not a copy, so the quad must live until the queue has been drawn; the widgets
// pass their member quads.
void QueueQuad(ScreenQuad& quad) {
    if (RendererInstance) {
        RendererInstance->QueueRenderCommand(&quad);
    }
}

Button::Button(int x, int y, const char* labelText, int valueGiven, const float* size, Menu* parentMenu,
               bool centre, int fontIndex, int textureSlot)
    : value(valueGiven), font(fontIndex) {
    texture = textureSlot == -1 ? LoadUiTexture(kDefaultButtonFace, true) : textureSlot;
    // A long label shows its first 255 characters; the button is sized on the whole text.
    const char* whole = labelText ? labelText : "";
    std::strncpy(label, whole, kLabelSize - 1);
    // strncpy writes no terminator when the text fills the space it is given.
    label[kLabelSize - 1] = '\0';
    int textWidth = 0, textHeight = 0;
    Measure(font, whole, textWidth, textHeight);
    int width = 0, height = 0;
    if (size) {
        width = Trunc(size[0]);
        height = Trunc(size[1]);
        if (centre) {
            x -= Trunc(size[0] * 0.5f);
        }
    } else {
        // The two rules meet at 150 pixels, where both give 210, so the width does not jump. A
        // text 100 wide gives 140, one 200 wide gives 260.
        const float w =
            textWidth < 150 ? static_cast<float>(textWidth) * 1.4f : static_cast<float>(textWidth + 60);
        width = Trunc(w);
        height = Trunc(static_cast<float>(textHeight) * 1.5f);
        // With centre set, x names the middle of the button and is moved to its left edge before
        // Init; y stays the top edge.
        if (centre) {
            x -= Trunc(static_cast<float>(width) * 0.5f);
        }
    }
    Init(x, y, width, height, parentMenu, true);
    // Half the room left beside the text, so a 140 wide button with a text of 100 starts it 20 in.
    // A text wider than the button gives a negative offset and sticks out on both sides.
    labelOffsetX = static_cast<float>(right - left) * 0.5f - static_cast<float>(textWidth) * 0.5f;
    SetUpQuad(quad, *this, texture);
}

void Button::SetPosition(const int point[2]) {
    Menu::SetPosition(point);
    FitQuad(quad, *this);
}

// Callbacks run in the order they were added, and a null function is skipped. The button does not
// free user.
void Button::AddCallback(ButtonCallback fn, void* user) {
    callbacks.push_back(Callback{fn, user});
}

void Button::OnMouseOutside(float, const int*) {
    state = kNormal;
    // A press released outside leaves 0 here, so coming back with the button up is no click.
    wasDown = MenuButtonState();
}

bool Button::OnMouseInside(float, const int*) {
    // While the latch is set, a press held since before the newest menu was built shows as hover.
    // Sounds play only when the state changes, so releasing over the button plays the hover sound
    // again.
    if (MenuButtonState() != 0 && !MenuMouseLatch) {
        if (state != kPressed) {
            PlaySound(kSoundButtonPress);
            state = kPressed;
        }
    } else if (state != kHover) {
        PlaySound(kSoundButtonOver);
        state = kHover;
    }
    int rect[4];
    OwnRect(rect);
    if (WasClicked(rect)) {
        // A callback may add callbacks; the ones of this click are those there now.
        const std::vector<Callback> run = callbacks;
        for (const Callback& c : run) {
            if (c.fn) {
                c.fn(c.user);
            }
        }
    }
    return true;
}

bool Button::Draw() {
    const float x = static_cast<float>(left) + labelOffsetX;
    // A pressed label moves one pixel right and down.
    if (state == kPressed) {
        Text(1000, font, x + 1.0f, static_cast<float>(top + 6), 0xFFFFFFFFu, label, 0);
    } else {
        Text(1000, font, x, static_cast<float>(top + 5), 0xFFFFFFFFu, label, state == kHover ? kTextWave : 0);
    }
    // Normal uses the top left quarter, hover the top right and pressed the bottom left. Hover
    // thus gives u 0.5, 0.5, 1, 1 and v 0, 0.5, 0, 0.5 in strip order. A texture passed in by the
    // caller is cut the same way and needs the same layout.
    const float u0 = state == kHover ? 0.5f : 0.0f;
    const float v0 = state == kPressed ? 0.5f : 0.0f;
    const float us[4] = {u0, u0, u0 + 0.5f, u0 + 0.5f};
    const float vs[4] = {v0, v0 + 0.5f, v0, v0 + 0.5f};
    for (int i = 0; i < 4; ++i) {
        quad.vertices[i].u = us[i];
        quad.vertices[i].v = vs[i];
    }
    QueueQuad(quad);
    Menu::Draw();
    return true;
}

Label::Label(int x, int y, const char* textGiven, const float* size, uint32_t argb, const char* image,
             Menu* parentMenu, bool centre)
    : colour(argb), centred(centre), text(textGiven ? textGiven : "") {
    // Without a size the label becomes an empty rectangle and its image is not loaded.
    const bool sized = SizeGiven(size, "Label");
    texture = sized ? ImageOrNone(image) : -1;
    Init(x, y, sized ? Trunc(size[0]) : 0, sized ? Trunc(size[1]) : 0, parentMenu, true);
    wrapWidth = sized ? Round(size[0] - 5.0f) : 0;
    SetUpQuad(quad, *this, texture);
}

void Label::SetPosition(const int point[2]) {
    Menu::SetPosition(point);
    FitQuad(quad, *this);
}

void Label::OnMouseOutside(float, const int*) {
    wasDown = MenuButtonState();
}

bool Label::Draw() {
    Menu::Draw();
    if (!text.empty()) {
        // A centred label treats its corner as the middle of the text: left 400 and a width of 100
        // start the text at 350. The image still hangs from the corner.
        if (centred) {
            int w = 0, h = 0;
            Measure(0, text.c_str(), w, h);
            Text(wrapWidth, 0, static_cast<float>(left) - static_cast<float>(w) * 0.5f,
                 static_cast<float>(top) - static_cast<float>(h) * 0.5f, colour, text.c_str(), 0);
        } else {
            Text(wrapWidth, 0, static_cast<float>(left + 6), static_cast<float>(top + 5), colour,
                 text.c_str(), 0);
        }
    }
    if (texture != -1) {
        QueueQuad(quad);
    }
    return true;
}

Panel::Panel(int x, int y, const char* textGiven, const float* size, const char* image, Menu* parentMenu)
    : text(textGiven ? textGiven : "") {
    const bool sized = SizeGiven(size, "Panel");
    texture = sized ? ImageOrNone(image) : -1;
    Init(x, y, sized ? Trunc(size[0]) : 0, sized ? Trunc(size[1]) : 0, parentMenu, true);
    wrapWidth = sized ? WrapWidthFor(size[0]) : 0;
    SetUpQuad(quad, *this, texture);
}

// The text starts 15 pixels in, so taking off 50 leaves 35 free on the right; a panel 400 wide
// wraps at 350.
int Panel::WrapWidthFor(float width) {
    return Round(width - 50.0f);
}

void Panel::SetPosition(const int point[2]) {
    Menu::SetPosition(point);
    FitQuad(quad, *this);
}

// Unlike the skill screens, a panel asks for no reaping of closed children here.
bool Panel::OnMouseInside(float dt, const int point[2]) {
    PassInputToChildren(dt, point);
    return true;
}

bool Panel::Draw() {
    Menu::Draw();
    if (!text.empty()) {
        Text(wrapWidth, 0, static_cast<float>(left + 15), static_cast<float>(top + 15), 0xFFFFFFFFu,
             text.c_str(), 0);
    }
    if (texture != -1) {
        QueueQuad(quad);
    }
    return true;
}

TextBox::TextBox(int x, int y, const char* textGiven, const float* size, const char* image, Menu* parentMenu,
                 int flags)
    : text(textGiven ? textGiven : "") {
    // Only 0 is used by the game; any other value keeps the same limit.
    (void)flags;
    maxLength = kDefaultMaxLength;
    const bool sized = SizeGiven(size, "TextBox");
    texture = sized ? ImageOrNone(image) : -1;
    Init(x, y, sized ? Trunc(size[0]) : 0, sized ? Trunc(size[1]) : 0, parentMenu, true);
    wrapWidth = sized ? Round(size[0] - 5.0f) : 0;
    SetUpQuad(quad, *this, texture);
    editing = false;
}

void TextBox::SetPosition(const int point[2]) {
    Menu::SetPosition(point);
    FitQuad(quad, *this);
}

// Replaces the whole text with what the services hold, so null or missing services empty the box.
// Only the box's copy is cut to maxLength; the typed text in the services keeps its length.
void TextBox::SyncFromInput() {
    const char* typed = gServices ? gServices->GetTypedText() : "";
    text.assign(typed ? typed : "");
    if (text.size() > static_cast<size_t>(maxLength)) {
        text.resize(static_cast<size_t>(maxLength));
    }
}

bool TextBox::OnMouseInside(float, const int*) {
    int rect[4];
    OwnRect(rect);
    if (WasClicked(rect)) {
        if (gServices) {
            // Hands over the present text first; otherwise the sync below would replace it with
            // whatever was typed elsewhere.
            gServices->SetTypedText(text.c_str());
        }
        editing = true;
    }
    if (editing) {
        if (gServices) {
            // Repeated on every pass while editing, inside the box or out.
            gServices->SetTextEntry(true);
        }
        SyncFromInput();
    }
    return true;
}

void TextBox::OnMouseOutside(float, const int*) {
    if (editing) {
        // Editing goes on when the cursor drifts out and ends when the button is released outside.
        // The box keeps the text of its last sync, so clearing the typed text does not empty it.
        if (MenuPrevButton != 0 && MenuButtonState() == 0) {
            if (gServices) {
                gServices->SetTextEntry(false);
                gServices->ClearTypedText();
            }
            editing = false;
        } else {
            if (gServices) {
                gServices->SetTextEntry(true);
            }
            SyncFromInput();
        }
    }
    wasDown = MenuButtonState();
}

bool TextBox::Draw() {
    Menu::Draw();
    if (!text.empty()) {
        Text(wrapWidth, 0, static_cast<float>(left + 6), static_cast<float>(top + 5), 0xFF000000u,
             text.c_str(), 0);
    }
    if (texture != -1) {
        QueueQuad(quad);
    }
    return true;
}
