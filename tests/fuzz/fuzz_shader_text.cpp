// Shader sources from outside: the text made of whatever bytes is terminated, or nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/EffectManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<char[]> text = EffectManager::TextFromBytes(reinterpret_cast<const char*>(data), size);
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
