// The creative menu's lazy filling, headless in the offline play scene: the worst frame while
// the 66-button medieval tab fills against a frame with the menu closed, and the cost of one
// button ("Other/CreativeSlot" made and shown).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "figures.h"
#include "game/items/creative_menu.h"
#include "game/items/creative_slot.h"
#include "game/play_scene/play_world.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int kMedieval = 6;

// Closed frames and filling frames both go through this one call, so the two times can be
// subtracted from each other.
double FrameMs(play_test::OfflinePlay& w) {
    const auto t0 = clock_type::now();
    w.world.Step(1);
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

game::CreativeMenu& Menu(play_test::OfflinePlay& w) { return *w.inventory().GetComponent<game::CreativeMenu>(); }

// Times one button with its click listener, straight into the medieval tab's content. The slots
// are not removed between iterations, so the parent's child list grows as the benchmark runs.
void BM_CreativeSlotCreate(benchmark::State& state) {
    play_test::OfflinePlay w;
    game::CreativeMenu& menu = Menu(w);
    engine::Transform& parent = menu.categories[kMedieval].content->transform();
    const game::Item& item = *menu.GetItem(2300);
    for (auto _ : state) {
        engine::GameObject* go = w.engine().Instantiate(game::CreativeSlot::kTemplatePath, &parent);
        go->GetComponent<game::CreativeSlot>()->ShowItem(item);
        menu.AddListener(*go->GetComponent<game::CreativeSlot>()->button.Get(), item);
        benchmark::DoNotOptimize(go);
    }
}
BENCHMARK(BM_CreativeSlotCreate)->Unit(benchmark::kMicrosecond);

void MeasureFigures() {
    play_test::OfflinePlay w;
    game::CreativeMenu& menu = Menu(w);
    // These steps run before sampling, so start-up work stays out of the closed-menu median.
    w.world.Step(30);
    std::vector<double> closed;
    for (int i = 0; i < 120; ++i) closed.push_back(FrameMs(w));
    std::sort(closed.begin(), closed.end());
    // With 120 sorted samples this is index 60, the upper of the two middle ones; a few slow
    // frames do not move it.
    const double closed_median = closed[closed.size() / 2];

    menu.OpenOrCloseMenu();  // blocks mode: the blocks tab fills first
    // Gives the blocks tab time to fill before the switch, so its buttons do not count towards the
    // medieval tab's worst frame.
    w.world.Advance(2.0f);
    menu.ActiveCategory(kMedieval);
    // The loop below ends only once the tab has 66 children, so that number has to follow the
    // tab's contents.
    double worst = 0;
    while (menu.categories[kMedieval].content->transform().childCount() < 66) worst = std::max(worst, FrameMs(w));
    // A worst frame of 3.0 ms against a closed median of 2.2 ms records 0.8; a negative difference
    // is recorded as 0.
    bench::RecordFigure("menu_fill_extra_ms", std::max(0.0, worst - closed_median), "ms");

    engine::Transform& parent = menu.categories[kMedieval].content->transform();
    const game::Item& item = *menu.GetItem(2300);
    constexpr int kSlots = 500;
    // No step runs inside the timed loop, so the figure covers making and filling slots but no
    // frame work; 10 ms in total would give 20 us each.
    const auto t0 = clock_type::now();
    for (int i = 0; i < kSlots; ++i) {
        engine::GameObject* go = w.engine().Instantiate(game::CreativeSlot::kTemplatePath, &parent);
        go->GetComponent<game::CreativeSlot>()->ShowItem(item);
    }
    const double us = std::chrono::duration<double, std::micro>(clock_type::now() - t0).count() / kSlots;
    bench::RecordFigure("creative_slot_create_us", us, "us");
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleOutput(false);
    return bench::RunAndPrint(argc, argv, MeasureFigures);
}
