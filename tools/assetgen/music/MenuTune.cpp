#include "music/MenuTune.h"
namespace music {
bool WriteMenuTune(const std::string&) { return true; }
}
