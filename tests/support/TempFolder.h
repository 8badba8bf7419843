#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Runs a test inside a fresh empty folder, the working folder of the game's relative paths.
class TempFolder {
  public:
    TempFolder();
    // Works in that folder and leaves it in place: a second run of the game on the same files.
    explicit TempFolder(const std::filesystem::path& existing);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::filesystem::path path;
    std::filesystem::path previous;
    bool owned = true;
};

// A gtest fixture holding a TempFolder.
class InTempFolder : public ::testing::Test {
  protected:
    TempFolder folder;
};
