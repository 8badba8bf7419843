#include "base/Debug.h"

#include "platform/api/Debug.h"

void DebugPrint(const char* text) {
    plat::DebugOutput(text);
}
