// Records a session played by hand into a replay, or plays a replay headless and prints its
// hash. The replay tests' own tool; the game itself knows nothing of replays.
//
//   brine_replay record <file>                 play the game here, on its own drivers; the input
//                                              that reached it is written to <file> at the end
//   brine_replay hash <file> [<game folder>]   play <file> headless and print its hash
//
// Record in a folder holding only the game's data (a copy of the game folder without init.ini
// and saves): the replay starts from no saved files, and sees the data of <game folder>.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/Program.h"
#include "app/Window.h"
#include "support/Replay.h"

namespace {

int Record(const char* file) {
    auto recorder = std::make_unique<ReplayRecorder>(plat::MakeDriverSet("sdl"));
    ReplayRecorder& tape = *recorder;
    plat::Drivers drivers(std::move(recorder));
    {
        ProgramObjects objects(drivers);
        GameMain(objects.app, plat::CurrentShell());
    }
    ReplayStream stream = tape.Stream();
    if (!stream.Save(file)) {
        std::fprintf(stderr, "could not write %s\n", file);
        return 1;
    }
    std::printf("%zu turns written to %s\n", stream.turns.size(), file);
    return 0;
}

int Hash(const char* file, const char* gameFolder) {
    ReplayStream stream;
    std::string error;
    if (!stream.Load(file, error)) {
        std::fprintf(stderr, "%s: %s\n", file, error.c_str());
        return 1;
    }
    ReplayOptions options;
    if (gameFolder) {
        options.gameFolder = gameFolder;
    }
    ReplayResult result = RunReplay(stream, options);
    if (!result.ran) {
        std::fprintf(stderr, "%s: the game ended before the last turn\n", file);
        return 1;
    }
    std::printf("%s  %d turns, %d frames\n", result.Hash().c_str(), result.turns, result.frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "record") == 0) {
        return Record(argv[2]);
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "hash") == 0) {
        return Hash(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    std::fprintf(stderr, "usage: brine_replay record <file> | hash <file> [<game folder>]\n");
    return 2;
}
