// A component that writes each lifecycle callback it receives to a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace testing_support {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Journal* journal = nullptr;
    std::string label;
    int value = 0;                  // set by the creating code after Instantiate
    int value_seen_at_first_active = -1;
    std::function<void(Recorder&)> on_created;

    int updates = 0;
    int fixed_updates = 0;

protected:
    void Write(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void Created() override {
        Write("created");
        if (on_created) on_created(*this);
    }
    void Enabled() override { Write("enabled"); }
    void FirstActive() override {
        value_seen_at_first_active = value;
        Write("first");
    }
    void Update() override {
        if (updates++ == 0) Write("update");
    }
    void FixedUpdate() override { ++fixed_updates; }
    void Disabled() override { Write("disabled"); }
    void Destroyed() override { Write("destroyed"); }
};

// Makes an object with a Recorder labelled `label` (only for use inside builders or at run time).
inline Recorder* MakeRecorder(engine::Engine& e, Journal& journal, const std::string& label,
                              engine::Transform* parent = nullptr) {
    auto* go = e.CreateGameObject(label, parent);
    auto* r = go->AddComponent<Recorder>();
    r->journal = &journal;
    r->label = label;
    return r;
}

}  // namespace testing_support
