#pragma once
// Opening the game's files for reading. Only a regular file is ever read: a FIFO, a device or a
// directory under a file's name would block the game before its window appears, or feed it without
// end. A size bound keeps a file far beyond any game data from being read at all.
#include <cstddef>
#include <cstdio>
#include <string>

enum class FileRefusal {
    None,         // opened
    Missing,      // nothing under that name (or a directory on the way is missing)
    NotRegular,   // a FIFO, a device, a socket or a directory (in writing, also a link that stays)
    TooLarge,     // a regular file holding more than the caller's bound
    Unreadable,   // there, but it cannot be opened (permissions, too many open files, ...)
    Unwritable,   // cannot be made or opened for writing (a read-only folder, a link that cannot go, ...)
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

// Appends what is left of an open file to bytes, in one go, up to maxBytes however much the file grows
// meanwhile. A read error ends it as the end of the file would. The readers then parse from memory.
void ReadToEnd(std::FILE* file, size_t maxBytes, std::string& bytes);

// The same for a file descriptor, which the caller owns (closing it); -1 on refusal.
int OpenRegularFileDescriptor(const char* path, long long maxBytes = kNoSizeLimit, FileCheck* check = nullptr);

// Opening the files the game writes (the log, captured frames). A link under the file's name is never
// followed: one planted there would have the game empty and fill a file of somebody else's choosing.
// The link is removed and the file made in its place. As in reading, only a regular file is written;
// a FIFO, a device or a folder under the name is refused.
enum class WriteStart {
    Append,   // after what the file holds
    Empty,    // the file cut to nothing first
};

// Opens path for binary writing, making it (0666 less the umask) when it is missing, or returns null
// with the reason in check (when given).
std::FILE* OpenRegularFileForWriting(const char* path, WriteStart start, FileCheck* check = nullptr);

// The same for a file descriptor, which the caller owns (closing it); -1 on refusal.
int OpenRegularFileDescriptorForWriting(const char* path, WriteStart start, FileCheck* check = nullptr);

// Creates a file of a fresh name beside target (target + "." + eight random letters), exclusively: an
// existing file, and above all a link planted under the name, makes the attempt fail instead of being
// written through. The new file gets the mode of an ordinary new file (0666 less the umask). Returns
// the descriptor for writing and sets name; -1 when no such file could be made.
int CreateScratchFile(const std::string& target, std::string& name);

// Writes text as the whole of the file at path, or leaves the file as it was: the text goes to a fresh
// file beside the old one, which takes its place once it is on the disk, with the old one's
// permissions. Through a link, the file the link names is replaced and the link stays. A file the
// player cannot write, or one that is not a regular file, is left as it is. True once replaced.
bool ReplaceFileWhole(const char* path, const std::string& text);
