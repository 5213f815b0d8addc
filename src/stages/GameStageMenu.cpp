#include "stages/GameStageMenu.h"

GameStageMenu::GameStageMenu() {}
bool GameStageMenu::Update(float) { return !done; }
void GameStageMenu::DrawOverlay(int, int) {}
void GameStageMenu::OnUp() {}
void GameStageMenu::OnDown() {}
void GameStageMenu::OnFire() {}
