#pragma once
// A command line as main() is given it: "kaldrex", the arguments, and the null that ends argv; and
// the same line as one text, to name it in a failure.
#include <string>
#include <vector>

namespace testsupport {

class Argv {
public:
    explicit Argv(const std::vector<const char*>& args) : text("kaldrex")
    {
        words.push_back(const_cast<char*>("kaldrex"));
        for (const char* a : args) {
            words.push_back(const_cast<char*>(a));
            text += std::string(" ") + a;
        }
        words.push_back(nullptr);
    }

    int argc() const { return int(words.size() - 1); }
    char** argv() { return words.data(); }
    const std::string& shown() const { return text; }

private:
    std::vector<char*> words;
    std::string text;
};

}  // namespace testsupport
