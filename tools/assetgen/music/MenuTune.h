#pragma once
// The menu tune: a slow, seamlessly looping synth piece, rendered and encoded as Ogg Vorbis.
#include <string>

namespace music {

bool WriteMenuTune(const std::string& path);

}  // namespace music
