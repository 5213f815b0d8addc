#include "world/SceneSection.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/ShellState.h"

// The six corners of a quad, two triangles facing the camera: (0,0 1,0 0,1) and (1,0 1,1 0,1).
static const int kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};

// Every grid point appears as up to six corners of the mesh, all with the same position, normal and
// coordinates. Drawn through this list, each corner names the copy of its grid point in the first quad
// of its own row that holds it, so the driver shades a shared point once instead of at every corner;
// the triangles and their order stay exactly as they are. A row's corners name only corners of that
// row, so a run of rows names only vertices within its own run.
static const std::vector<unsigned>& SharedCorners(int columns, int rows)
{
    static std::map<std::pair<int, int>, std::vector<unsigned>> made;   // one list per mesh size
    auto found = made.find({columns, rows});
    if (found != made.end()) return found->second;
    std::vector<unsigned>& list = made[{columns, rows}];
    if (columns < 2 || rows < 2) return list;
    // Where a quad keeps its corner (di, dj): (0, 0) first, (1, 0) second, (0, 1) third, (1, 1) fifth.
    static const unsigned kSlot[2][2] = {{0, 2}, {1, 4}};
    const int quads = columns - 1;
    list.reserve(size_t(quads) * (rows - 1) * 6);
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < quads; ++i)
            for (const int* corner : kCorners) {
                const int column = i + corner[0];
                const int quad = std::min(column, quads - 1);
                list.push_back(unsigned(6 * (j * quads + quad)) + kSlot[column - quad][corner[1]]);
            }
    return list;
}

SceneSection::SceneSection(const float* samples, int sampleCount, unsigned int groundTexture_, int originX_,
                           int originY_, int columns_, int rows_, unsigned int detailTexture_)
    : groundTexture(groundTexture_), detailTexture(detailTexture_), originX(originX_), originY(originY_),
      columns(std::max(columns_, 0)), rows(std::max(rows_, 0))
{
    // The grid always has columns x rows samples; a shorter copy leaves the rest at height 0 and a
    // longer one is cut, so no look-up ever leaves the array.
    const int gridSize = columns * rows;
    heights.assign(size_t(gridSize > 0 ? gridSize : 0), 0.0f);
    if (samples && sampleCount > 0) std::copy(samples, samples + std::min(sampleCount, gridSize), heights.begin());

    boundsMin = Point(float(originX - columns / 2), float(originY - rows / 2), 100.0f);
    boundsMax = Point(float(originX + columns / 2), float(originY + rows / 2), -100.0f);

    vertexCount = columns > 1 && rows > 1 ? (columns - 1) * (rows - 1) * 6 : 0;
    positions.resize(size_t(vertexCount) * 3);
    normals.resize(size_t(vertexCount) * 3);
    groundTexCoords.resize(size_t(vertexCount) * 2);
    detailTexCoords.resize(size_t(vertexCount) * 2);

    // Heights and normals once per grid point; each point serves up to six corners.
    std::vector<float> gridZ(size_t(gridSize > 0 ? gridSize : 0));
    std::vector<Point> gridNormal(gridZ.size());
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            gridZ[size_t(j) * columns + i] = GetHeight(i + originX, j + originY);
            gridNormal[size_t(j) * columns + i] = ComputeNormal(i + originX, j + originY);
        }

    float* p = positions.data();
    float* n = normals.data();
    float* g = groundTexCoords.data();
    float* d = detailTexCoords.data();
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < columns; ++i) {
            for (const int* corner : kCorners) {
                const int di = corner[0], dj = corner[1];
                const size_t k = size_t(j + dj) * columns + (i + di);
                const float z = gridZ[k];
                *p++ = float(i + di - columns / 2 + originX);
                *p++ = float(j + dj - rows / 2 + originY);
                *p++ = z;
                boundsMin.z = std::min(boundsMin.z, z);
                boundsMax.z = std::max(boundsMax.z, z);

                const Point& normal = gridNormal[k];
                *n++ = normal.x;
                *n++ = normal.y;
                *n++ = normal.z;

                *g++ = float(i + di) / float(columns);
                *g++ = float(j + dj + 1) / float(rows);
                *d++ = float(i + di) / 20.0f;
                *d++ = float(j + dj) / 20.0f;
            }
        }
    }

    // Band b holds the quad rows b * kBandRows onwards, which reach one grid row further.
    const int quadRows = vertexCount > 0 ? rows - 1 : 0;
    for (int first = 0; first < quadRows; first += kBandRows) {
        const int last = std::min(first + kBandRows, quadRows);   // grid rows first..last
        float low = gridZ[size_t(first) * columns];
        float high = low;
        for (size_t k = size_t(first) * columns; k < size_t(last + 1) * columns; ++k) {
            low = std::min(low, gridZ[k]);
            high = std::max(high, gridZ[k]);
        }
        bandLowZ.push_back(low);
        bandHighZ.push_back(high);
    }
}

void SceneSection::GetBandBounds(int band, Point& low, Point& high) const
{
    // A unit wider on every side than the band's corners, so that rounding in the view test can
    // never leave out a band that makes a pixel.
    const int firstRow = band * kBandRows;
    const int lastRow = std::min(firstRow + kBandRows, rows - 1);
    low = Point(float(originX - columns / 2) - 1.0f, float(firstRow - rows / 2 + originY) - 1.0f,
                bandLowZ[size_t(band)] - 1.0f);
    high = Point(float(columns - 1 - columns / 2 + originX) + 1.0f, float(lastRow - rows / 2 + originY) + 1.0f,
                 bandHighZ[size_t(band)] + 1.0f);
}

SceneSection::~SceneSection()
{
    if (!pendingUpload && glDeleteBuffersARB) glDeleteBuffersARB(4, buffers);
    glDeleteTextures(1, &groundTexture);
}

bool SceneSection::Contains(float x, float y) const
{
    return float(originX) <= x && x <= float(originX + columns - 1) && float(originY) <= y &&
           y <= float(originY + rows - 1);
}

float SceneSection::GetHeight(int x, int y) const
{
    if (x < originX || x > originX + columns - 1 || y < originY || y > originY + rows - 1) return 0.0f;
    const double sample = heights[size_t(y - originY) * columns + (x - originX)];
    return float(sample / 3.0 - 65.0);
}

// The upward component stands second; the fixed-function lighting of the terrain was tuned to it.
Point SceneSection::ComputeNormal(int x, int y) const
{
    const float h0 = std::trunc(GetHeight(x, y));
    const float dx = GetHeight(x + 1, y) - h0;
    const float dy = GetHeight(x, y + 1) - h0;
    const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
    return Point(-dx / length, 1.0f / length, -dy / length);
}

void SceneSection::UploadBuffers()
{
    glGenBuffersARB(4, buffers);
    std::vector<float>* const arrays[4] = {&positions, &normals, &groundTexCoords, &detailTexCoords};
    const int floatsPerVertex[4] = {3, 3, 2, 2};
    for (int k = 0; k < 4; ++k) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[k]);
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(vertexCount) * floatsPerVertex[k] * 4, arrays[k]->data(),
                        GL_STATIC_DRAW_ARB);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);

    for (std::vector<float>* array : arrays) std::vector<float>().swap(*array);
}

void SceneSection::Draw()
{
    Draw(0, BandCount() - 1);
}

void SceneSection::Draw(int firstBand, int lastBand)
{
    // With buffers the pointers are offsets into them; without, addresses of the arrays.
    const GLvoid* groundSource = groundTexCoords.data();
    const GLvoid* detailSource = detailTexCoords.data();
    const GLvoid* positionSource = positions.data();
    const GLvoid* normalSource = normals.data();
    if (bVBOsActive) {
        if (pendingUpload) {
            UploadBuffers();
            pendingUpload = false;
        }
        groundSource = detailSource = positionSource = normalSource = nullptr;
    }

    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, groundTexture);
    if (bVBOsActive) glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[2]);
    glTexCoordPointer(2, GL_FLOAT, 0, groundSource);

    // The detail grain is grey around the middle: doubled, it darkens and brightens the ground evenly.
    glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 2);
    glBindTexture(GL_TEXTURE_2D, detailTexture);
    if (bVBOsActive) glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[3]);
    glTexCoordPointer(2, GL_FLOAT, 0, detailSource);

    if (bVBOsActive) glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, positionSource);
    if (bVBOsActive) glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[1]);
    glNormalPointer(GL_FLOAT, 0, normalSource);

    // The quads lie row after row, so a run of bands is one run of vertices.
    const int verticesPerBand = (columns - 1) * 6 * kBandRows;
    firstBand = std::max(firstBand, 0);
    lastBand = std::min(lastBand, BandCount() - 1);
    if (firstBand <= lastBand) {
        const int first = firstBand * verticesPerBand;
        const int end = std::min((lastBand + 1) * verticesPerBand, vertexCount);
        const std::vector<unsigned>& corners = SharedCorners(columns, rows);
        if (glDrawRangeElements)
            glDrawRangeElements(GL_TRIANGLES, GLuint(first), GLuint(end - 1), end - first, GL_UNSIGNED_INT,
                                corners.data() + first);
        else
            glDrawElements(GL_TRIANGLES, end - first, GL_UNSIGNED_INT, corners.data() + first);
    }

    // No buffer stays bound: whatever draws client arrays next must not read them as offsets.
    if (bVBOsActive) glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisable(GL_TEXTURE_2D);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
}
