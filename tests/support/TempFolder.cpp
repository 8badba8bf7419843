/*
 * Keeps the process's working folder on a test folder while the object lives. The old working
 * folder is noted first, and the destructor returns there before it removes anything.
 */
#include "support/TempFolder.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

TempFolder::TempFolder() {
    previous = std::filesystem::current_path();
    // mkdtemp writes the chosen name over the six X's, so it needs a string it can change.
    std::string tmpl = (std::filesystem::temp_directory_path() / "brine-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (!made) {
        ADD_FAILURE() << "mkdtemp failed";
        path = std::filesystem::temp_directory_path();
        return;
    }
    path = made;
    std::filesystem::current_path(path);
}

TempFolder::TempFolder(const std::filesystem::path& existing) : owned(false) {
    previous = std::filesystem::current_path();
    path = existing;
    std::filesystem::current_path(path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous, ec);
    if (owned) {
        std::filesystem::remove_all(path, ec);
    }
}

// The name may hold subfolders: "Levels/a.map" makes Levels first.
void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string; Exists tells the two apart.
std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(path / name);
}
