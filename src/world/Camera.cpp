#include "world/Camera.h"

#include "base/Motion.h"
#include "world/SceneManager.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

Camera& Camera::Instance() { static Camera c; return c; }

Camera::Camera() : planes{}, scroll(0.0f) {}

void Camera::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    gluPerspective(double(fovy), double(aspect), double(zNear), double(zFar));
}

void Camera::LookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ,
                    float upX, float upY, float upZ)
{
    gluLookAt(double(eyeX + eyeShift.x), double(eyeY + scroll + eyeShift.y), double(eyeZ + eyeShift.z),
              double(centreX), double(centreY + scroll), double(centreZ),
              double(upX), double(upY), double(upZ));
    ExtractFrustum();
}

void Camera::SetGamePerspective(float aspect)
{
    SetPerspective(kGameFieldOfView, aspect, kGameNear, kGameFar);
}

void Camera::LookAtGame()
{
    LookAt(0.0f, kGameCentreY, kGameEyeHeight, 0.0f, kGameCentreY, 0.0f, 0.0f, 1.0f, 0.0f);
}

void Camera::ExtractFrustum()
{
    float p[16];
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);

    // Clip = projection × model-view, column-major like the inputs.
    float c[16];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            c[4 * r + k] = m[4 * r + 0] * p[k] + m[4 * r + 1] * p[4 + k] + m[4 * r + 2] * p[8 + k] +
                           m[4 * r + 3] * p[12 + k];

    // Each plane is the fourth row of the clip matrix plus or minus one of the first three.
    struct { int row; float sign; } const sources[6] = {
        {0, -1.0f},   // right
        {0, +1.0f},   // left
        {1, +1.0f},   // bottom
        {1, -1.0f},   // top
        {2, -1.0f},   // far
        {2, +1.0f},   // near
    };
    for (int i = 0; i < 6; ++i) {
        float* plane = planes[i];
        const int row = sources[i].row;
        for (int j = 0; j < 4; ++j) {
            plane[j] = sources[i].sign > 0 ? c[4 * j + 3] + c[4 * j + row] : c[4 * j + 3] - c[4 * j + row];
        }
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        for (int j = 0; j < 4; ++j) plane[j] /= length;
    }
}

void Camera::Update(float elapsedMs)
{
    scroll += SceneManager::Instance().scrollSpeed * elapsedMs;
    float& lift = eyeShift.z;
    lift = motion::Damped(lift, elapsedMs);
}

void Camera::Kick() { eyeShift.z = 10.0f; }

bool Camera::IsSphereVisible(float x, float y, float z, float radius) const
{
    for (const float* p : planes) {
        const float s = p[0] * x + p[1] * y + p[2] * z + p[3];
        // Touching a plane from outside is outside, but a bare point lying on it is still seen.
        if (s <= -radius && !(s == 0.0f && radius == 0.0f)) return false;
    }
    return true;
}

bool Camera::IsBoxVisible(Point a, Point b) const
{
    // Corners in a fixed order (letters: where x, y, z come from); the first one inside a plane ends
    // the search for that plane.
    const Point corners[8] = {
        Point(a.x, a.y, a.z), Point(b.x, b.y, b.z), Point(a.x, b.y, b.z), Point(a.x, a.y, b.z),
        Point(a.x, b.y, a.z), Point(b.x, a.y, a.z), Point(b.x, b.y, a.z), Point(b.x, a.y, b.z),
    };
    for (const float* p : planes) {
        bool inside = false;
        for (const Point& q : corners) {
            if (p[0] * q.x + p[1] * q.y + p[2] * q.z + p[3] > 0.0f) {
                inside = true;
                break;
            }
        }
        if (!inside) return false;
    }
    return true;
}
