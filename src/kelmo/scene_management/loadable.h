// ILoadable: a piece of work a scene needs before it may start (texts of a language, a downloaded
// file, an application update). Loadables registered with the scene loader are awaited by the next
// transition's resource step, which shows their progress, before it loads the target scene.
#pragma once

#include <memory>
#include <string>

#include "kelmo/utility/enumerator.h"

namespace Kelmo::SceneManagement {

class ILoadable {
public:
    virtual ~ILoadable() = default;
    // The name it is found and removed by.
    virtual std::string identifier() const = 0;
    // Finished, or given up.
    virtual bool isDone() const = 0;
    // 0 .. 1.
    virtual float progress() const = 0;
    // A text such as the downloaded bytes; "" when there is nothing to show.
    virtual std::string GetProgressBytesString() const = 0;
    // The routine that does (or waits for) the work; nullptr when there is none.
    virtual std::shared_ptr<Utility::IEnumerator> GetEnumerator() = 0;
    virtual void Dispose() = 0;
};

}  // namespace Kelmo::SceneManagement
