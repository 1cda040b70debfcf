#pragma once

// Work shared between this thread and one more, for the parts of opening a large table that
// split cleanly.

#include <exception>
#include <thread>

// Runs beside() on a second thread while here() runs on this one and returns once both are
// done. When here() throws, stop() lets beside() end early; the exception is rethrown once
// beside() has finished. An exception from beside() is rethrown here after both are done.
template<typename Beside, typename Here, typename Stop>
void runAlongside(Beside beside, Here here, Stop stop)
{
    std::exception_ptr besideFailure;
    std::thread helper([&] {
        try {
            beside();
        } catch (...) {
            besideFailure = std::current_exception();
        }
    });
    try {
        here();
    } catch (...) {
        stop();
        helper.join();
        throw;
    }
    helper.join();
    if (besideFailure)
        std::rethrow_exception(besideFailure);
}
