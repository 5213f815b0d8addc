// The terrain part of the world: building sections from the ground image, height queries.
#include "world/SceneManager.h"
#include "world/SceneSection.h"

void SceneManager::AddSection(SceneSection* section) { delete section; }
float SceneManager::GetTerrainHeight(int, int) { return -65.0f; }
bool SceneManager::BuildTerrain(const char*) { return false; }
