#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

// While it lives, a file write past limit bytes fails part way, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ok = getrlimit(RLIMIT_FSIZE, &old) == 0;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = limit;
        ok = ok && setrlimit(RLIMIT_FSIZE, &small) == 0;
        EXPECT_TRUE(ok) << "the file size limit could not be set";
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok = false;

  private:
    struct rlimit old {};
    void (*oldHandler)(int) = nullptr;
};
