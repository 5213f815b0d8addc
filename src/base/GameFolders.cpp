/*
 * Joins file names to the shared instance's folders, read afresh on each call, so paths built
 * earlier keep the old folder.
 */
#include "base/GameFolders.h"

namespace {

std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    // "/a" and "/a/" both give "/a/x"; back() needs the non-empty folder ensured above.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

GameFolders& GameFolders::Instance()
{
    static GameFolders folders;
    return folders;
}

std::string GameFolders::Config(const std::string& name) const { return InFolder(config, name); }
std::string GameFolders::State(const std::string& name) const { return InFolder(state, name); }
std::string GameFolders::Data(const std::string& name) const { return InFolder(data, name); }
