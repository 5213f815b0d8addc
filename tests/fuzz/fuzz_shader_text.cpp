// Shader sources from outside: ReadTextFile on whatever bytes gives a terminated text or nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "ScratchFile.h"
#include "render/EffectManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScratchFile input("text", ".txt", data, size);
    if (!input.ok()) return 0;

    std::unique_ptr<char[]> text = EffectManager::ReadTextFile(input.c_str());
    if (size == 0 && text) std::abort();
    if (size > 0) {
        if (!text) std::abort();
        // The text is the file up to its first zero byte.
        const size_t length = std::strlen(text.get());
        const void* zero = std::memchr(data, 0, size);
        const size_t expected = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
        if (length != expected || std::memcmp(text.get(), data, length) != 0) std::abort();
    }
    return 0;
}
