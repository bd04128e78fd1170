/*
 * Turns the runner's key names into key codes, delivers buffered keys to vessel modules, holds the
 * one input box a module may open and hands it the runner's answer, and records what a module
 * draws on its head-up display. Module callbacks run inside a CallbackScope on the world, and each
 * key, box and answer goes to the world's timeline through Log. The kKeys table serves parsing,
 * the timeline's key names and the suggestions for an unknown name. oapiOpenInputBox places a box
 * on the world; AnswerInputBox takes it away while the callback runs and puts it back only when
 * refused and no new box was opened.
 */
#include "input.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "HostKeys.h"
#include "lifecycle.h"
#include "text.h"

namespace vhost {

namespace {

// clang-format off
const KeyName kKeys[] = {
    {"ESCAPE", OAPI_KEY_ESCAPE}, {"1", OAPI_KEY_1}, {"2", OAPI_KEY_2}, {"3", OAPI_KEY_3}, {"4", OAPI_KEY_4},
    {"5", OAPI_KEY_5}, {"6", OAPI_KEY_6}, {"7", OAPI_KEY_7}, {"8", OAPI_KEY_8}, {"9", OAPI_KEY_9},
    {"0", OAPI_KEY_0}, {"MINUS", OAPI_KEY_MINUS}, {"EQUALS", OAPI_KEY_EQUALS}, {"BACK", OAPI_KEY_BACK},
    {"TAB", OAPI_KEY_TAB}, {"Q", OAPI_KEY_Q}, {"W", OAPI_KEY_W}, {"E", OAPI_KEY_E}, {"R", OAPI_KEY_R},
    {"T", OAPI_KEY_T}, {"Y", OAPI_KEY_Y}, {"U", OAPI_KEY_U}, {"I", OAPI_KEY_I}, {"O", OAPI_KEY_O},
    {"P", OAPI_KEY_P}, {"LBRACKET", OAPI_KEY_LBRACKET}, {"RBRACKET", OAPI_KEY_RBRACKET},
    {"RETURN", OAPI_KEY_RETURN}, {"A", OAPI_KEY_A}, {"S", OAPI_KEY_S}, {"D", OAPI_KEY_D}, {"F", OAPI_KEY_F},
    {"G", OAPI_KEY_G}, {"H", OAPI_KEY_H}, {"J", OAPI_KEY_J}, {"K", OAPI_KEY_K}, {"L", OAPI_KEY_L},
    {"SEMICOLON", OAPI_KEY_SEMICOLON}, {"APOSTROPHE", OAPI_KEY_APOSTROPHE}, {"GRAVE", OAPI_KEY_GRAVE},
    {"BACKSLASH", OAPI_KEY_BACKSLASH}, {"Z", OAPI_KEY_Z}, {"X", OAPI_KEY_X}, {"C", OAPI_KEY_C},
    {"V", OAPI_KEY_V}, {"B", OAPI_KEY_B}, {"N", OAPI_KEY_N}, {"M", OAPI_KEY_M}, {"COMMA", OAPI_KEY_COMMA},
    {"PERIOD", OAPI_KEY_PERIOD}, {"SLASH", OAPI_KEY_SLASH}, {"MULTIPLY", OAPI_KEY_MULTIPLY},
    {"SPACE", OAPI_KEY_SPACE}, {"F1", OAPI_KEY_F1}, {"F2", OAPI_KEY_F2}, {"F3", OAPI_KEY_F3},
    {"F4", OAPI_KEY_F4}, {"F5", OAPI_KEY_F5}, {"F6", OAPI_KEY_F6}, {"F7", OAPI_KEY_F7}, {"F8", OAPI_KEY_F8},
    {"F9", OAPI_KEY_F9}, {"F10", OAPI_KEY_F10}, {"NUMPAD7", OAPI_KEY_NUMPAD7}, {"NUMPAD8", OAPI_KEY_NUMPAD8},
    {"NUMPAD9", OAPI_KEY_NUMPAD9}, {"SUBTRACT", OAPI_KEY_SUBTRACT}, {"NUMPAD4", OAPI_KEY_NUMPAD4},
    {"NUMPAD5", OAPI_KEY_NUMPAD5}, {"NUMPAD6", OAPI_KEY_NUMPAD6}, {"ADD", OAPI_KEY_ADD},
    {"NUMPAD1", OAPI_KEY_NUMPAD1}, {"NUMPAD2", OAPI_KEY_NUMPAD2}, {"NUMPAD3", OAPI_KEY_NUMPAD3},
    {"NUMPAD0", OAPI_KEY_NUMPAD0}, {"DECIMAL", OAPI_KEY_DECIMAL},
};
// clang-format on

bool StartsWithNoCase(const std::string &s, const char *prefix) {
    // The text must be longer than the prefix: "Shift+G" (7 > 6) matches, while "Shift+" alone
    // does not, so it stays as the name to look up.
    size_t n = std::strlen(prefix);
    return s.size() > n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// The names nearest to an unknown one: those it begins first, then by the letters to change.
std::string NearestNames(const std::string &asked) {
    std::vector<const KeyName *> names;
    for (const KeyName &k : kKeys) names.push_back(&k);
    auto rank = [&](const KeyName *k) {
        // Rank: names that begin with the asked text first (false sorts before true), then fewer
        // edits, then alphabetical order to break ties; "NUMPAD" lists NUMPAD0 to NUMPAD4.
        return std::make_tuple(!StartsWithNoCase(k->name, asked.c_str()), EditDistance(asked, k->name),
                               std::string(k->name));
    };
    std::sort(names.begin(), names.end(),
              [&](const KeyName *a, const KeyName *b) { return rank(a) < rank(b); });
    // The table holds far more than five names, so names[i] stays in range.
    constexpr size_t kListed = 5;
    std::string text;
    for (size_t i = 0; i < kListed; ++i) text += std::string(i ? ", " : "") + names[i]->name;
    return text;
}

// The timeline names a key as --key takes it, so that a line can be given back to the runner, and
// adds the code the module sees; a code without a name shows as "?".
std::string KeyText(DWORD key, bool shift, bool ctrl) {
    const char *name = "?";
    // The first table entry with the code names it.
    for (const KeyName &k : kKeys)
        if (k.code == key) {
            name = k.name;
            break;
        }
    // Shift comes before Ctrl, an order ReadKeyName reads back since it takes the modifiers in any
    // order.
    return Format("%s%s%s (0x%02X)", shift ? "Shift+" : "", ctrl ? "Ctrl+" : "", name, key);
}

}  // namespace

int DeliverKey(World &w, Vessel &v, DWORD key, bool down, bool shift, bool ctrl) {
    // Bit 0x80 marks a held key; a code of 256 or above is still delivered but cannot be marked.
    // The modifiers are always marked as the left Shift and Ctrl keys.
    char kstate[256] = {0};
    if (down && key < 256) kstate[key] = static_cast<char>(0x80);
    if (shift) kstate[OAPI_KEY_LSHIFT] = static_cast<char>(0x80);
    if (ctrl) kstate[OAPI_KEY_LCONTROL] = static_cast<char>(0x80);
    int result = 0;
    {
        CallbackScope scope(w);
        result = v.v2->clbkConsumeBufferedKey(key, down, kstate);
    }
    w.Log("key", &v, KeyText(key, shift, ctrl) + Format(" %s -> %d", down ? "down" : "up", result));
    return result;
}

std::vector<KeyName> KeyNames() { return {std::begin(kKeys), std::end(kKeys)}; }

bool ParseKeyName(const std::string &text, DWORD &key, bool &shift, bool &ctrl) {
    std::string ignored;
    return ReadKeyName(text, key, shift, ctrl, ignored);
}

bool ReadKeyName(const std::string &text, DWORD &key, bool &shift, bool &ctrl, std::string &error) {
    std::string rest = text;
    shift = ctrl = false;
    // Modifiers are stripped, ignoring case, in any order and any number of times, so
    // "ctrl+Shift+a" gives A with both set.
    for (;;) {
        if (StartsWithNoCase(rest, "Shift+")) {
            shift = true;
            // 6 and 5 are the lengths of "Shift+" and "Ctrl+".
            rest = rest.substr(6);
        } else if (StartsWithNoCase(rest, "Ctrl+")) {
            ctrl = true;
            rest = rest.substr(5);
        } else {
            break;
        }
    }
    for (const KeyName &k : kKeys)
        if (strcasecmp(rest.c_str(), k.name) == 0) {
            key = k.code;
            return true;
        }
    // rest is empty only when the whole text was empty; then no nearest names are offered.
    error = "unknown key \"" + Printable(rest) + "\"";
    if (StartsWithNoCase(rest, "Alt+") || strcasecmp(rest.c_str(), "Alt") == 0)
        error += ": this host has no Alt key (Shift+ and Ctrl+ only)";
    else if (!rest.empty())
        error += " (nearest: " + NearestNames(rest) + ")";
    return false;
}

bool AnswerInputBox(World &w, const std::string &text, bool &accepted) {
    // accepted is cleared first so that a false result never leaves a stale true.
    accepted = false;
    if (!w.inputBox) return false;
    // The box stays the world's while its callback runs; the callback may open the next one.
    std::unique_ptr<InputBox> box = std::move(w.inputBox);
    char buf[256];
    // The callback gets a writable 256-byte copy; the timeline shows at most the first 255
    // characters.
    CopyTruncated(text, buf, sizeof buf);
    {
        CallbackScope scope(w);
        // A box without a callback takes any answer.
        accepted = box->callback ? box->callback(box.get(), buf, box->userData) : true;
    }
    w.Log(
        "answer", w.Find(reinterpret_cast<OBJHANDLE>(box->vessel)),
        "\"" + box->title + "\" <- \"" + text.substr(0, 255) + "\"" + (accepted ? " accepted" : " refused"));
    // A refused box comes back unless the callback opened another one, which then takes its place.
    if (!accepted && !w.inputBox) w.inputBox = std::move(box);
    return true;
}

namespace {

// Records each Text call with its position and the colour then set; the colour starts at 0x00ff00
// until the module sets one.
class RecordingSketchpad : public oapi::Sketchpad {
public:
    explicit RecordingSketchpad(std::vector<HudText> &out) : out_(out) {}
    DWORD SetTextColor(DWORD col) override {
        DWORD old = colour_;
        colour_ = col;
        return old;
    }
    bool Text(int x, int y, const char *str, int len) override {
        HudText t;
        t.x = x;
        t.y = y;
        t.colour = colour_;
        // The text ends at len or at its first NUL; a null string or a len of 0 or less still
        // records an entry, with empty text.
        if (str && len > 0) t.text.assign(str, strnlen(str, static_cast<size_t>(len)));
        out_.push_back(std::move(t));
        return true;
    }

private:
    std::vector<HudText> &out_;
    DWORD colour_ = 0x00ff00;
};

}  // namespace

bool DrawHud(World &w, Vessel &v) {
    // The record is cleared first so that a vessel that draws nothing leaves no old texts.
    v.hud.clear();
    // Only a vessel with a v3 interface draws a HUD.
    if (!v.v3) return false;
    HUDPAINTSPEC hps{};
    hps.W = 1024;  // a fixed display of 1024 x 768 pixels
    hps.H = 768;
    hps.CX = 512;
    hps.CY = 384;
    hps.Scale = 10.0;  // pixels per degree
    hps.Markersize = 16;
    RecordingSketchpad skp(v.hud);
    // The scope lives until the function returns, so it covers clbkDrawHUD.
    CallbackScope scope(w);
    return v.v3->clbkDrawHUD(1, &hps, &skp);
}

}  // namespace vhost

using namespace vhost;

// The buffer length is ignored; a null title or initial text becomes empty. The box is tied to the
// focused vessel, and with no current world the call does nothing.
void oapiOpenInputBox(const char *title, InputBoxCallback Clbk, const char *buf, int, void *usrdata) {
    World *w = CurrentWorld();
    if (!w) return;
    // One box at a time: a new box replaces the open one, and the world's log notes it.
    if (w->inputBox) w->WriteLog("input box \"" + w->inputBox->title + "\" replaced by a new one");
    auto box = std::make_unique<InputBox>();
    box->title = title ? title : "";
    box->initial = buf ? buf : "";
    box->callback = Clbk;
    box->userData = usrdata;
    box->vessel = w->focus;
    w->Log("inputbox", w->Find(reinterpret_cast<OBJHANDLE>(w->focus)), "\"" + box->title + "\"");
    w->inputBox = std::move(box);
}

// Base drawing surface: SetTextColor returns 0 and Text draws nothing yet reports success;
// RecordingSketchpad overrides both.
oapi::Sketchpad::Sketchpad() = default;
oapi::Sketchpad::~Sketchpad() = default;
DWORD oapi::Sketchpad::SetTextColor(DWORD) { return 0; }
bool oapi::Sketchpad::Text(int, int, const char *, int) { return true; }
