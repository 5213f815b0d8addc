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

    // The game's view, the same on every stage: a 45-degree vertical field of view seeing from 2 to
    // 500 units, and the eye 60 units above the point (0, 3) of the plane z = 0, looking straight
    // down at it with +y up the screen (carried along by the scroll and lifted by the eye shift).
    static constexpr float kGameFieldOfView = 45.0f;
    static constexpr float kGameNear = 2.0f;
    static constexpr float kGameFar = 500.0f;
    static constexpr float kGameEyeHeight = 60.0f;
    static constexpr float kGameCentreY = 3.0f;
    void SetGamePerspective(float aspect);   // onto the current matrix, as SetPerspective
    void LookAtGame();                       // LookAt of the game's eye, centre and up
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
