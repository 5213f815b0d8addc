#include "Generators.h"

bool GenerateMusic(const std::string&) { return true; }
