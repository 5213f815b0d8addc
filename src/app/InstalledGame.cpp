#include "app/InstalledGame.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CommandLine.h"
#include "app/Kaldrex.h"
#include "base/GameFolders.h"
#include "base/Settings.h"
#include "platform/RegularFile.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Must be called straight after the failing system call, before another one can overwrite errno.
std::string Reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

std::string LinkTarget(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, size_t(n));
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// An empty path means the option was not given and must stay empty.
void MakeAbsolute(std::string* path, const std::string& from)
{
    if (!path->empty() && (*path)[0] != '/') *path = from + "/" + *path;
}

// The files the options name are files of the folder the game was started from.
void MakeOptionPathsAbsolute(CommandLine* options)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return;
    for (std::string* path : {&options->recordPath, &options->replayPath, &options->scriptPath, &options->captureDir})
        MakeAbsolute(path, cwd);
}

// The settings were first read before the game started, from wherever it was started.
void ReadSettings(const std::string& path)
{
    Settings& settings = Settings::Instance();
    settings = Settings();
    settings.Load(path.c_str());
    iWindowWidth = settings.iScreenWidth;
    iWindowHeight = settings.iScreenHeight;
}

// A game run from its build: where it was started has no res/, but the folder of its executable does.
void PlayBesideExecutable(const std::string& executable, CommandLine* options)
{
    if (IsDirectory("res")) return;
    const std::string folder = FolderOf(executable);
    if (!IsDirectory(folder + "/res")) return;   // told by MissingDataMessage
    MakeOptionPathsAbsolute(options);
    if (chdir(folder.c_str()) != 0) return;
    ReadSettings(Settings::kFileName);
}

// res in the player's folder, pointing at dataDir, whoever else makes it at the same moment.
bool LinkRes(const std::string& res, const std::string& dataDir, std::string* error)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        struct stat st;
        if (lstat(res.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                *error = Reason("cannot look at " + res);
                return false;
            }
            if (symlink(dataDir.c_str(), res.c_str()) == 0) return true;
            if (errno != EEXIST) {
                *error = Reason("cannot link " + res + " to " + dataDir);
                return false;
            }
            continue;   // another game made it meanwhile: look at what it made
        }
        // A folder is the player's own; anything else but a link is told as missing data later.
        if (!S_ISLNK(st.st_mode) || LinkTarget(res) == dataDir) return true;
        // An older install's link is replaced in one step by a new one, made under a name of this
        // game's own, so that a game starting beside this one never finds no res at all.
        const std::string fresh = res + ".new-" + std::to_string(getpid());
        unlink(fresh.c_str());
        if (symlink(dataDir.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), res.c_str()) != 0) {
            *error = Reason("cannot replace " + res);
            unlink(fresh.c_str());
            return false;
        }
        return true;
    }
    *error = "cannot link " + res + " to " + dataDir + ": other programs keep changing it";
    return false;
}

// Without replacing anything at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// The settings file onto another file system: a copy, whole on the disk before it takes its name.
bool CopySettings(const std::string& from, const std::string& to, mode_t mode)
{
    std::FILE* in = OpenRegularFile(from.c_str(), kMaxTextFileBytes);
    if (!in) return false;
    std::string text;
    ReadToEnd(in, size_t(kMaxTextFileBytes), text);
    const bool read = !std::ferror(in);
    std::fclose(in);
    if (!read) return false;

    const std::string scratch = to + ".new-" + std::to_string(getpid());
    const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || !RenameNoReplace(scratch, to)) {
        unlink(scratch.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string InstalledDataDir(const std::string& executable)
{
    const size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string candidate = executable.substr(0, slash) + "/../share/games/kaldrex";
    if (!IsDirectory(candidate)) return "";
    char resolved[PATH_MAX];
    // The resolved form, for example /usr/share/games/kaldrex for an executable in /usr/games, has
    // no ".." left; EnterPlayerDir compares it as text with the link's target.
    return realpath(candidate.c_str(), resolved) ? std::string(resolved) : "";
}

std::string XdgFolder(const char* xdgHome, const char* home, const char* underHome)
{
    if (xdgHome && xdgHome[0] == '/') return std::string(xdgHome) + "/kaldrex";
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/kaldrex";
    return "";
}

PlayerFolders PlayerFoldersFromEnvironment()
{
    const char* home = std::getenv("HOME");
    const passwd* user = (home && home[0] == '/') ? nullptr : getpwuid(getuid());
    if (user) home = user->pw_dir;
    PlayerFolders folders;
    folders.config = XdgFolder(std::getenv("XDG_CONFIG_HOME"), home, ".config");
    folders.state = XdgFolder(std::getenv("XDG_STATE_HOME"), home, ".local/state");
    folders.data = XdgFolder(std::getenv("XDG_DATA_HOME"), home, ".local/share");
    return folders;
}

// mkdir -p, each new folder for the player alone, as the desktop's own data folders are.
bool MakeDirectories(const std::string& dir, std::string* error)
{
    // Makes each prefix that ends before a slash, then the whole: "/a/b" gives "/a" and "/a/b".
    // Starting at 1 skips the root's slash.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = Reason("cannot make " + part);
            return false;
        }
    }
    // mkdir also reports EEXIST when a plain file has the name, so the end result is checked once
    // more.
    if (IsDirectory(dir)) return true;
    *error = "cannot make " + dir + ": not a folder";
    return false;
}

bool EnterPlayerDir(const std::string& dataDir, const std::string& playerDir, std::string* error)
{
    if (!MakeDirectories(playerDir, error)) return false;
    if (!LinkRes(playerDir + "/res", dataDir, error)) return false;
    if (chdir(playerDir.c_str()) != 0) {
        *error = Reason("cannot enter " + playerDir);
        return false;
    }
    return true;
}

std::string MoveOldSettings(const std::string& oldPath, const std::string& newPath)
{
    struct stat old;
    if (lstat(oldPath.c_str(), &old) != 0) return newPath;
    struct stat existing;
    if (lstat(newPath.c_str(), &existing) == 0) return newPath;
    if (errno != ENOENT) return oldPath;

    if (S_ISLNK(old.st_mode)) {
        // A link to settings kept elsewhere stays a link to them, read from where it lay.
        std::string target = LinkTarget(oldPath);
        if (target.empty()) return oldPath;
        MakeAbsolute(&target, FolderOf(oldPath));
        if (symlink(target.c_str(), newPath.c_str()) != 0) return errno == EEXIST ? newPath : oldPath;
        unlink(oldPath.c_str());
        return newPath;
    }
    if (!S_ISREG(old.st_mode)) return newPath;   // no settings file of the player's
    if (RenameNoReplace(oldPath, newPath)) return newPath;
    if (errno == EEXIST) return newPath;
    if (errno != EXDEV || !CopySettings(oldPath, newPath, old.st_mode)) return oldPath;
    unlink(oldPath.c_str());
    return newPath;
}

bool StartInPlayerDir(CommandLine* options, std::string* error)
{
    char executable[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (n <= 0) return true;
    const std::string path(executable, size_t(n));
    const std::string dataDir = InstalledDataDir(path);
    if (dataDir.empty()) {
        PlayBesideExecutable(path, options);
        return true;
    }

    const PlayerFolders folders = PlayerFoldersFromEnvironment();
    if (folders.data.empty()) {
        *error = "no folder to keep the settings in: set HOME or XDG_DATA_HOME";
        return false;
    }
    MakeOptionPathsAbsolute(options);
    if (!EnterPlayerDir(dataDir, folders.data, error)) return false;

    // A folder for the settings or the log that cannot be made leaves the game playing without it:
    // the settings stay in memory only, as when a save fails, and the log goes unwritten. With no
    // folder named at all they lie in the data folder, the one the game plays in.
    std::string ignored;
    if (!folders.config.empty()) MakeDirectories(folders.config, &ignored);
    if (!folders.state.empty()) MakeDirectories(folders.state, &ignored);
    GameFolders& own = GameFolders::Instance();
    own.config = folders.config;
    own.state = folders.state;
    own.data = folders.data;
    const std::string settings = own.Config(Settings::kFileName);
    ReadSettings(own.config.empty() ? settings : MoveOldSettings(own.Data(Settings::kFileName), settings));
    return true;
}

std::string MissingDataMessage(const std::string& folder)
{
    // The check follows links, so a res link that leads nowhere counts as missing.
    if (IsDirectory(folder + "/res")) return "";
    return "Kaldrex cannot find its data: there is no res folder in " + folder +
           ".\n\nStart the game from the folder that holds it and its res folder, or install it.";
}
