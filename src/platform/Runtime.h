#pragma once
#include <memory>

#include "platform/Input.h"
#include "platform/Shell.h"

namespace plat {

// The first object of the program: moves into the game folder before anything is read and keeps
// the windowing system alive until every other program-wide object is gone.
class Runtime {
  public:
    // useWindowSystem false gives a runtime for tests: no folder change, no SDL, and a renderer
    // that records instead of drawing.
    explicit Runtime(bool useWindowSystem);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Shell& GetShell() { return *shell; }

  private:
    std::unique_ptr<Shell> shell;
    bool ownsSystemFactory = false;
    std::unique_ptr<input::Backend> inputBackend;
};

}  // namespace plat
