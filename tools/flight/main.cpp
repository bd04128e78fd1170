// flight: runs a scenario headless on the stand-in host and prints a timeline of host events.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "HostWorld.h"
#include "frames.h"
#include "interrupt.h"
#include "options.h"
#include "outputs.h"
#include "progress.h"
#include "record.h"
#include "report.h"
#include "script.h"
#include "timeline.h"

namespace {

// The timeline is an output too: a full disk or a closed file shows when it is flushed.
bool TimelineWritten(std::string &error) {
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return true;
    error =
        std::string("cannot write the timeline") + (flushed ? "" : std::string(": ") + std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    using namespace flight;
    // The timeline shows as it happens, also through a pipe or into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options opt;
    std::string error;
    if (!ParseOptions(argc, argv, opt, error)) {
        Error(error + " (see flight --help)");
        return 2;
    }
    if (opt.help) {
        std::fputs(Usage().c_str(), stdout);
        if (TimelineWritten(error)) return 0;
        Error(error);
        return 1;
    }
    vhost::HostSettings settings;
    settings.root = opt.root.empty() ? VIREO_HOST_ROOT : opt.root;
    settings.sound = opt.sound;
    settings.graphicsClient = opt.graphicsClient;
    settings.timeAccel = opt.timeAccel;
    vhost::HostWorld world(settings);
    const Frames frames(opt);
    Timeline timeline(frames.Decimals());
    if (!world.LoadScenario(opt.scenario, error)) {
        timeline.Print(world);
        Error(error);
        return 1;
    }
    if (!opt.focus.empty() && !world.SetFocus(opt.focus)) {
        Error("no vessel named \"" + opt.focus + "\" for --focus");
        return 1;
    }
    // Every output is opened before the flight (after loading: --save may name the scenario flown), and
    // each is a file of its own.
    OutputFile record("--record", opt.record), dump("--dump", opt.dump), save("--save", opt.save);
    OutputFile *outputs[] = {&record, &dump, &save};
    for (size_t i = 0; i < 3; ++i) {
        OutputFile &file = *outputs[i];
        bool ok = !file.Given() || (file.Open(error) && file.ApartFromTimeline(error));
        for (size_t j = 0; ok && file.Given() && j < i; ++j)
            ok = !outputs[j]->Given() || file.Apart(*outputs[j], error);
        if (!ok) {
            Error(error);
            return 1;
        }
    }
    if (record.Given() && !record.Write(kRecordHeader, error)) {
        Error(error);
        return 1;
    }
    Script script(opt.script, timeline);
    script.Watch(world);

    // Each entry at its own time: a frame ends there, as the last one does at --until.
    CatchInterrupts();
    bool ok = true;
    progress.Start(opt.until);
    while (Interrupted() == 0) {
        ok = script.Deliver(world, world.SimTime() + frames.Slack(), error);
        if (!ok || frames.Ended(world.SimTime())) break;
        world.Step(frames.Step(world.SimTime(), script.Next()));
        script.Watch(world);
        if (record.Given()) {
            const std::string row = RecordRow(world, timeline);
            ok = row.empty() || record.Write(row, error);
            if (!ok) break;
        }
        progress.Update(world.SimTime());
    }
    progress.Clear();
    if (!ok) {
        Error(error);
        return 1;
    }
    const int signal = Interrupted();
    if (signal != 0)
        std::fprintf(stderr, "flight: interrupted at %s s\n", timeline.Time(world.SimTime()).c_str());
    else
        script.Finish(world);
    PrintReport(world, timeline);

    // A run that fails writes no --dump and no --save: files named there keep what they held.
    const bool failed = signal != 0 || timeline.Errors() > 0;
    if ((record.Given() && !record.Close(error)) ||
        (!failed && dump.Given() && !(dump.Write(world.ToJson(), error) && dump.Close(error))) ||
        (!failed && save.Given() && !(save.Write(world.ScenarioText(), error) && save.Close(error))) ||
        !TimelineWritten(error)) {
        Error(error);
        return 1;
    }
    if (signal != 0) return 128 + signal;
    if (timeline.Errors() > 0) {
        const size_t errors = timeline.Errors();
        Error(std::to_string(errors) + (errors == 1 ? " error" : " errors") +
              " during the run (see the timeline)");
        return 1;
    }
    return 0;
}
