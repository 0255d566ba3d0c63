// The fault guard around every host entry: runs the work and reports whether
// it finished. A C++ exception that escapes the work is caught here, so that
// nothing crosses the host boundary; the caller then gives its neutral answer.
#pragma once

namespace orvane {

template <class Work>
bool runGuarded(const char* name, Work&& work)
{
    (void)name;
    try {
        work();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace orvane
