#include "Generators.h"

bool GenerateGround(const std::string&) { return true; }
