/*
 * Draws a single progress line on stderr, redrawn at most once per kInterval. Start must run
 * before Update: it checks whether stderr is a terminal and sets last_ one interval back, so the
 * first Update draws at once. Clear blanks the line before other output.
 */
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "timeline.h"

namespace flight {

namespace {

std::string Duration(double s) {
    const double whole = std::round(s);
    // Rounding first keeps the units consistent: 59.6 s becomes 60 and prints as "1 min 00 s".
    // 3725 s prints as "1 h 02 min".
    if (whole < 60) return Format("%.0f s", whole);
    if (whole < 3600) return Format("%.0f min %02.0f s", std::floor(whole / 60), std::fmod(whole, 60));
    return Format("%.0f h %02.0f min", std::floor(whole / 3600), std::floor(std::fmod(whole, 3600) / 60));
}

}  // namespace

Progress progress;

void Progress::Start(double until) {
    shown_ = isatty(STDERR_FILENO) == 1;
    until_ = until;
    start_ = Clock::now();
    last_ = start_ - kInterval;
}

void Progress::Update(double simTime) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (now - last_ < kInterval) return;
    last_ = now;
    // A run with until 0 counts as done. With 30 s of 120 simulated, share is 0.25, and 10 s of
    // wall time so far leaves 10 * 0.75 / 0.25 = 30 s.
    const double share = until_ > 0 ? std::min(simTime / until_, 1.0) : 1.0;
    const double wall = std::chrono::duration<double>(now - start_).count();  // s
    std::string line = "flight: " + Format("%.1f s of ", simTime) + NumberText(until_) +
                       Format(" s simulated (%.1f %%), ", share * 100);
    // A rate measured over less than a second is mostly the start's own cost.
    line += wall < 1.0 || share <= 0 ? "time left unknown yet" :
                                       "about " + Duration(wall * (1 - share) / share) + " left";
    const size_t width = line.size();
    // Spaces cover whatever is left of a longer previous line.
    if (width < width_) line.append(width_ - width, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    width_ = width;
}

void Progress::Clear() {
    if (width_ == 0) return;
    std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
    width_ = 0;
}

}  // namespace flight
