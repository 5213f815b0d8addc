#pragma once
// The diagnostic log, "Kaldrex.log" in the player's state folder (GameFolders; the folder a game run
// from its build plays in): emptied at the first line of a run, then one line per event, each
// complete on disk before the call returns.

enum LogLevel { INFO = 1, ERROR = 2, WARNING = 3, TRACE = 4 };

class LogManager {
public:
    static LogManager& Instance();
    virtual ~LogManager() {}

    // Appends one line: the level's prefix with the caller's source path and line, then the message.
    // Returns the result of closing the file (0 on success, EOF when it could not be written).
    int Log(const char* sourcePath, int line, int level, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

private:
    LogManager();
};

// Every module logs through this, so that each line names the file and line of its call.
#define LOG(level, ...) LogManager::Instance().Log(__FILE__, __LINE__, (level), __VA_ARGS__)
