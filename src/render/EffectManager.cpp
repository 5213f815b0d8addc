#include "render/EffectManager.h"

const int kBloomWidth = 400;
const int kBloomHeight = 300;

EffectManager& EffectManager::Instance() { static EffectManager e; return e; }
void EffectManager::Init() {}
void EffectManager::Apply(int, int, float) {}
std::unique_ptr<char[]> EffectManager::ReadTextFile(const char*) { return nullptr; }
