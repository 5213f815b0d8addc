#pragma once
// One stretch of terrain: 128 rows of the ground image as a textured, lit triangle mesh.
#include "app/Point.h"

class SceneSection {
public:
    SceneSection(const float* samples, int sampleCount, unsigned int groundTexture, int originX, int originY,
                 int columns, int rows, unsigned int detailTexture);
    virtual ~SceneSection();
    SceneSection(const SceneSection&) = delete;
    SceneSection& operator=(const SceneSection&) = delete;

    bool Contains(float x, float y) const;       // heightmap coordinates
    float GetHeight(int x, int y) const;         // heightmap coordinates; 0 outside
    Point ComputeNormal(int x, int y) const;
    void UploadBuffers();
    bool IsUploaded() const { return !pendingUpload; }
    Point GetBoundsMin() const { return boundsMin; }
    Point GetBoundsMax() const { return boundsMax; }
    void Draw();

    SceneSection* next = nullptr;
    float* heights = nullptr;
    unsigned int groundTexture = 0;
    unsigned int detailTexture = 0;
    Point boundsMin;
    Point boundsMax;
    bool pendingUpload = true;
    int originX = 0;
    int originY = 0;
    int columns = 0;
    int rows = 0;
    int vertexCount = 0;
    float* positions = nullptr;
    float* normals = nullptr;
    float* groundTexCoords = nullptr;
    float* detailTexCoords = nullptr;
    unsigned int buffers[4] = {0, 0, 0, 0};
};
