#pragma once
// Captures chosen frames of a run: each as a PPM picture, and a line in capture.txt with a hash of its
// pixels and the state of the world, so that two runs of one recording can be compared; and, for every
// frame of the run, how long it took to show (times.txt), to measure the game as it is played.
#include <string>
#include <vector>

// False, with a reason, when dir is not a folder that can be written.
bool StartFrameCapture(const std::string& dir, const std::vector<int>& frames, std::string* error);

// Ends the capture, writing times.txt; false, with a reason, when a frame or a line of it could not
// be written whole.
bool FinishFrameCapture(std::string* error);

// One line of the world's state: stage, ship, shots, craft, explosions, scroll, generator.
std::string DescribeWorld();
