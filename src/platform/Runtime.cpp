/*
 * Installs the shell, input backend and renderer factory for either an SDL session or a scripted,
 * windowless one, and withdraws them on destruction. The installers are handed raw pointers to
 * objects owned here, so each is reset to null before its owner lets go.
 */
#include "platform/Runtime.h"

#include <unistd.h>

#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/RecordingDevice.h"

namespace plat {

Runtime::Runtime(bool useWindowSystem) {
    if (useWindowSystem) {
        std::string folder = ExecutableFolder();
        if (folder.empty() || ::chdir(folder.c_str()) != 0) {
            DebugOutput("Could not enter the game folder; running from the current folder");
        }
        shell.reset(CreateSdlShell());
        inputBackend = input::CreateSdlBackend();
        input::SetBackend(inputBackend.get());
    } else {
        shell = std::make_unique<ScriptedShell>();
        // No window: the renderer draws into a recorder.
        gfx::SetSystemFactory([] { return std::make_unique<gfx::RecordingSystem>(); });
        ownsSystemFactory = true;
    }
    SetCurrentShell(shell.get());
}

Runtime::~Runtime() {
    // Null in scripted mode, where no backend was installed.
    if (inputBackend) {
        input::SetBackend(nullptr);
        inputBackend.reset();
    }
    if (ownsSystemFactory) {
        gfx::SetSystemFactory(nullptr);
    }
    SetCurrentShell(nullptr);
    shell.reset();
}

}  // namespace plat
