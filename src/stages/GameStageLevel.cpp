#include "stages/GameStageLevel.h"

GameStageLevel::GameStageLevel(int) {}
bool GameStageLevel::Update(float) { return true; }
void GameStageLevel::DrawScene() {}
void GameStageLevel::DrawOverlay(int, int) {}
void GameStageLevel::OnUp() {}
void GameStageLevel::OnDown() {}
void GameStageLevel::OnLeft() {}
void GameStageLevel::OnRight() {}
void GameStageLevel::OnFire() {}
