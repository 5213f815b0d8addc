#include "Generators.h"

bool GenerateImages(const std::string&) { return true; }
