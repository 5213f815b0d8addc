#include "world/SceneSection.h"

SceneSection::SceneSection(const float*, int, unsigned int, int, int, int, int, unsigned int) {}
SceneSection::~SceneSection() {}
bool SceneSection::Contains(float, float) const { return false; }
float SceneSection::GetHeight(int, int) const { return 0.0f; }
Point SceneSection::ComputeNormal(int, int) const { return Point(0, 1, 0); }
void SceneSection::UploadBuffers() {}
void SceneSection::Draw() {}
