#pragma once
#include <string>

// Keeps a damaged file's bytes under the first free "<path>.damaged-<n>", never over an earlier
// copy, before anything replaces the file. what names the file in the debug lines ("save of
// player ..."). False when no copy could be written: the file must then not be replaced.
bool KeepDamagedCopy(const std::string& path, const std::string& bytes, const std::string& what);
