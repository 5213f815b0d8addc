#include "enemies/Fragment.h"

Fragment::Fragment(Point p, unsigned int t) : texture(t), position(p) {}
Fragment::~Fragment() {}
void Fragment::Update(float) {}
void Fragment::Draw() {}
