#include "base/LogManager.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/GameFolders.h"
#include "platform/RegularFile.h"

// In the player's state folder; the folder is set before the first line is written.
static std::string LogFile() { return GameFolders::Instance().State("Kaldrex.log"); }

LogManager& LogManager::Instance()
{
    static LogManager instance;
    return instance;
}

LogManager::LogManager()
{
    // Every run starts with an empty log. A link under the log's name is replaced by the log, never
    // followed: it would have the game empty a file elsewhere and write into it. A folder we cannot
    // write to just means no log; anything else that stands under the name (a link that cannot be
    // removed, a FIFO, a folder) keeps the log from being written, which the player is told once.
    const std::string path = LogFile();
    FileCheck check;
    const int fd = OpenRegularFileDescriptorForWriting(path.c_str(), WriteStart::Empty, &check);
    if (fd >= 0) close(fd);
    else if (check.refusal == FileRefusal::NotRegular)
        std::fprintf(stderr, "kaldrex: %s is not a regular file; the game goes on without its log\n", path.c_str());
}

int LogManager::Log(const char* sourcePath, int line, int level, const char* format, ...)
{
    FILE* f = OpenRegularFileForWriting(LogFile().c_str(), WriteStart::Append);
    if (!f) return EOF;

    switch (level) {
    case INFO:    std::fprintf(f, "INFO    %s : %4d: ", sourcePath, line); break;
    case ERROR:   std::fprintf(f, "ERROR   %s : %4d: ", sourcePath, line); break;
    case WARNING: std::fprintf(f, "WARNING %s : %4d: ", sourcePath, line); break;
    case TRACE:   std::fprintf(f, "TRACE   %s : %4d: ", sourcePath, line); break;
    default:      std::fprintf(f, "LEVEL%d %s : %4d: ", level, sourcePath, line); break;
    }

    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);

    std::fputs("\n", f);
    return std::fclose(f);
}
