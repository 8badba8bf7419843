// Any text as an object's block in a level file: read without crashing or hanging, and whatever
// was kept saves and reads back without either.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "common/FuzzSupport.h"
#include "world/Entity.h"

namespace {

struct Plain : Entity {
    int GetCategory() override { return kCategoryScenery; }
    Vec3* GetPosition() override { return &position; }
    Vec3 position;
};

std::string Saved(Entity& e) {
    std::ostringstream out;
    e.Save(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Enter("entity_block");
    std::istringstream in(std::string(fuzzsupport::Bytes(data, size)));
    Plain first;
    first.Load(in);
    const std::string once = Saved(first);
    std::istringstream back(once);
    Plain second;
    second.Load(back);
    Saved(second);
    return 0;
}
