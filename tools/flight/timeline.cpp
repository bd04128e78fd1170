/*
 * Prints the runner's output. Events and the runner's own lines go to stdout, with times at
 * `decimals_` digits, and errors go to stderr; both clear the progress display first. Print walks
 * the event log from `printed_`, so each event is printed once. It then compares the focus
 * vessel's name with the one from the last call; the first call only records it. Line counts each
 * "error" kind into `errors_`.
 */
#include "timeline.h"

#include <cstdio>

#include "progress.h"

namespace flight {

std::string U(const std::string &bytes) { return vhost::Utf8Text(bytes); }

std::string Format(const char *format, double a, double b, double c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

void Error(std::string text) {
    progress.Clear();
    // Line breaks become spaces, so the error stays on one line.
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "flight: error: %s\n", U(text).c_str());
}

std::string Timeline::Time(double t) const {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals_, t);
    return buf;
}

void Timeline::Print(const vhost::HostWorld &w) {
    const vhost::EventLog &events = w.Events();
    for (; printed_ < events.size(); ++printed_) {
        const vhost::Event &e = events[printed_];
        Line(e.time, e.kind, e.vessel, e.text);
    }
    const VESSEL *v = oapiGetVesselInterface(w.Focus());
    const std::string focus = v ? v->GetName() : "";
    if (focusSeen_ && focus != focus_) {
        const std::string was = focus_.empty() ? "no vessel" : focus_;
        Line(w.SimTime(), "focus", focus,
             focus.empty() ? "no vessel has the focus from here on (it was " + was + ")" :
                             "the focus moves here from " + was + "; keys, answers and the record follow it");
    }
    focusSeen_ = true;
    focus_ = focus;
}

void Timeline::Line(double time, const std::string &kind, const std::string &vessel,
                    const std::string &text) {
    progress.Clear();
    if (kind == "error") ++errors_;
    // The ": " goes in only when both a vessel and a text are present.
    const char *sep = vessel.empty() || text.empty() ? "" : ": ";
    // The time column is right-aligned to 7 + decimals characters, so two decimals give width 9.
    // The kind is left-padded to 9 characters.
    std::printf("%*s  %-9s %s%s%s\n", 7 + decimals_, Time(time).c_str(), U(kind).c_str(), U(vessel).c_str(),
                sep, U(text).c_str());
}

}  // namespace flight
