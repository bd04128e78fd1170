#include "frames.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace flight {

Frames::Frames(const Options &opt)
    : dt_(opt.dt),
      accel_(opt.timeAccel),
      frame_(opt.dt * opt.timeAccel),
      until_(opt.until),
      // The clock's rounding adds up over the frames, bounded by a millionth of a frame.
      slack_(std::min(8 * DBL_EPSILON * opt.until * std::max(1.0, opt.until / frame_),
                      1e-6 * std::min(frame_, opt.until))) {
    // The shortest frame: a whole one, or one that an entry or --until cuts from the grid.
    std::vector<double> ends{0, opt.until};
    for (const ScriptEntry &e : opt.script) ends.push_back(e.time);
    std::sort(ends.begin(), ends.end());
    double shortest = std::min(frame_, opt.until > 0 ? opt.until : frame_);
    auto consider = [&](double length) {
        if (length > slack_) shortest = std::min(shortest, length);
    };
    for (size_t i = 1; i < ends.size(); ++i) {
        const double from = ends[i - 1], to = ends[i];
        const double cellFrom = std::floor(from / frame_) * frame_, cellTo = std::floor(to / frame_) * frame_;
        if (cellFrom == cellTo) {
            consider(to - from);
        } else {
            consider(cellFrom + frame_ - from);
            consider(to - cellTo);
        }
    }
    decimals_ = std::max(3, static_cast<int>(std::ceil(-std::log10(shortest) - 1e-9)));
}

double Frames::Step(double now, double next) const {
    const double grid = (std::floor((now + slack_) / frame_) + 1) * frame_;
    const double end = std::min({grid, next, until_});
    const double left = end - now;
    return left >= frame_ - slack_ ? dt_ : left / accel_;
}

}  // namespace flight
