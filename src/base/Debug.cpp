/*
 * Forwards diagnostic text unchanged to the platform layer's debugger output.
 */
#include "base/Debug.h"

#include "platform/emu/Debug.h"

void DebugPrint(const char* text) {
    plat::DebugOutput(text);
}
