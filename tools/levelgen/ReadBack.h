#pragma once
#include <string>

#include "LevelSource.h"

namespace levelgen {

// Reads the written data file and bitmaps back with the game's own readers and checks they
// hold what the source asked for: every record read whole, in order, nothing after the last.
bool ReadBack(const LevelSource& level, const std::string& dataMap, const std::string& terrain,
              const std::string& colours, const std::string& heat, std::string& why);

}  // namespace levelgen
