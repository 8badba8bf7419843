/*
 * Carries the game from its player list through start-up and each frame to the end. Construction
 * loads the players from init.ini, Init builds renderer, input, sound and assets, RunFrame
 * advances and draws one frame, and Shutdown takes the worlds down before the destructor deletes
 * the renderer. Within a frame, elapsed time and input feed the fixed simulation steps; these
 * leave a hover label and a cursor, then the menus, the mouse, the camera and the drawing follow
 * in that order. The pause flag, the cursor number and the player state's hover label are shared
 * by these stages, so moving one stage changes what the next one sees.
 */
#include "app/Application.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "app/InputManager.h"
#include "app/SoundManager.h"
#include "app/StartUp.h"
#include "app/Window.h"
#include "base/Debug.h"
#include "base/FixedText.h"
#include "base/PlayerNames.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "platform/api/Files.h"
#include "platform/api/Gfx.h"
#include "platform/api/Memory.h"
#include "platform/pure/ByteIo.h"
#include "platform/pure/Crt.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "ui/editor/EditorWindows.h"
#include "ui/hud/GameGUI.h"
#include "ui/screens/LevelFlow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScreenQuad.h"
#include "world/Entity.h"
#include "world/EntityManager.h"
#include "world/NavGraph.h"
#include "world/PhysicsWorld.h"
#include "world/PlayerState.h"
#include "world/creatures/Creature.h"

Application* gApp = nullptr;

// Construction touches the disk: LoadPlayers reads init.ini, and writes a new one when it is
// missing.
Application::Application() {
    LoadPlayers();
}

// Returns true exactly when at least one usable name came out. Skipped records close up the list,
// so current is translated from a record number in the file to an index in names; it ends as a
// valid index, or 0 for an empty list.
bool DecodePlayerList(std::string_view bytes, std::vector<std::string>& names, int32_t& current) {
    names.clear();
    current = 0;
    if (bytes.size() < static_cast<size_t>(kPlayerListHeader)) {
        DebugPrint("init.ini is too short; using Player1 and leaving the file alone");
        DebugPrint("init.ini holds no usable player; using Player1 and leaving the file alone");
        return false;
    }
    const plat::ByteReader header(bytes);
    int32_t fileCurrent = header.I32(3);
    current = -1;  // stays so when the current record is unusable
    int32_t count = header.I32(7);
    // Counts whole records only, so a partial one at the end is ignored. The length check above
    // keeps this subtraction from wrapping round.
    size_t available = (bytes.size() - kPlayerListHeader) / kPlayerRecordSize;
    if (count < 0 || count > kMaxPlayers || static_cast<size_t>(count) > available) {
        DebugPrint("init.ini lists more players than it holds; reading the records it has");
        // A negative count has to become 0 before the cast below: -1 as a size_t is the largest
        // value there is, and the minimum would then accept records the file never claimed.
        if (count < 0) {
            count = 0;
        }
        count = static_cast<int32_t>(
            std::min<size_t>({static_cast<size_t>(count), available, static_cast<size_t>(kMaxPlayers)}));
    }
    for (int32_t i = 0; i < count; ++i) {
        const char* rec = bytes.data() + kPlayerListHeader + static_cast<size_t>(i) * kPlayerRecordSize;
        // The search stops at the record's end, because a record without a terminator would
        // otherwise run on into the next one or past the buffer.
        size_t len = strnlen(rec, kPlayerRecordSize);
        if (len == static_cast<size_t>(kPlayerRecordSize)) {
            DebugPrint("init.ini: a player record has no end; skipped");
            continue;
        }
        std::string name(rec, len);
        std::string why;
        if (!IsValidPlayerName(name, &why)) {
            DebugPrint(("init.ini: player name skipped (" + why + ")").c_str());
            continue;
        }
        // The save file is found whatever its letter case, so two such names would share it.
        auto same = std::find_if(names.begin(), names.end(),
                                 [&name](const std::string& known) { return IsSamePlayerName(known, name); });
        if (same != names.end()) {
            DebugPrint(
                ("init.ini: player \"" + name + "\" skipped; \"" + *same + "\" already has that save file")
                    .c_str());
            // When the chosen record is a duplicate, the choice moves to the earlier player who
            // holds that save file instead of being lost.
            if (i == fileCurrent) {
                current = static_cast<int32_t>(same - names.begin());
            }
            continue;
        }
        // The name is about to be appended, so its index is the present size. With records "Ann",
        // an invalid one and "Bob" and a file index of 2, "Bob" arrives when names holds one
        // entry, and current becomes 1.
        if (i == fileCurrent) {
            current = static_cast<int32_t>(names.size());
        }
        names.push_back(name);
    }
    if (names.empty()) {
        DebugPrint("init.ini holds no usable player; using Player1 and leaving the file alone");
        current = 0;
        return false;
    }
    // Still -1 when the file's index lies outside the records read or points at an unusable one;
    // the first player is taken then.
    if (current < 0 || current >= static_cast<int32_t>(names.size())) {
        current = 0;
    }
    return true;
}

// Only a missing init.ini is written here. An unreadable or damaged one stays as it is while the
// game goes on with the names that could be read, or with Player1 if there are none.
void Application::LoadPlayers() {
    std::string bytes;
    plat::FileState state = plat::ProbeFile("init.ini");
    if (state == plat::FileState::Missing) {
        playerName = "Player1";
        playerCount = 1;
        playerNames = {"Player1"};
        currentPlayer = 0;
        if (!SavePlayers()) {
            DebugPrint("Could not create init.ini");
        }
        return;
    }

    std::vector<std::string> names;
    int32_t current = 0;
    // No list holds more than the player limit's records; whatever lies past them is not read.
    constexpr size_t kMostListBytes =
        static_cast<size_t>(kPlayerListHeader) + static_cast<size_t>(kPlayerRecordSize) * kMaxPlayers;
    // A file that exists but is not readable takes the same path as a failed read, so it is not
    // mistaken for a missing one and overwritten.
    const plat::HeadRead head = state == plat::FileState::Readable
                                    ? plat::ReadFileHead("init.ini", kMostListBytes, bytes)
                                    : plat::HeadRead::Failed;
    if (head == plat::HeadRead::Failed) {
        DebugPrint("init.ini cannot be read; using Player1 and leaving the file alone");
    } else {
        if (head == plat::HeadRead::Cut) {
            DebugPrint(("init.ini is longer than " + std::to_string(kMaxPlayers) + " players' records (" +
                        std::to_string(kMostListBytes) + " bytes); the rest is not read, the file left alone")
                           .c_str());
        }
        DecodePlayerList(bytes, names, current);
    }
    if (names.empty()) {
        names = {"Player1"};
        current = 0;
    }
    playerNames = names;
    playerCount = static_cast<int32_t>(names.size());
    currentPlayer = current;
    playerName = playerNames[static_cast<size_t>(currentPlayer)];
}

// Inverse of DecodePlayerList for a list of valid, distinct names. An index outside the list is
// written as 0.
std::string EncodePlayerList(const std::vector<std::string>& names, int32_t current) {
    int32_t count = static_cast<int32_t>(names.size());
    std::string out(kPlayerListHeader + names.size() * kPlayerRecordSize, '\0');
    plat::ByteWriter w(out);
    w.PutI32(3, current >= 0 && current < count ? current : 0);
    w.PutI32(7, count);
    size_t at = kPlayerListHeader;
    for (const std::string& name : names) {
        // The buffer starts zeroed and at most kPlayerRecordSize - 1 bytes are copied, so each
        // record keeps the terminator without which the decoder would skip it.
        w.PutBytes(at, name.data(), std::min<size_t>(name.size(), kPlayerRecordSize - 1));
        at += kPlayerRecordSize;
    }
    return out;
}

// Replaces the whole file with the names in memory. Records that LoadPlayers skipped are not among
// them, so the first save after such a load drops them from init.ini.
bool Application::SavePlayers() {
    return plat::WriteFileAtomic("init.ini", EncodePlayerList(playerNames, currentPlayer));
}

Application::~Application() {
    delete renderer;
    renderer = nullptr;
    std::string line = StatisticsLine();
    plat::TextAppender stats("logout.txt");
    stats.Write(line);
}

std::string Application::StatisticsLine() const {
    // The sum is divided as a double, and no frames give 0 rather than a division by zero. Four
    // frames with a sum of 240 give "4 TOTAL FPS: 240 FPS:60".
    float average = frameCount > 0 ? static_cast<float>(static_cast<double>(fpsSum) / frameCount) : 0.0f;
    std::ostringstream s;
    s << frameCount << " TOTAL FPS: " << fpsSum << " FPS:" << average << "\n";
    return s.str();
}

// Stops the steps and the rules in RunFrame, while input, menus and drawing go on. Without steps
// RunFrame puts the remembered cursor back each frame, so the one set here lasts until something
// else changes it.
void Application::Pause() {
    CurrentCursor = 2;
    paused = true;
}

// Changes the choice in memory only; SavePlayers puts it on disk. An index outside the list
// changes nothing.
void Application::SetCurrentPlayer(int index) {
    if (index < 0 || static_cast<size_t>(index) >= playerNames.size()) {
        DebugPrint(("No player " + std::to_string(index) + " in the list; the current player stays").c_str());
        return;
    }
    currentPlayer = index;
    playerName = playerNames[static_cast<size_t>(index)];
}

// Neither checks the name nor makes it current, and init.ini keeps the old list until SavePlayers
// runs.
void Application::AddPlayerName(const std::string& name) {
    playerNames.push_back(name);
    playerCount = static_cast<int32_t>(playerNames.size());
}

EntityPlacerMenu* Application::OpenEntityPlacer() {
    return OpenEntityPlacerOn(levelPath);
}

void Application::Unpause() {
    paused = false;
}

int Application::GetCursor() const {
    return CurrentCursor;
}

void Application::SetCursor(int id) {
    CurrentCursor = id;
}

bool Application::IsMouseButtonHeld(int button) const {
    return gInput && gInput->mouse.IsHeld(button);
}

void Application::GetCursorPosition(int& x, int& y) const {
    ScreenPoint p = GetMousePosition();
    x = p.x;
    y = p.y;
}

int Application::GetCharmIcon(int charmId) const {
    return charmId >= 0 && charmId < kCharmCount ? CharmIconTextures[charmId] : -1;
}

// Points into the keyboard's own buffer, so later typing or ClearTypedText changes what the caller
// sees; copy the text to keep it.
const char* Application::GetTypedText() const {
    return gInput ? gInput->keyboard.text : "";
}

void Application::SetTypedText(const char* text) {
    if (gInput) {
        gInput->keyboard.SetText(text);
    }
}

void Application::SetTextEntry(bool on) {
    if (gInput) {
        gInput->keyboard.textMode = on ? TextModeAppend : TextModeOff;
    }
}

void Application::ClearTypedText() {
    if (gInput) {
        std::memset(gInput->keyboard.text, 0, sizeof gInput->keyboard.text);
    }
}

void Application::OnFocusGained() {
    if (timer) {
        timer->Update();
    }
}

void Application::OnFocusLost() {
    if (timer) {
        timer->Update();
    }
}

// Fails only when no renderer can be created. The commands are registered before their bindings
// are read, since the file assigns keys to commands already known.
bool Application::Init() {
    Random::Seed();
    StartPhysicsEngine();
    RegisterCommands();
    LoadCommandBindings("Default.commands");  // missing: the built-in keys stay
    renderer = Renderer::Create();
    if (!renderer) {
        return false;
    }
    timer = renderer->GetTimer();
    // Font indices 0..3, in the order every text of the game refers to them.
    renderer->AddFont("Arial", 12, kFontBold);
    renderer->AddFont("Signboard", 22, 0);
    renderer->AddFont("Arial", 8, kFontBold);
    renderer->AddFont("Signboard", 10, 0);
    SetUpInput(*this);
    SetFixedRenderStates(*renderer);
    Random::Seed();

    // Lives here and is queued again for every loading frame.
    ScreenQuad loadingScreen;
    // A square of 300 by 300 centred on (400, 300).
    loadingScreen.left = 250.0f;
    loadingScreen.top = 150.0f;
    loadingScreen.right = 550.0f;
    loadingScreen.bottom = 450.0f;
    loadingScreen.colour = 0xFFFFFFFFu;
    if (TextureManager* tm = renderer->GetTextureManager()) {
        loadingScreen.texture = tm->Load("Textures/gui/loading.png", plat::gfx::Format::A8R8G8B8);
    }
    loadingScreen.UpdateVertices();
    renderer->UpdateBackdrop(Vec3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
    renderer->SetTintColor(0x00001E);
    ShowLoadingProgress(*renderer, loadingScreen);
    ShowLoadingProgress(*renderer, loadingScreen);
    PreloadStartUpAssets(*renderer, loadingScreen);
    ShowMainMenu(nullptr);

    InitAudio();  // without a device the game runs silent
    LoadSoundEffects();
    CurrentMusicTrack = Random::Range(0, kMusicCount - 1);
    ShowLoadingProgress(*renderer, loadingScreen);
    // The progress frame is drawn for each track even without sound, so the loading screen takes
    // the same number of steps either way.
    for (int id = 0; id < kMusicCount; ++id) {
        if (gSound) {
            gSound->LoadMusic(id, MusicTrackFiles[id]);
        }
        ShowLoadingProgress(*renderer, loadingScreen);
    }
    plat::ReleaseFreeMemory();
    renderer->RenderFrame();
    if (gSound) {
        gSound->PlayMusic(CurrentMusicTrack);
    }
    return true;
}

// Entities act first, so the physics step works on the state they have just left.
void Application::RunOneStep() {
    if (gEntityManager) {
        gEntityManager->Update(kPhysicsStep);
    }
    if (gPhysicsWorld) {
        gPhysicsWorld->Step(kPhysicsStep);
    }
}

// Turns uneven frame times into equal steps and carries the remainder to the next frame. If the
// step were 0.01 and 0.025 had gathered, two steps would run and 0.005 would stay. The comparison
// is strict, so exactly one step's worth waits for the next frame.
int Application::RunFixedSteps(float delta) {
    int steps = 0;
    physicsAccumulator += delta;
    bool run = false;
    // After a long stall the time beyond the clamp is dropped; the game falls behind the clock
    // instead of running a burst of steps that would make the next frame late too.
    if (physicsAccumulator > kPhysicsStepClamp) {
        physicsAccumulator = kPhysicsStepClamp;
        run = true;
    } else {
        run = physicsAccumulator > kPhysicsStep;
    }
    if (run) {
        do {
            physicsAccumulator -= kPhysicsStep;
            RunOneStep();
            ++steps;
        } while (physicsAccumulator > kPhysicsStep);
    }
    return steps;
}

int Application::RunFrame() {
    KeepMusicGoing();

    // Frame-rate sample on the previous update's time.
    if (timer) {
        timer->SampleFps();
        fpsSum += static_cast<int64_t>(std::trunc(timer->GetFps()));
    }
    frameCount += 1;

    float delta = 0.0f;
    if (timer) {
        timer->Update();
        delta = timer->GetDelta();
    }

    if (gInput) {
        gInput->Update();
        gInput->keyboard.UpdateTextEntry();
    }
    PollCommands();

    // World objects under the cursor pick the cursor and hover label anew in the steps.
    int rememberedCursor = CurrentCursor;
    CurrentCursor = 2;
    if (gPlayerState) {
        frameHoverText = FieldText(gPlayerState->HoverLabel);
        // Cleared so that a label left after the steps was set in this frame; otherwise the last
        // object's name would stay once the cursor moved off it.
        std::memset(gPlayerState->HoverLabel, 0, sizeof gPlayerState->HoverLabel);
    }

    stepsThisFrame = 0;
    if (!paused) {
        stepsThisFrame = RunFixedSteps(delta);
        // The rules see the whole frame time, whether or not a step ran.
        if (gPlayerState) {
            gPlayerState->Update(delta);
        }
    }

    // Without a step the last simulated label and cursor persist.
    if (stepsThisFrame > 0) {
        if (gPlayerState) {
            frameHoverText = FieldText(gPlayerState->HoverLabel);
        }
    } else {
        if (gPlayerState) {
            CopyBounded(gPlayerState->HoverLabel, frameHoverText);
        }
        CurrentCursor = rememberedCursor;
    }

    if (!frameHoverText.empty() && gGameGUI.hoverInfoBar && gPlayerState) {
        gGameGUI.hoverInfoBar->Show(frameHoverText.c_str(), gPlayerState->HoverHealthRatio,
                                    gPlayerState->HoverIsFriend, gPlayerState->HoverIsElite);
    }

    // The menus have the mouse first; only what they leave goes to the game.
    if (gMenuManager && gMenuManager->Update(delta)) {
        mouseToGame = false;
    } else {
        DispatchGameMouse();
        // The flag is raised only after the dispatch, and with the game mouse disabled it keeps
        // the value it had.
        if (gameMouseEnabled) {
            mouseToGame = true;
        }
    }
    // A second pass of the rules with the whole frame time again: it acts on the requests the
    // mouse just made.
    if (!paused && gPlayerState) {
        gPlayerState->Update(delta);
    }

    // One slice of path search, after everything that may ask for a path this frame and before
    // the font time and the camera.
    if (gNavGraph) {
        gNavGraph->TickPathService();
    }

    if (renderer) {
        // Outside the pause check, so animated text keeps moving while the game is paused.
        renderer->AdvanceFontTime(delta * 5.0f);
    }
    // The camera keeps the hero at the screen centre.
    Creature* swimmer = gPlayerState ? gPlayerState->Hero : nullptr;
    if (swimmer && swimmer->camera) {
        gPlayerState->HeroPosition = *swimmer->GetPosition();
        swimmer->camera->CenterOn(gPlayerState->HeroPosition);
    }

    // With culling off, faces are drawn whichever way their vertices wind. It is set anew before
    // each frame's drawing.
    if (renderer && renderer->GetDevice()) {
        renderer->GetDevice()->SetRenderState(plat::gfx::RS::CullMode, plat::gfx::Cull::None);
    }

    // The probes still stand where the hero was last frame; they follow it after drawing.
    if (gPhysicsWorld) {
        gPhysicsWorld->RenderNearby();
        gPhysicsWorld->MoveProbes(gPlayerState ? gPlayerState->HeroPosition : Vec3());
    }
    if (gEntityManager) {
        gEntityManager->Render();
    }
    // The hero is drawn by itself, above what the probes found.
    if (swimmer && gPlayerState->LevelRunning) {
        swimmer->DrawBody();
    }
    if (gMenuManager) {
        gMenuManager->Draw();
    }

    return renderer ? renderer->RenderFrame() : 0;
}

// Takes things down from the dependent to the depended on: entities before the physics world, and
// the engine started in Init last. The renderer stays until the destructor.
void Application::Shutdown() {
    if (gSound) {
        gSound->Shutdown();
    }
    if (gEntityManager) {
        gEntityManager->DeleteAll();
    }
    if (gPhysicsWorld) {
        gPhysicsWorld->Destroy();
    }
    StopPhysicsEngine();
}
