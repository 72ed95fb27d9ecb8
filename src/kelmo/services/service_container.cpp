/*
 * Keeps a container object and a canvas object in the runtime's state and makes each on first
 * demand. The functions look up the runtime or its state first and, without one, give null or
 * false or do nothing. The canvas hangs under the container, and the two instantiate functions
 * parent their copies to one or the other.
 */
#include "kelmo/services/service_container.h"

#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo {
namespace {

struct ContainerState {
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::GameObject> canvas;
    ServiceContainer::CanvasBuilder canvas_builder;
};

}  // namespace

engine::GameObject* ServiceContainer::container() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return nullptr;
    ContainerState& s = rt->State<ContainerState>();
    if (!s.container) {
        engine::GameObject* go = rt->engine().CreateGameObject(std::string(kContainerName));
        go->DontDestroyOnLoad();
        s.container = go;
    }
    return s.container.Get();
}

engine::GameObject* ServiceContainer::canvas() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return nullptr;
    // Dereferencing parent below relies on the runtime check above, since container() returns
    // early with null only when there is no runtime.
    engine::GameObject* parent = container();
    ContainerState& s = rt->State<ContainerState>();
    if (!s.canvas) {
        engine::GameObject* go = rt->engine().CreateGameObject(std::string(kCanvasName), &parent->transform());
        // Stored before the builder runs, so a builder that calls canvas() gets this object
        // instead of starting a second one.
        s.canvas = go;
        if (s.canvas_builder) s.canvas_builder(*go);
    }
    return s.canvas.Get();
}

bool ServiceContainer::Exists() {
    ContainerState* s = KelmoRuntime::CurrentState<ContainerState>();
    return s && s->container;
}

bool ServiceContainer::IsContainer(const engine::GameObject* object) {
    ContainerState* s = KelmoRuntime::CurrentState<ContainerState>();
    return object && s && s->container == object;
}

// A builder set after the canvas was made is kept but not applied to that canvas; without runtime
// state it is dropped.
void ServiceContainer::SetCanvasBuilder(CanvasBuilder builder) {
    if (ContainerState* s = KelmoRuntime::CurrentState<ContainerState>()) s->canvas_builder = std::move(builder);
}

engine::GameObject* ServiceContainer::Instantiate(const std::shared_ptr<const engine::Template>& tmpl) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    // Runs before the template is checked, so a null template still brings the container into
    // being.
    engine::GameObject* parent = container();
    if (!rt || !parent || !tmpl) return nullptr;
    return rt->engine().Instantiate(*tmpl, &parent->transform());
}

engine::GameObject* ServiceContainer::InstantiateUI(const std::shared_ptr<const engine::Template>& tmpl,
                                                    bool first_place) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    engine::GameObject* parent = canvas();
    if (!rt || !parent || !tmpl) return nullptr;
    engine::GameObject* copy = rt->engine().Instantiate(*tmpl, &parent->transform());
    if (copy && first_place) copy->transform().SetAsFirstSibling();
    return copy;
}

}  // namespace Kelmo
