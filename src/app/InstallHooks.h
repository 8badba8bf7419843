#pragma once

// Fills every entry of the program's hook table; the program-wide objects call it once built.
void InstallHooks();
