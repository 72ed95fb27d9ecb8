// Scene offers: objects the scene loader asks, each time the screen has been covered for a scene
// change, whether they want to take the turn before the target scene loads (redirect to a scene of
// their own, show a full-screen advertisement, or just react to the change).
#pragma once

#include <string>
#include <vector>

namespace Kelmo::SceneManagement {

// The result of asking offers.
enum class OfferReply : int {
    Skipped = 0,      // no offer took the turn
    ShownNoAds = 1,   // an offer redirected the transition to its own scene
    ShowWithAds = 2,  // an offer is showing a full-screen advertisement
};

class ISceneOffer {
public:
    virtual ~ISceneOffer() = default;
    // Nothing to do in this application; empty offers are never registered.
    virtual bool IsEmpty() = 0;
    // May still be asked; invalid offers are removed when met.
    virtual bool IsValid() = 0;
    // Larger is asked first.
    virtual int priority() = 0;
    virtual OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) = 0;
    // The scenes the offer is about.
    virtual std::vector<std::string> ScenesList() = 0;
    // The offer's own scene, or "" for none.
    virtual std::string OfferScene() = 0;
};

}  // namespace Kelmo::SceneManagement
