/*
 * Returns unused heap memory to the system through glibc's malloc_trim.
 */
#include "platform/api/Memory.h"

#include <malloc.h>

namespace plat {

void ReleaseFreeMemory() {
    malloc_trim(0);
}

}  // namespace plat
