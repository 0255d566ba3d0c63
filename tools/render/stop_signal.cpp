/*
 * Handles stop signals in two phases, told apart by gWriting: before writing the handler ends the
 * process itself, afterwards it only sets a flag.
 */
#include "render/stop_signal.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace orvane {

std::atomic<bool> gStopRequested{false};

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "used in a signal handler");
std::atomic<bool> gWriting{false};

constexpr char kInterruptedLine[] = "orvaneeq-render: interrupted; nothing written\n";

// Only async-signal-safe calls here.
void onStopSignal(int)
{
    if (!gWriting.load()) {
        ssize_t ignored = write(STDERR_FILENO, kInterruptedLine, sizeof kInterruptedLine - 1);
        (void)ignored;
        // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers, which would be
        // unsafe inside a handler.
        _exit(130);
    }
    gStopRequested.store(true);
}

} // namespace

void installStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a waiting call returns
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Call before creating the first output file.
void beginWritingPhase() { gWriting.store(true); }

} // namespace orvane
