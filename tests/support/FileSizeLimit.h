#pragma once

#include <csignal>
#include <cstddef>

#include <sys/resource.h>

namespace testsupport
{

/** While it lives, no file this process writes grows past the limit: a write that would cross it takes only
    the bytes below it, as a nearly full disk does, and one past it fails instead of stopping the process. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (std::size_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &before);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = before;
        limited.rlim_cur = (rlim_t) bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &before);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit before{};
    void (*previousHandler) (int) = nullptr;
};

} // namespace testsupport
