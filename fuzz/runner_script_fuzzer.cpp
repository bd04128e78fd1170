// The flight runner's command line: one argument per input line, so script entries (--key T:KEY,
// --type T:TEXT) and the other options meet every mix of values.
#include <string>
#include <vector>

#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> args{"flight"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    args.push_back(arg);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    flight::Options opt;
    std::string error;
    flight::ParseOptions(static_cast<int>(args.size()), argv.data(), opt, error);
    return 0;
}
