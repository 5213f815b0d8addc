#include "render/Font.h"

Font& Font::Instance() { static Font f; return f; }
Font::Font() : texture(0), listBase(0) {}
Font::~Font() {}
void Font::Print(int, int, const char*, int, bool) {}
