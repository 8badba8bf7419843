// The fuzz targets' entry points, for the tests that replay their kept inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzTarget {
    const char* name;  // its folder under fuzz/
    int (*run)(const uint8_t* data, size_t size);
};

const std::vector<FuzzTarget>& FuzzTargets();
