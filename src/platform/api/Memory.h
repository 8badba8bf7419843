#pragma once

namespace plat {

// Hands the heap's free pages back to the system: start-up decodes every picture and sound
// into buffers it frees again, and the allocator would otherwise keep their pages.
void ReleaseFreeMemory();

}  // namespace plat
