#pragma once
// One stretch of terrain: 128 rows of the ground image as a textured, lit triangle mesh.
#include <vector>

#include "base/Point.h"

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
    void Draw();                              // every band
    void Draw(int firstBand, int lastBand);   // the quads of these bands only; none when first > last

    // The rows of quads in bands of this many rows, each with bounds of its own, so that a frame can
    // leave out the bands the camera does not see.
    static const int kBandRows = 8;
    int BandCount() const { return int(bandLowZ.size()); }
    void GetBandBounds(int band, Point& low, Point& high) const;

    SceneSection* next = nullptr;
    std::vector<float> heights;   // columns x rows samples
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
    // The mesh's arrays, six corners a quad; emptied once they live in buffers.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> groundTexCoords;
    std::vector<float> detailTexCoords;
    unsigned int buffers[4] = {0, 0, 0, 0};
    std::vector<float> bandLowZ;    // per band, the lowest and highest corner of its quads
    std::vector<float> bandHighZ;
};
