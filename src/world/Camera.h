#pragma once
// The single view of the world: looks down on the plane z = 0, carries the level's scroll position
// and the short lift that explosions give it, and tests spheres and boxes against its frustum.
#include "base/Point.h"

class Camera {
public:
    static Camera& Instance();
    Camera();
    virtual ~Camera() {}

    void SetPerspective(float fovy, float aspect, float zNear, float zFar);
    void LookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ,
                float upX, float upY, float upZ);
    void ExtractFrustum();   // planes from the current projection and model-view matrices
    void Update(float elapsedMs);
    void Kick();             // lift the eye by 10, replacing what remains

    bool IsSphereVisible(float x, float y, float z, float radius) const;
    bool IsBoxVisible(Point a, Point b) const;

    enum { PLANE_RIGHT, PLANE_LEFT, PLANE_BOTTOM, PLANE_TOP, PLANE_FAR, PLANE_NEAR };
    float planes[6][4];
    float scroll;
    Point eyeShift;
};
