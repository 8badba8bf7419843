// What the fuzz targets share: a scratch folder of their own to read and write files in, and
// the debug lines kept out of the output (a line per input would slow the fuzzer to a crawl).
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/api/Debug.h"

namespace fuzzsupport {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Makes the current folder a fresh one of the named target's own (created on the first call, kept
// for later ones) and swallows debug lines. Several targets may share one process (the tests
// replay every kept input in one binary), so each input enters its folder anew.
inline void Enter(const char* target) {
    static std::vector<std::string> lines;
    lines.clear();
    plat::CaptureDebugOutput(&lines);
    // Removed when the process ends normally.
    struct Folders : std::vector<std::pair<std::string, std::string>> {
        ~Folders() {
            std::error_code ignored;
            for (const auto& f : *this) {
                std::filesystem::remove_all(f.second, ignored);
            }
        }
    };
    static Folders folders;
    for (const auto& f : folders) {
        if (f.first == target) {
            if (chdir(f.second.c_str()) != 0) {
                std::abort();
            }
            return;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brine-fuzz-" + target + "-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::abort();
    }
    folders.emplace_back(target, pattern);
}

// Writes the bytes to a file of the current folder.
inline void WriteFile(const char* path, std::string_view bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::abort();
    }
}

}  // namespace fuzzsupport
