#pragma once
// One point of an enemy's path; the enemy's current waypoint also holds its position.

struct Waypoint {
    float x;
    float y;
    float speed;   // of the leg that starts here, in world units per 200 ms
    Waypoint* next;
};
