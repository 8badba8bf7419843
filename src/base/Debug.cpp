/*
 * Builds diagnostic lines and sends them to the debugger; whether the file exists after the failed
 * load decides the wording.
 */
#include "base/Debug.h"

#include "platform/api/Debug.h"
#include "platform/api/Files.h"

void DebugPrint(const char* text) {
    plat::DebugOutput(text);
}

void ReportUnloadedFile(const char* kind, const std::string& path, const char* then) {
    const char* why = plat::FileExists(path) ? "could not be decoded" : "is missing";
    DebugPrint((std::string(kind) + " \"" + path + "\" " + why + "; " + then).c_str());
}
