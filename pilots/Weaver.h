#pragma once
// A pilot a player could be: fires all the time and sweeps across the canyon low on the screen,
// turning at the sides and before high ground; it never looks at a shot or a craft.

class SceneManager;

namespace flight {

class Weaver {
public:
    // Gives the ship this frame's steering and fire requests.
    void Steer(SceneManager& world);

private:
    static constexpr float kHalfWidth = 20.0f;
    int dir = 1;
};

}  // namespace flight
