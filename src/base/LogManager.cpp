#include "base/LogManager.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/GameFolders.h"

// In the player's state folder; the folder is set before the first line is written.
static std::string LogFile() { return GameFolders::Instance().State("Kaldrex.log"); }

LogManager& LogManager::Instance()
{
    static LogManager instance;
    return instance;
}

LogManager::LogManager()
{
    // Every run starts with an empty log. A directory we cannot write to just means no log.
    if (FILE* f = std::fopen(LogFile().c_str(), "w+")) std::fclose(f);
}

int LogManager::Log(const char* sourcePath, int line, int level, const char* format, ...)
{
    FILE* f = std::fopen(LogFile().c_str(), "a+");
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
