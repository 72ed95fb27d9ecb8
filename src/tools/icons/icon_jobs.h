// What orvik-icons renders: one job per catalogue name whose kind has a model in the game (the
// same templates and model data the game spawns from), and one per block shape in neutral grey.
// A name whose model is not in the game yet (a kind still to come) gets no job and keeps its
// drawn icon.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace icons {

struct IconJob {
    std::string path;  // the icon's resource path: "Icons/Barrel", "Icons/Shapes/x4x2x"
    std::string label; // the catalogue's variant label ("2", "AK47"), stamped in the corner
    std::string name;  // the item's name (initials stand in for a missing label on a twin model)
    // Builds the model at the origin; null when it cannot be had.
    std::function<engine::GameObject*(engine::Engine&)> build;
};

// Every job, in catalogue order then shape order; `only` (names or shape paths) narrows it
// when not empty. The engine must have the game registered (game::RegisterGame).
std::vector<IconJob> CatalogueIconJobs(engine::Engine& engine, const std::vector<std::string>& only = {});

}  // namespace icons
