// The launch vehicle's input boxes: payload name, apogee, perigee and inclination. Each input line is
// one answer: its first character picks the box (P, K, M or L, the keys that open them; any other
// character picks by its value), the rest is the text typed. The vehicle stands on its pad as in the
// default scenario, with a plain vessel in orbit to name as a payload, and flies a frame after the
// answers.
#include <cstdio>
#include <string>

#include "fuzz_support.h"

namespace {

const DWORD kBoxKeys[] = {OAPI_KEY_P, OAPI_KEY_K, OAPI_KEY_M, OAPI_KEY_L};

DWORD BoxKey(char c) {
    switch (c) {
    case 'P': return OAPI_KEY_P;
    case 'K': return OAPI_KEY_K;
    case 'M': return OAPI_KEY_M;
    case 'L': return OAPI_KEY_L;
    default: return kBoxKeys[static_cast<unsigned char>(c) % 4];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vhost::HostWorld world(fuzz::Settings());
    std::string error;
    if (!world.LoadScenario("Default", error)) {
        std::fprintf(stderr, "the default scenario does not load: %s\n", error.c_str());
        __builtin_trap();
    }
    VESSELSTATUS orbit{};
    orbit.rpos = _V(6671010.0, 0.0, 0.0);  // m
    orbit.rvel = _V(0.0, 0.0, 7730.0);     // m/s
    world.CreateVessel("Sat", "Plain/ballast", orbit);
    world.SetFocus("Vireo9");

    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        if (end > start) {
            world.SendKey(BoxKey(input[start]));
            world.AnswerInputBox(input.substr(start + 1, end - start - 1));
        }
        start = end + 1;
    }
    world.Step(0.1);
    return 0;
}
