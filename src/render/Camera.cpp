/*
 * One shared camera without view maths: both visibility tests accept everything, whatever the
 * planes hold.
 */
#include "render/Camera.h"

Camera& Camera::Instance() { static Camera c; return c; }
Camera::Camera() : planes{}, scroll(0.0f) {}
void Camera::SetPerspective(float, float, float, float) {}
void Camera::LookAt(float, float, float, float, float, float, float, float, float) {}
void Camera::ExtractFrustum() {}
void Camera::Update(float) {}
// Assigned, not added: repeated kicks leave z at 10, and Update does not reduce it.
void Camera::Kick() { eyeShift.z = 10.0f; }
bool Camera::IsSphereVisible(float, float, float, float) const { return true; }
bool Camera::IsBoxVisible(Point, Point) const { return true; }
