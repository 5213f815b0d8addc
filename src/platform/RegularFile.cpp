#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace {

FileRefusal Refuse(FileCheck* check, FileRefusal refusal, int error = 0)
{
    if (check) {
        check->refusal = refusal;
        check->error = error;
    }
    return refusal;
}

// A regular file within the bound, or the reason it is not.
FileRefusal Judge(const struct stat& st, long long maxBytes, FileCheck* check)
{
    if (!S_ISREG(st.st_mode)) return Refuse(check, FileRefusal::NotRegular);
    if (check) check->size = (long long)st.st_size;
    if (maxBytes >= 0 && (long long)st.st_size > maxBytes) return Refuse(check, FileRefusal::TooLarge);
    return FileRefusal::None;
}

}  // namespace

int OpenRegularFileDescriptor(const char* path, long long maxBytes, FileCheck* check)
{
    if (check) *check = FileCheck();
    if (!path) {
        Refuse(check, FileRefusal::Missing, ENOENT);
        return -1;
    }

    // A look before opening keeps devices from being opened at all (opening some has effects of
    // its own)...
    struct stat st;
    if (stat(path, &st) == 0 && Judge(st, maxBytes, check) != FileRefusal::None) return -1;

    // ... and the look at what was opened settles it, whatever was swapped in meanwhile. Without a
    // writer at its other end, a FIFO would block an ordinary open; this one returns at once.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        Refuse(check, error == ENOENT || error == ENOTDIR ? FileRefusal::Missing : FileRefusal::Unreadable, error);
        return -1;
    }
    if (fstat(fd, &st) != 0 || Judge(st, maxBytes, check) != FileRefusal::None) {
        if (check && check->refusal == FileRefusal::None) Refuse(check, FileRefusal::Unreadable, errno);
        close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; clear the flag so the file behaves as any other.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularFile(const char* path, long long maxBytes, FileCheck* check)
{
    const int fd = OpenRegularFileDescriptor(path, maxBytes, check);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        Refuse(check, FileRefusal::Unreadable, errno);
        close(fd);
    }
    return file;
}

void ReadToEnd(std::FILE* file, size_t maxBytes, std::string& bytes)
{
    if (!file) return;
    // A regular file's size is known: read it at once; whatever it has grown to beyond is read on.
    struct stat st;
    size_t chunk = 1 << 16;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const long here = std::ftell(file);
        const long long left = (long long)st.st_size - (here > 0 ? here : 0);
        if (left > 0) chunk = size_t(std::min<long long>(left, (long long)std::min<size_t>(maxBytes, 1u << 30))) + 1;
    }
    size_t budget = maxBytes;
    while (budget > 0) {
        const size_t start = bytes.size();
        const size_t want = std::min(chunk, budget);
        bytes.resize(start + want);
        const size_t got = std::fread(&bytes[start], 1, want, file);
        bytes.resize(start + got);
        budget -= got;
        if (got < want) break;
    }
}

int OpenRegularFileDescriptorForWriting(const char* path, WriteStart start, FileCheck* check)
{
    if (check) *check = FileCheck();
    if (!path || !*path) {
        Refuse(check, FileRefusal::Missing, ENOENT);
        return -1;
    }
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                      (start == WriteStart::Append ? O_APPEND : 0);
    // A look first keeps devices and FIFOs from being opened at all; a link found under the name,
    // here or at the open, is removed, and the file made anew. A few rounds only: somebody planting
    // links as fast as they go gets no file rather than a game that never goes on.
    for (int round = 0; round < 3; ++round) {
        struct stat st;
        if (lstat(path, &st) == 0 && !S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) {
            Refuse(check, FileRefusal::NotRegular);
            return -1;
        }
        const int fd = open(path, flags, 0666);
        if (fd < 0 && errno == ELOOP) {
            if (unlink(path) != 0 && errno != ENOENT) {
                Refuse(check, FileRefusal::NotRegular, errno);   // the link stays
                return -1;
            }
            continue;
        }
        if (fd < 0) {
            const int error = errno;
            Refuse(check, error == ENOENT || error == ENOTDIR ? FileRefusal::Missing : FileRefusal::Unwritable, error);
            return -1;
        }
        // What was opened settles it, whatever was swapped in after the look.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            Refuse(check, FileRefusal::NotRegular);
            close(fd);
            return -1;
        }
        if (start == WriteStart::Empty && ftruncate(fd, 0) != 0) {
            Refuse(check, FileRefusal::Unwritable, errno);
            close(fd);
            return -1;
        }
        const int status = fcntl(fd, F_GETFL);
        if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        return fd;
    }
    Refuse(check, FileRefusal::NotRegular, ELOOP);
    return -1;
}

std::FILE* OpenRegularFileForWriting(const char* path, WriteStart start, FileCheck* check)
{
    const int fd = OpenRegularFileDescriptorForWriting(path, start, check);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, start == WriteStart::Append ? "ab" : "wb");
    if (!file) {
        Refuse(check, FileRefusal::Unwritable, errno);
        close(fd);
    }
    return file;
}

int CreateScratchFile(const std::string& target, std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[8];
        if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != ssize_t(sizeof noise)) {
            // No entropy yet this early after boot: the clock and the process still give a name
            // nobody can be sure to have planted, and the exclusive create guards the rest.
            const unsigned long long mix = (unsigned long long)std::time(nullptr) * 2654435761ULL ^
                                           (unsigned long long)getpid() << 20 ^ (unsigned long long)attempt;
            std::memcpy(noise, &mix, sizeof noise);
        }
        name = target + ".";
        for (unsigned char n : noise) name += kLetters[n % (sizeof kLetters - 1)];
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

namespace {

// The file a save replaces: the path itself, or what its chain of links finally names, so that a
// Kaldrex.ini linked to a copy kept elsewhere stays a link and the copy gets the new settings. Empty
// when the chain cannot be followed (a loop, a link that cannot be read).
std::string FinalTarget(const char* path)
{
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        char link[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length <= 0) return std::string();
        const std::string named(link, size_t(length));
        const size_t slash = target.rfind('/');
        // A relative link is read from the folder the link lies in.
        if (named[0] == '/' || slash == std::string::npos) target = named;
        else target = target.substr(0, slash + 1) + named;
    }
    return std::string();
}

}  // namespace

bool ReplaceFileWhole(const char* path, const std::string& text)
{
    // The text goes to a file beside the old one, which is replaced only once the new one is whole: a
    // write that fails half-way (a full disk) must not leave the player with no settings.
    const std::string target = FinalTarget(path);
    if (target.empty()) return false;

    // Only a regular file is replaced, and only one the player may write: a file made read-only
    // keeps what it holds, and a FIFO, a device or a folder under the name stay as they are.
    struct stat old;
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) return false;
    if (!replacing && errno != ENOENT) return false;

    std::string temporary;
    const int fd = CreateScratchFile(target, temporary);
    if (fd < 0) return false;
    // The new file keeps the old one's permissions (a file kept private stays private).
    if (replacing && fchmod(fd, old.st_mode & 0777) != 0) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
        std::fwrite(text.data(), 1, text.size(), f);
    // On the disk before the old file goes: a crash right after the rename leaves the new text.
    const bool written = std::fflush(f) == 0 && !std::ferror(f) && fsync(fileno(f)) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
