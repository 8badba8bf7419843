/*
 * Sends each line to stderr, or only to the sink while one is set; null text becomes an empty
 * line.
 */
#include "platform/api/Debug.h"

#include <cstdio>

namespace plat {

namespace {
std::vector<std::string>* captured = nullptr;
}

void DebugOutput(const char* text) {
    if (captured) {
        captured->emplace_back(text ? text : "");
        return;
    }
    std::fputs(text ? text : "", stderr);
    std::fputc('\n', stderr);
}

void CaptureDebugOutput(std::vector<std::string>* sink) {
    // Held as a bare pointer: pass null before the sink goes away.
    captured = sink;
}

}  // namespace plat
