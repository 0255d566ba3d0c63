// Ctrl-C, SIGTERM and SIGHUP for orvaneeq-render. While the run only checks
// its input (nothing of it is on the disk yet) a signal ends the process at
// once, even inside an open or a read that would wait for ever (a FIFO with
// no writer, a terminal as standard input). Once files are being written it
// only asks the render to stop, so that the run removes what it started.
#pragma once

#include <atomic>

namespace orvane {

// Set by the handler once files are being written; read by the workers.
extern std::atomic<bool> gStopRequested;

// Installs the handlers, without SA_RESTART, in the checking phase.
void installStopSignals();

// From here on a signal only sets gStopRequested.
void beginWritingPhase();

} // namespace orvane
