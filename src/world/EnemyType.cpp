#include "world/EnemyType.h"

#include <cstring>

#include "render/Texture.h"

// The gun type is resolved by the world, which reads the file and logs its look-ups.
EnemyType::EnemyType(const char* name_, int hitPoints_, const char*, const char* imagePath, float size_,
                     bool flag_, float value_)
    : hitPoints(hitPoints_), size(size_), flag(flag_), value(value_)
{
    std::strncpy(name, name_ ? name_ : "", sizeof(name) - 1);
    texture = LoadTexture(imagePath);
}
