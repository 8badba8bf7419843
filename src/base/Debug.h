#pragma once
#include <string>

// Every diagnostic of the program: one line of debugger output.
void DebugPrint(const char* text);

// The line for a file that did not load: kind "path" is missing or could not be decoded; then.
void ReportUnloadedFile(const char* kind, const std::string& path, const char* then);
