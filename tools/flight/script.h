// The run's script: keys and answers to input boxes, and what becomes of the boxes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "HostWorld.h"
#include "options.h"
#include "timeline.h"

namespace flight {

class Script {
public:
    Script(const std::vector<ScriptEntry> &entries, Timeline &timeline)
        : entries_(entries), timeline_(timeline) {}

    // The time of the next entry; infinity when none is left.
    double Next() const;
    // Delivers the entries due by `upTo`, in order, each followed by the events it caused. False, with
    // the reason, for an answer that no input box waits for: the rest of the script would not do what
    // it says.
    bool Deliver(vhost::HostWorld &w, double upTo, std::string &error);
    // Prints the events logged since the last call and follows the input boxes they open: a box
    // replaced by a new one before an answer was accepted is an error event.
    void Watch(const vhost::HostWorld &w);
    // At the end of the run: a box still open is an error event.
    void Finish(const vhost::HostWorld &w);

private:
    // The input box the script answers, as its "inputbox" event named it.
    struct Box {
        bool open = false;
        std::string vessel, title;
        std::string refused;  // the last answer it refused; "" for none
    };
    void Lost(double time, const std::string &what);

    const std::vector<ScriptEntry> &entries_;
    Timeline &timeline_;
    size_t next_ = 0;
    size_t seen_ = 0;  // events looked at for boxes
    Box box_;
};

}  // namespace flight
