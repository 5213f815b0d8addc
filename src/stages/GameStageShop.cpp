#include "stages/GameStageShop.h"

GameStageShop::GameStageShop(bool) {}
bool GameStageShop::Update(float) { return !done; }
void GameStageShop::DrawScene() {}
void GameStageShop::DrawOverlay(int, int) {}
void GameStageShop::OnUp() {}
void GameStageShop::OnDown() {}
void GameStageShop::OnLeft() {}
void GameStageShop::OnRight() {}
void GameStageShop::OnFire() {}
