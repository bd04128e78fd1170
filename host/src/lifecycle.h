// Vessel lifecycle and the frame: creation through class files and modules, deferred deletion, and
// the order of the callbacks in a frame.
#pragma once

#include <string>

#include "world.h"

namespace vhost {

// Marks a stretch in which module code runs: deletions requested inside wait until the outermost
// stretch (or the frame) has ended.
class CallbackScope {
public:
    explicit CallbackScope(World &w) : w_(w) { ++w_.callbackDepth; }
    ~CallbackScope();
    CallbackScope(const CallbackScope &) = delete;
    CallbackScope &operator=(const CallbackScope &) = delete;

private:
    World &w_;
};

// Why a text cannot name a vessel (empty, a control character such as NUL, or the colon that ends a
// name in a scenario), or empty. Names compare without regard to case (World::FindByName).
std::string VesselNameProblem(const std::string &name);
// The name itself when no vessel holds it, else the name with the first free suffix "-2", "-3", ...
std::string FreeName(const World &w, const std::string &name);

// Class file, module (loaded once per process), ovcInit (a plain vessel instead takes Mass, Size and
// MeshName from its class file), then clbkSetClassCaps. Null with an error text when the vessel cannot be
// made (an invalid name or one taken already among them); nothing is left behind then.
Vessel *Instantiate(World &w, const std::string &name, const std::string &className, std::string &error);
// clbkPostCreation; the vessel joins the frames at once, or from the next frame when one is running.
void FinishCreation(World &w, Vessel &v);
// Status text of the "created" event.
std::string DescribeStatus(const Vessel &v);

// Marks the vessel for deletion, nothing more.
void MarkDying(World &w, Vessel &v);
// Marks the vessel; it goes once no callback or frame is running.
void RequestDeletion(World &w, Vessel &v);
// Detaches, calls ovcExit and frees every marked vessel, in creation order.
void RunDeletions(World &w);

// One frame of length dt (s, time acceleration included): clbkPreStep of every vessel in creation
// order (with the time at the start of the frame), the physics step (navigation modes, free vessels;
// attached and landed ones follow), clbkPostStep of every vessel (with the time at its end), then the
// deferred work: deletions, and vessels created in the frame join.
void StepFrame(World &w, double dt);

}  // namespace vhost
