// ServiceContainer: the persistent scene object "ServiceContainer" that hosts the framework's
// service components across scene changes, and its screen canvas "ServiceCanvas" for the service
// widgets. Both are made on first use and live until their engine shuts down.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/engine.h"

namespace Kelmo {

class ServiceContainer {
public:
    static constexpr std::string_view kContainerName = "ServiceContainer";
    static constexpr std::string_view kCanvasName = "ServiceCanvas";
    // The service canvas draws above every scene canvas.
    static constexpr int kCanvasSortingOrder = 32766;

    // The container object, made on first use (nullptr without a running framework).
    static engine::GameObject* container();
    // The canvas object under the container, made on first use.
    static engine::GameObject* canvas();
    // Whether the container exists now (without making it).
    static bool Exists();
    static bool IsContainer(const engine::GameObject* object);

    // The UI layer dresses the canvas object when it is made (screen-overlay canvas, sorting order
    // kCanvasSortingOrder, scaled with the screen size). Without one the canvas is a bare object.
    using CanvasBuilder = std::function<void(engine::GameObject& canvas)>;
    static void SetCanvasBuilder(CanvasBuilder builder);

    template <class T>
    static T* AddComponent() {
        engine::GameObject* c = container();
        return c ? c->AddComponent<T>() : nullptr;
    }
    template <class T>
    static T* AddComponentUI() {
        engine::GameObject* c = canvas();
        return c ? c->AddComponent<T>() : nullptr;
    }

    // A copy of the template as a child of the container.
    static engine::GameObject* Instantiate(const std::shared_ptr<const engine::Template>& tmpl);
    // A copy of the template as a child of the canvas, keeping the template's own placement; with
    // first_place it becomes the first child (drawn below its siblings), else the last.
    static engine::GameObject* InstantiateUI(const std::shared_ptr<const engine::Template>& tmpl, bool first_place);
};

}  // namespace Kelmo
