// The launch vehicle's input boxes and the pseudo-keys that carry their text back. Each input line is
// one answer: its first character picks the box (P, K, M or L, the keys that open them) or, for 1 to
// 4, sends the rest as pseudo-key 2901 to 2904 straight to the vehicle, as any module may, in a key
// state of 256 bytes that a long text fills without a terminating zero; any other character picks by
// its value. The vehicle stands on its pad as in the default scenario, with a plain vessel in orbit
// to name as a payload, and flies a frame after the answers.
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"

namespace {

const DWORD kBoxKeys[] = {OAPI_KEY_P, OAPI_KEY_K, OAPI_KEY_M, OAPI_KEY_L};
constexpr DWORD kFirstPseudoKey = 2901;
constexpr size_t kKeyStateSize = 256;  // bytes the host's key state has

// 0 to 3 the boxes, 4 to 7 the pseudo-keys.
int Pick(char choice) {
    switch (choice) {
    case 'P': return 0;
    case 'K': return 1;
    case 'M': return 2;
    case 'L': return 3;
    case '1':
    case '2':
    case '3':
    case '4': return 4 + (choice - '1');
    default: return static_cast<unsigned char>(choice) % 8;
    }
}

void Answer(vhost::HostWorld &world, char choice, const std::string &text) {
    const int pick = Pick(choice);
    if (pick < 4) {
        world.SendKey(kBoxKeys[pick]);
        world.AnswerInputBox(text);
        return;
    }
    char state[kKeyStateSize] = {0};
    std::memcpy(state, text.data(), text.size() < kKeyStateSize ? text.size() : kKeyStateSize);
    if (VESSEL *vehicle = world.Interface("Vireo9"))
        vehicle->SendBufferedKey(kFirstPseudoKey + static_cast<DWORD>(pick - 4), false, state);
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
        if (end > start) Answer(world, input[start], input.substr(start + 1, end - start - 1));
        start = end + 1;
    }
    world.Step(0.1);
    return 0;
}
