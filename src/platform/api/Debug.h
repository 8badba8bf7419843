#pragma once
#include <string>
#include <vector>

namespace plat {

// Debugger output: each call is one line on stderr.
void DebugOutput(const char* text);

// Tests capture the lines instead of (as well as) printing them.
void CaptureDebugOutput(std::vector<std::string>* sink);

}  // namespace plat
