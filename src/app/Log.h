#pragma once
#include <string>
#include <string_view>

#include "platform/api/Files.h"

// Appends the run's banners (and any entries) to "Program.log".
class Log {
  public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Level 1 is an error, level 2 fatal (and ends the message loop). Returns level - 2.
    int Write(int level, std::string_view message, std::string_view tag);
    int WriteNumber(int level, long long number, std::string_view tag);
    void WriteLine(std::string_view text);

    int GetErrorCount() const { return errorCount; }

  private:
    plat::TextAppender file;
    int errorCount = 0;
};
