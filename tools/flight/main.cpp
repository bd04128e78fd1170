// flight: runs a scenario headless on the stand-in host and prints a timeline of host events.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "HostWorld.h"
#include "options.h"

namespace {

// Everything the runner writes is UTF-8; names and texts come from modules and files as bytes.
std::string U(const std::string &bytes) { return vhost::Utf8Text(bytes); }

std::string Format(const char *format, double a, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

// The run's progress on a terminal: stderr, one line redrawn in place a few times a second of wall
// time. Nothing is shown when stderr is no terminal, so a timeline through a pipe or into a file is the
// same as without it. Whatever else goes to the terminal clears the line first.
class Progress {
public:
    void Start(double until) {
        shown_ = isatty(STDERR_FILENO) == 1;
        until_ = until;
        start_ = Clock::now();
        last_ = start_ - kInterval;
    }

    void Update(double simTime) {
        if (!shown_) return;
        const Clock::time_point now = Clock::now();
        if (now - last_ < kInterval) return;
        last_ = now;
        const double share = until_ > 0 ? std::min(simTime / until_, 1.0) : 1.0;
        const double wall = std::chrono::duration<double>(now - start_).count();  // s
        std::string line =
            "flight: " + Format("%.1f s of %g s simulated (%.1f %%), ", simTime, until_, share * 100);
        // A rate measured over less than a second is mostly the start's own cost.
        line += wall < 1.0 || share <= 0 ? "time left unknown yet" :
                                           "about " + Duration(wall * (1 - share) / share) + " left";
        const size_t width = line.size();
        if (width < width_) line.append(width_ - width, ' ');
        std::fprintf(stderr, "\r%s", line.c_str());
        width_ = width;
    }

    void Clear() {
        if (width_ == 0) return;
        std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
        width_ = 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{250};

    static std::string Duration(double s) {
        const double whole = std::round(s);
        if (whole < 60) return Format("%.0f s", whole);
        if (whole < 3600) return Format("%.0f min %02.0f s", std::floor(whole / 60), std::fmod(whole, 60));
        return Format("%.0f h %02.0f min", std::floor(whole / 3600), std::floor(std::fmod(whole, 3600) / 60));
    }

    bool shown_ = false;
    double until_ = 0;  // s
    Clock::time_point start_, last_;
    size_t width_ = 0;  // characters of the line on the terminal; 0: none
};

Progress progress;

// An error is one line, whatever the texts it quotes hold.
void Error(std::string text) {
    progress.Clear();
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "flight: error: %s\n", U(text).c_str());
}

// Prints the events logged since the last call and counts the errors among them.
void PrintEvents(const vhost::HostWorld &w, size_t &printed, size_t &errors) {
    const vhost::EventLog &events = w.Events();
    if (printed < events.size()) progress.Clear();
    for (; printed < events.size(); ++printed) {
        const vhost::Event &e = events[printed];
        if (e.kind == "error") ++errors;
        const char *sep = e.vessel.empty() || e.text.empty() ? "" : ": ";
        std::printf("%10.3f  %-9s %s%s%s\n", e.time, U(e.kind).c_str(), U(e.vessel).c_str(), sep,
                    U(e.text).c_str());
    }
}

// A file the run writes (--record, --dump, --save). It is opened before the flight, so that a folder
// that does not exist or a file that may not be written stops the run before it starts, and what the
// file holds stays as it is until the first write: a run that fails leaves an old file whole (--save
// may name the scenario flown). A file the opening made and nothing was written to goes again.
class OutputFile {
public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile() {
        if (file_ != nullptr) std::fclose(file_);
        if (made_ && !written_) unlink(path_.c_str());
    }

    bool Open(std::string &error) {
        int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        made_ = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) file_ = fdopen(fd, "w");
        if (file_ == nullptr) {
            if (fd >= 0) close(fd);
            return Failed(error);
        }
        return true;
    }

    // The first write replaces what a regular file held; a device or a pipe is written as it is.
    bool Write(const std::string &text, std::string &error) {
        if (!written_) {
            written_ = true;
            struct stat st {};
            if (fstat(fileno(file_), &st) != 0 || (S_ISREG(st.st_mode) && ftruncate(fileno(file_), 0) != 0))
                return Failed(error);
        }
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return Failed(error);
        return true;
    }

    // Writes what is buffered and closes: a full disk often shows only here.
    bool Close(std::string &error) {
        FILE *f = std::exchange(file_, nullptr);
        if (std::fclose(f) != 0) return Failed(error);
        return true;
    }

private:
    bool Failed(std::string &error) const {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }

    std::string path_;
    FILE *file_ = nullptr;
    bool made_ = false;     // the file did not exist before Open
    bool written_ = false;  // Write was called
};

// A CSV field as RFC 4180 writes one: in quotes when it holds a comma, a quote or a line break, its
// quotes doubled.
std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// The record's columns, each with its unit.
constexpr const char *kRecordHeader =
    "time (s),vessel,altitude (m),longitude (deg),latitude (deg),speed (m/s),groundspeed (m/s),"
    "vertical_speed (m/s),mass (kg),main_level (0..1),landed (0/1)\n";

// The focus vessel's row; empty when there is no focus vessel.
std::string RecordRow(const vhost::HostWorld &w) {
    VESSEL *v = oapiGetVesselInterface(w.Focus());
    if (!v) return "";
    double lng = 0, lat = 0, rad = 0;
    v->GetEquPos(lng, lat, rad);
    VECTOR3 rel, hor;
    v->GetRelativeVel(v->GetSurfaceRef(), rel);
    v->GetHorizonAirspeedVector(hor);
    char fields[512];
    std::snprintf(fields, sizeof fields, "%.3f,%.8f,%.8f,%.3f,%.3f,%.3f,%.3f,%.4f,%d\n", v->GetAltitude(),
                  lng * DEG, lat * DEG, length(rel), v->GetGroundspeed(), hor.y, v->GetMass(),
                  v->GetThrusterGroupLevel(THGROUP_MAIN), v->GetFlightStatus() & 1);
    return Format("%.3f,", w.SimTime()) + CsvField(U(v->GetName())) + "," + fields;
}

// The vessel v hangs on, null for none; `point` is the id of the parent's point that holds it.
VESSEL *Parent(const VESSEL &v, std::string &point) {
    for (DWORD i = 0; i < v.AttachmentCount(true); ++i) {
        VESSEL *parent = oapiGetVesselInterface(v.GetAttachmentStatus(v.GetAttachmentHandle(true, i)));
        if (!parent) continue;
        for (DWORD j = 0; j < parent->AttachmentCount(false); ++j) {
            ATTACHMENTHANDLE ah = parent->GetAttachmentHandle(false, j);
            if (parent->GetAttachmentStatus(ah) == v.GetHandle()) point = U(parent->GetAttachmentId(ah));
        }
        return parent;
    }
    return nullptr;
}

// The end of the run: the time and the errors, then every vessel in creation order in one line each:
// its state, the orbit where it has one, its altitude and speed over the ground, and what it hangs on.
// A vessel is landed when it stands on the ground or hangs on one that does, in orbit when its path
// stays clear of the ground, suborbital when the path meets it and escaping on an open path.
void PrintReport(const vhost::HostWorld &w, size_t errors) {
    const DWORD count = oapiGetVesselCount();
    std::printf("end at %.3f s: %u vessel%s, %zu error%s\n", w.SimTime(), static_cast<unsigned>(count),
                count == 1 ? "" : "s", errors, errors == 1 ? "" : "s");
    for (DWORD i = 0; i < count; ++i) {
        VESSEL *v = oapiGetVesselInterface(oapiGetVesselByIndex(static_cast<int>(i)));
        if (!v) continue;
        std::string point;
        VESSEL *parent = Parent(*v, point);
        const VESSEL *root = v;
        std::string ignored;
        // At most one step per vessel: the chain ends even if the attachments went round in a circle.
        for (DWORD steps = 0; steps < count; ++steps) {
            const VESSEL *up = Parent(*root, ignored);
            if (!up) break;
            root = up;
        }
        ELEMENTS el{};
        ORBITPARAM prm{};
        const double radius = oapiGetSize(v->GetSurfaceRef());  // m
        const char *state = "flying";
        std::string orbit;
        if (root->GetFlightStatus() & 1) {
            state = "landed";
        } else if (v->GetElements(v->GetSurfaceRef(), el, &prm, 0, FRAME_EQU)) {
            state = el.e >= 1.0 ? "escaping" : prm.PeD > radius ? "orbit" : "suborbital";
            if (el.e < 1.0 && prm.PeD > radius)
                orbit = Format("apoapsis %.3f km, periapsis %.3f km, inclination %.3f deg, ",
                               (prm.ApD - radius) / 1000.0, (prm.PeD - radius) / 1000.0, el.i * DEG);
        }
        std::string line =
            std::string(state) + " " + U(v->GetName()) + ": " + orbit +
            Format("altitude %.3f km, ground speed %.1f m/s", v->GetAltitude() / 1000.0, v->GetGroundspeed());
        if (parent) line += ", attached to " + U(parent->GetName()) + (point.empty() ? "" : " at " + point);
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int main(int argc, char **argv) {
    // The timeline shows as it happens, also through a pipe or into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    flight::Options opt;
    std::string error;
    if (!flight::ParseOptions(argc, argv, opt, error)) {
        Error(error + " (see flight --help)");
        return 2;
    }
    if (opt.help) {
        std::fputs(flight::Usage(), stdout);
        return 0;
    }
    vhost::HostSettings settings;
    settings.root = opt.root.empty() ? VIREO_HOST_ROOT : opt.root;
    settings.sound = opt.sound;
    settings.graphicsClient = opt.graphicsClient;
    settings.timeAccel = opt.timeAccel;
    vhost::HostWorld world(settings);
    size_t printed = 0, errors = 0;
    if (!world.LoadScenario(opt.scenario, error)) {
        PrintEvents(world, printed, errors);
        Error(error);
        return 1;
    }
    if (!opt.focus.empty() && !world.SetFocus(opt.focus)) {
        Error("no vessel named \"" + opt.focus + "\" for --focus");
        return 1;
    }
    // Every output is opened before the flight (after loading: --save may name the scenario flown).
    OutputFile record(opt.record), dump(opt.dump), save(opt.save);
    for (const auto &[path, file] : {std::pair<const std::string &, OutputFile &>{opt.record, record},
                                     {opt.dump, dump},
                                     {opt.save, save}}) {
        if (!path.empty() && !file.Open(error)) {
            Error(error);
            return 1;
        }
    }
    if (!opt.record.empty() && !record.Write(kRecordHeader, error)) {
        Error(error);
        return 1;
    }
    PrintEvents(world, printed, errors);

    size_t nextKey = 0, nextType = 0;
    // Keys and answers that are due, in time order; keys first at equal times. False, with the reason,
    // for an answer that no input box waits for: the rest of the script would not do what it says.
    auto runScript = [&](double upTo) {
        while (nextKey < opt.keys.size() && opt.keys[nextKey].time <= upTo) {
            const flight::KeyEntry &k = opt.keys[nextKey++];
            if (world.Focus() == nullptr) {
                progress.Clear();
                std::fprintf(stderr, "flight: no focus vessel for key %s\n", U(k.name).c_str());
            }
            world.SendKey(k.key, k.shift, k.ctrl);
        }
        while (nextType < opt.types.size() && opt.types[nextType].time <= upTo) {
            const flight::TypeEntry &t = opt.types[nextType++];
            if (!world.InputBoxOpen()) {
                char at[64];
                std::snprintf(at, sizeof at, "%g:", t.time);
                error = "no input box is open at " + Format("%.3f s", world.SimTime()) + " for --type " + at +
                        t.text;
                return false;
            }
            world.AnswerInputBox(t.text);
        }
        return true;
    };
    // The run ends at --until: the last frame is cut short when --until is no whole number of frames. A
    // frame that ends short of it by the clock's rounding alone ends the run.
    const double frame = opt.dt * opt.timeAccel;                       // s
    const double slack = std::max(1e-9, 8 * DBL_EPSILON * opt.until);  // s
    bool ok = true;
    progress.Start(opt.until);
    while (ok && opt.until - world.SimTime() > slack) {
        ok = runScript(world.SimTime() + 1e-9);
        if (!ok) break;
        const double left = opt.until - world.SimTime();
        world.Step(left < frame - slack ? left / opt.timeAccel : opt.dt);
        PrintEvents(world, printed, errors);
        if (!opt.record.empty()) {
            const std::string row = RecordRow(world);
            ok = row.empty() || record.Write(row, error);
        }
        progress.Update(world.SimTime());
    }
    ok = ok && runScript(opt.until + 1e-9);
    PrintEvents(world, printed, errors);
    progress.Clear();
    if (!ok) {
        Error(error);
        return 1;
    }
    PrintReport(world, errors);

    int rc = 0;
    auto check = [&](bool written) {
        if (!written && rc == 0) {
            Error(error);
            rc = 1;
        }
    };
    if (!opt.record.empty()) check(record.Close(error));
    if (!opt.dump.empty()) check(dump.Write(world.ToJson(), error) && dump.Close(error));
    if (!opt.save.empty()) check(save.Write(world.ScenarioText(), error) && save.Close(error));
    // The timeline is an output too: a full disk or a closed file shows when it is flushed.
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout)) {
        error = std::string("cannot write the timeline") +
                (flushed ? "" : std::string(": ") + std::strerror(errno));
        check(false);
    }
    if (errors > 0 && rc == 0) {
        Error(std::to_string(errors) + (errors == 1 ? " error" : " errors") +
              " during the run (see the timeline)");
        rc = 1;
    }
    return rc;
}
