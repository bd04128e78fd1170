// The run's progress on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace flight {

// stderr, one line redrawn in place a few times a second of wall time. Nothing is shown when stderr is
// no terminal, so a timeline through a pipe or into a file is the same as without it. Whatever else
// goes to the terminal clears the line first.
class Progress {
public:
    void Start(double until);
    void Update(double simTime);
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{250};

    bool shown_ = false;
    double until_ = 0;  // s
    Clock::time_point start_, last_;
    size_t width_ = 0;  // characters of the line on the terminal; 0: none
};

// The runner's one progress line.
extern Progress progress;

}  // namespace flight
