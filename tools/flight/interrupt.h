// Ctrl-C (SIGINT) and SIGTERM end a run between two frames.
#pragma once

namespace flight {

// From here on the first SIGINT or SIGTERM only marks the run to end; a second one ends the process at
// once. A signal that the runner was started to ignore stays ignored.
void CatchInterrupts();
// The signal that came, 0 for none.
int Interrupted();

}  // namespace flight
