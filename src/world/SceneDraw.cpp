// The world's drawing: terrain sections in view, the background layer, shots, enemies, explosions, ship.
#include "world/SceneManager.h"

void SceneManager::Draw() {}
