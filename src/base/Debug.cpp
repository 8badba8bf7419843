#include "base/Debug.h"

#include "platform/Debug.h"

void DebugPrint(const char* text) {
    plat::DebugOutput(text);
}
