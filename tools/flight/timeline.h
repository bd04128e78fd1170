// What the runner prints as the run goes: the timeline of events on stdout, one-line errors on stderr,
// and the texts of its numbers and times.
#pragma once

#include <cstddef>
#include <string>

#include "HostWorld.h"
#include "options.h"

namespace flight {

// Everything the runner prints is UTF-8; names and texts come from modules and files as bytes.
std::string U(const std::string &bytes);
std::string Format(const char *format, double a, double b = 0, double c = 0);

// An error: one line on stderr, whatever the texts it quotes hold.
void Error(std::string text);

class Timeline {
public:
    // Times are printed with `decimals` digits after the point.
    explicit Timeline(int decimals) : decimals_(decimals) {}

    std::string Time(double t) const;
    // Prints the events logged since the last call and counts the errors among them; then, when the
    // focus has moved since the last call (its vessel deleted), which vessel keys, answers and the
    // record go to from here on.
    void Print(const vhost::HostWorld &w);
    // A line of the runner's own, between the host's events; kind "error" counts as one.
    void Line(double time, const std::string &kind, const std::string &vessel, const std::string &text);
    size_t Errors() const { return errors_; }

private:
    int decimals_;
    size_t printed_ = 0;
    size_t errors_ = 0;
    bool focusSeen_ = false;
    std::string focus_;  // the focus vessel's name at the last call; "" for none
};

}  // namespace flight
