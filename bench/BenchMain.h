#pragma once

// The main of a benchmark program: runs the registered benchmarks and turns an exception into
// one line on standard error and exit code 1.

#include "platform/core/Exception.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

template<typename Body>
int runGuarded(const char* program, Body body)
{
    try {
        return body();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    return 1;
}

inline int runBenchmarks(const char* program, int argc, char** argv)
{
    return runGuarded(program, [&] {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 2;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
