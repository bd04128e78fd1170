/*
 * Delivers the script's keys and input-box answers to the host in time order, and follows the one
 * input box the script answers. Deliver walks `next_` through the entries due by `upTo`, and after
 * each entry it calls Watch. Watch prints the new events through the timeline and scans the log
 * from `seen_` for "inputbox" events, which open `box_`. Lost reports a box that was replaced or
 * never answered, and Finish reports a box still open when the run ends.
 */
#include "script.h"

#include <cstdio>
#include <limits>

#include "progress.h"

namespace flight {

double Script::Next() const {
    return next_ < entries_.size() ? entries_[next_].time : std::numeric_limits<double>::infinity();
}

bool Script::Deliver(vhost::HostWorld &w, double upTo, std::string &error) {
    while (next_ < entries_.size() && entries_[next_].time <= upTo) {
        // `next_` moves past the entry before it is used, so an entry is delivered only once, even
        // when Deliver returns false.
        const ScriptEntry &e = entries_[next_++];
        if (e.isKey) {
            if (w.Focus() == nullptr) {
                progress.Clear();
                std::fprintf(stderr, "flight: no focus vessel for key %s\n", U(e.text).c_str());
            }
            w.SendKey(e.key, e.shift, e.ctrl);
        } else {
            // A missing focus only warns and the key is still sent, but an answer with no open box
            // stops the script.
            if (!w.InputBoxOpen()) {
                error = "no input box is open at " + timeline_.Time(w.SimTime()) + " s for " + e.Given();
                return false;
            }
            // A refused answer leaves the box open and keeps its text for Lost's message.
            if (w.AnswerInputBox(e.text))
                box_.open = false;
            else
                box_.refused = e.text;
        }
        Watch(w);
    }
    return true;
}

void Script::Watch(const vhost::HostWorld &w) {
    timeline_.Print(w);
    const vhost::EventLog &events = w.Events();
    for (; seen_ < events.size(); ++seen_) {
        const vhost::Event &e = events[seen_];
        if (e.kind != "inputbox") continue;
        if (box_.open) Lost(e.time, "replaced by a new one before an answer was accepted");
        box_.open = true;
        box_.vessel = e.vessel;
        // Drops the first and last characters, so `"Name"` in quotes becomes Name; a text shorter
        // than two characters is kept as it is.
        box_.title = e.text.size() >= 2 ? e.text.substr(1, e.text.size() - 2) : e.text;  // in quotes
        box_.refused.clear();
    }
}

void Script::Finish(const vhost::HostWorld &w) {
    if (box_.open) Lost(w.SimTime(), "left open at the end of the run");
    box_.open = false;
}

void Script::Lost(double time, const std::string &what) {
    const std::string answer = box_.refused.empty() ? ", unanswered" : ": \"" + box_.refused + "\" refused";
    timeline_.Line(time, "error", box_.vessel, "input box \"" + box_.title + "\" " + what + answer);
}

}  // namespace flight
