#pragma once
// The game's one small vector: positions, directions, velocities and colours (x red, y green, z blue).

class Point {
public:
    Point() : x(0.0f), y(0.0f), z(0.0f) {}
    Point(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Point(const Point& o) = default;
    Point& operator=(const Point& o) = default;
    virtual ~Point() {}

    Point operator+(const Point& o) const { return Point(x + o.x, y + o.y, z + o.z); }
    Point operator-(const Point& o) const { return Point(x - o.x, y - o.y, z - o.z); }
    Point operator*(float s) const { return Point(x * s, y * s, z * s); }
    Point operator/(float s) const { return Point(x / s, y / s, z / s); }

    // Scales to length 1. Callers that can meet the zero vector must check Length() first.
    void Normalize();
    float Length() const;

    // x for 0, y for 1, z for every other index.
    float Component(int index) const;

    float x, y, z;
};
