#pragma once

// Every diagnostic of the program: one line of debugger output.
void DebugPrint(const char* text);
