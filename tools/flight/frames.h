// The frames of a run: dt * time acceleration long, on a grid from 0, a frame cut short at the time of
// a script entry inside it and at --until.
#pragma once

#include "options.h"

namespace flight {

class Frames {
public:
    explicit Frames(const Options &opt);

    // Times closer than this are one: what the clock's rounding over the run's frames may add up to, at
    // most a millionth of a frame (or of --until, when that is shorter).
    double Slack() const { return slack_; }
    bool Ended(double now) const { return until_ - now <= slack_; }
    // The dt to step from `now` to the next end of a frame: the grid, `next` (the next entry's time) or
    // --until, whichever comes first. A whole frame is stepped with dt itself.
    double Step(double now, double next) const;
    // Digits after the point that tell the ends of the frames apart (at least 3).
    int Decimals() const { return decimals_; }

private:
    double dt_, accel_, frame_, until_, slack_;
    int decimals_;
};

}  // namespace flight
