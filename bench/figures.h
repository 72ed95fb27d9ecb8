// Headline figures of a benchmark program. Benchmarks record them while they run; the program's
// main prints one line per figure at the end, "figure <name> <value> <unit>", for scripts to
// collect.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <map>
#include <string>
#include <utility>

namespace bench {

inline std::map<std::string, std::pair<double, std::string>>& Figures() {
    static std::map<std::string, std::pair<double, std::string>> figures;
    return figures;
}

inline void RecordFigure(const std::string& name, double value, const std::string& unit) {
    Figures()[name] = {value, unit};
}

inline void PrintFigures() {
    for (const auto& [name, v] : Figures()) std::printf("figure %s %.6g %s\n", name.c_str(), v.first, v.second.c_str());
    std::fflush(stdout);
}

// The options of a console reporter a bench makes itself: colour only on a terminal. A
// ConsoleReporter's own default colours a pipe too, and its colour codes end every line with a
// reset written after the line break, so the line printed next (the first figure) would start
// with an escape.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
    return isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// Runs the registered benchmarks, then `measure` (the figures taken outside any benchmark),
// then prints the figures.
inline int RunAndPrint(int argc, char** argv, const std::function<void()>& measure = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measure) measure();
    PrintFigures();
    return 0;
}

}  // namespace bench

#define ORVIK_BENCH_MAIN() \
    int main(int argc, char** argv) { return bench::RunAndPrint(argc, argv); }
