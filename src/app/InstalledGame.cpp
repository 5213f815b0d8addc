#include "app/InstalledGame.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/CommandLine.h"
#include "app/Kaldrex.h"
#include "base/Settings.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// mkdir -p, each new folder for the player alone, as the desktop's own data folders are.
bool MakeDirectories(const std::string& dir, std::string* error)
{
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = Reason("cannot make " + part);
            return false;
        }
    }
    if (IsDirectory(dir)) return true;
    *error = "cannot make " + dir + ": not a folder";
    return false;
}

void MakeAbsolute(std::string* path, const std::string& from)
{
    if (!path->empty() && (*path)[0] != '/') *path = from + "/" + *path;
}

}  // namespace

std::string InstalledDataDir(const std::string& executable)
{
    const size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string candidate = executable.substr(0, slash) + "/../share/games/kaldrex";
    if (!IsDirectory(candidate)) return "";
    char resolved[PATH_MAX];
    return realpath(candidate.c_str(), resolved) ? std::string(resolved) : "";
}

std::string PlayerDir(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/kaldrex";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/kaldrex";
    return "";
}

bool EnterPlayerDir(const std::string& dataDir, const std::string& playerDir, std::string* error)
{
    if (!MakeDirectories(playerDir, error)) return false;
    const std::string res = playerDir + "/res";
    struct stat st;
    if (lstat(res.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t n = readlink(res.c_str(), target, sizeof target - 1);
        if (n < 0 || std::string(target, size_t(n)) != dataDir) {
            if (unlink(res.c_str()) != 0) {
                *error = Reason("cannot replace " + res);
                return false;
            }
        }
    }
    if (lstat(res.c_str(), &st) != 0 && symlink(dataDir.c_str(), res.c_str()) != 0) {
        *error = Reason("cannot link " + res + " to " + dataDir);
        return false;
    }
    if (chdir(playerDir.c_str()) != 0) {
        *error = Reason("cannot enter " + playerDir);
        return false;
    }
    return true;
}

bool StartInPlayerDir(CommandLine* options, std::string* error)
{
    char executable[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (n <= 0) return true;
    const std::string dataDir = InstalledDataDir(std::string(executable, size_t(n)));
    if (dataDir.empty()) return true;

    const char* home = std::getenv("HOME");
    const passwd* user = (home && home[0] == '/') ? nullptr : getpwuid(getuid());
    const std::string playerDir = PlayerDir(std::getenv("XDG_DATA_HOME"), user ? user->pw_dir : home);
    if (playerDir.empty()) {
        *error = "no folder to keep the settings in: set HOME or XDG_DATA_HOME";
        return false;
    }

    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        for (std::string* path : {&options->recordPath, &options->replayPath, &options->scriptPath,
                                  &options->captureDir})
            MakeAbsolute(path, cwd);
    }
    if (!EnterPlayerDir(dataDir, playerDir, error)) return false;

    // The settings were first read before the game started, from wherever it was started.
    Settings& settings = Settings::Instance();
    settings = Settings();
    settings.Load(Settings::kFileName);
    iWindowWidth = settings.iScreenWidth;
    iWindowHeight = settings.iScreenHeight;
    return true;
}

std::string MissingDataMessage(const std::string& folder)
{
    if (IsDirectory(folder + "/res")) return "";
    return "Kaldrex cannot find its data: there is no res folder in " + folder +
           ".\n\nStart the game from the folder that holds it and its res folder, or install it.";
}
