/*
 * Keeps one process-wide function pointer in an atomic; a report loads it once, then calls that
 * copy.
 */
#include "base/diagnostics.h"

#include <atomic>

namespace fc {
namespace {
std::atomic<ErrorReporter> reporter{nullptr};
}  // namespace

void setErrorReporter(ErrorReporter r) {
    reporter.store(r, std::memory_order_release);
}

void reportError(std::string_view message) {
    if (auto r = reporter.load(std::memory_order_acquire)) r(message);
}

}  // namespace fc
