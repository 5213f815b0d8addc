#pragma once
// Opening the game's files for reading. Only a regular file is ever read: a FIFO, a device or a
// directory under a file's name would block the game before its window appears, or feed it without
// end. A size bound keeps a file far beyond any game data from being read at all.
#include <cstdio>

enum class FileRefusal {
    None,         // opened
    Missing,      // nothing under that name (or a directory on the way is missing)
    NotRegular,   // a FIFO, a device, a socket or a directory
    TooLarge,     // a regular file holding more than the caller's bound
    Unreadable,   // there, but it cannot be opened (permissions, too many open files, ...)
};

struct FileCheck {
    FileRefusal refusal = FileRefusal::None;
    long long size = 0;   // the file's size, when it was found to be a regular file
    int error = 0;        // errno of a failed open
};

constexpr long long kNoSizeLimit = -1;

// Text data of the game (settings, type and level files, shader sources) is a few kilobytes; a file
// of many megabytes under such a name is not game data.
constexpr long long kMaxTextFileBytes = 16LL << 20;

// Opens path for binary reading, or returns null with the reason in check (when given). Links are
// followed; what they name must be a regular file of at most maxBytes (kNoSizeLimit: any size).
std::FILE* OpenRegularFile(const char* path, long long maxBytes = kNoSizeLimit, FileCheck* check = nullptr);

// The same for a file descriptor, which the caller owns (closing it); -1 on refusal.
int OpenRegularFileDescriptor(const char* path, long long maxBytes = kNoSizeLimit, FileCheck* check = nullptr);
