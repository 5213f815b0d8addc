#pragma once
// A kind of enemy craft from the enemy type file.

class GunType;

class EnemyType {
public:
    EnemyType(const char* name, int hitPoints, const char* gunTypeName, const char* imagePath, float size,
              bool flag, float value);
    virtual ~EnemyType() {}

    unsigned int texture = 0;
    GunType* gunType = nullptr;   // not owned; set by the world's reader, null when no gun type has that name
    char name[128] = {0};
    int hitPoints = 0;
    float size = 0.0f;
    bool flag = true;
    float value = 0.0f;
};
