// Costs of the math calls that run per object per frame (transform chains, rotations) and
// per label per frame (number texts).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "figures.h"
#include "math/mat4.h"
#include "math/number_text.h"
#include "math/quat.h"
#include "math/random.h"
#include "math/transform_math.h"

namespace {

using namespace math;

// The inputs are made before the timed loop from a fixed seed, so runs format the same numbers and
// the generator's cost is not measured. The table's size is a power of two, so the mask wraps the
// index without a division: 1024 & 1023 is 0 again.
void BM_FormatFloat(benchmark::State& state) {
    Random r(1);
    std::vector<float> values(1024);
    for (float& v : values) v = r.Range(-1e4f, 1e4f);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FormatFloat(values[i++ & 1023]));
}
BENCHMARK(BM_FormatFloat);

void BM_FormatOneDecimal(benchmark::State& state) {
    Random r(2);
    std::vector<float> values(1024);
    for (float& v : values) v = r.Range(0.0f, 500.0f);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FormatOneDecimal(values[i++ & 1023]));
}
BENCHMARK(BM_FormatOneDecimal);

void BM_ParseFloat(benchmark::State& state) {
    Random r(3);
    std::vector<std::string> texts(1024);
    // The texts come from FormatFloat, so parsing is measured on the form this library itself
    // writes; the formatting stays outside the timed loop.
    for (std::string& t : texts) t = FormatFloat(r.Range(-1e4f, 1e4f));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ParseFloat(texts[i++ & 1023]));
}
BENCHMARK(BM_ParseFloat);

// One iteration takes a point out through eight transforms and back again, so the time is for the
// round trip. The result feeds the next iteration, which keeps the calls from being skipped, and
// since the two directions cancel out, p stays near its start. The scales must not be zero, or
// there would be no way back.
void BM_TransformPointChain8(benchmark::State& state) {
    Random r(4);
    std::vector<Trs> chain(8);
    for (Trs& t : chain) t = {r.InsideUnitSphere() * 10, r.RotationUniform(), Vec3(1.5f, 1, 0.5f)};
    Vec3 p(1, 2, 3);
    for (auto _ : state) {
        p = InverseTransformPoint(chain, TransformPoint(chain, p));
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_TransformPointChain8);

void BM_Mat4Inverse(benchmark::State& state) {
    Mat4 m = Mat4::TRS(Vec3(1, 2, 3), Quat::Euler(10, 20, 30), Vec3(1, 2, 3));
    for (auto _ : state) {
        // Hiding m from the optimiser on each pass keeps it from computing the inverse once and
        // reusing it.
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(m.Inverse());
    }
}
BENCHMARK(BM_Mat4Inverse);

void BM_Slerp(benchmark::State& state) {
    const Quat a = Quat::Euler(10, 20, 30), b = Quat::Euler(-40, 100, 5);
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quat::Slerp(a, b, t));
        // Sweeps t from 0 to 1 in steps of 0.001. The test comes before the step, so one call in a
        // sweep can get a t just above 1 before it returns to 0.
        t = t > 1 ? 0 : t + 0.001f;
    }
}
BENCHMARK(BM_Slerp);

// Remembers each benchmark's time per iteration for the figure lines.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter() : ConsoleReporter(bench::ConsoleOptions()) {}
    // The base class prints its usual table first; the times are then kept for main, which has no
    // other access to them.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The accumulated time is in seconds over all iterations: 0.002 s over 100,000 iterations
        // is 20 ns. Runs without iterations are skipped, as they would divide by zero.
        for (const Run& run : runs)
            if (run.iterations > 0)
                ns_per_op[run.benchmark_name()] = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> ns_per_op;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    // Passing the reporter in is why main does not use bench::RunAndPrint, which runs with the
    // default one.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> kFigures[] = {
        {"BM_FormatFloat", "math_format_float"},       {"BM_FormatOneDecimal", "math_format_one_decimal"},
        {"BM_ParseFloat", "math_parse_float"},         {"BM_TransformPointChain8", "math_transform_point_chain8_roundtrip"},
        {"BM_Mat4Inverse", "math_mat4_inverse"},       {"BM_Slerp", "math_slerp"},
    };
    // The first name of a pair must match the registered benchmark. One left out by a command-line
    // filter has no entry, and so gets no figure line rather than a zero.
    for (const auto& [name, figure] : kFigures) {
        const auto it = reporter.ns_per_op.find(name);
        if (it != reporter.ns_per_op.end()) bench::RecordFigure(figure, it->second, "ns");
    }
    benchmark::Shutdown();
    bench::PrintFigures();
    return 0;
}
