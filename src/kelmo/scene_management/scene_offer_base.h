// The abstract offer bases: SceneOfferBase (an offer with a scene of its own, shown at most once
// per interval) and SleeplessSceneBaseOffer (keeps the screen awake in some scenes; never takes the
// turn).
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "kelmo/scene_management/scene_offer.h"

namespace Kelmo::SceneManagement {

class SceneOfferBase : public ISceneOffer {
public:
    static constexpr float default_interval = 65.0f;

    // Game time of the last completion; the lowest float at first, so the first showing is never
    // held back.
    float last_show_time = std::numeric_limits<float>::lowest();
    // Whether to offer when the current and the target scene are the same.
    bool allowOnSameScene = false;

    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    bool IsValid() override { return true; }
    // True when ScenesList() is empty, otherwise whether the offer's own scene is invalid.
    bool IsEmpty() override;

    // True for "", "None", or a scene the build does not have.
    static bool IsInvalidOfferScene(const std::string& scene_name);
    static bool IsInvalidScenesList(const std::vector<std::string>& scenes_list) { return scenes_list.empty(); }
    // The device has a network connection and current_scene is in ScenesList().
    virtual bool CanBeShown(const std::string& current_scene);
    virtual float Interval(const std::string& current_scene);
    bool IsDelayShowPassed(const std::string& current_scene);
    // ShownNoAds unless overridden.
    virtual OfferReply OnShow(const std::string& current_scene);
    // The player is done with the offer: remembers the time and lets the loader go on.
    virtual void OnComplete();
    virtual bool OnClose() { return false; }
    static std::string target_scene();
};

class SleeplessSceneBaseOffer : public ISceneOffer {
public:
    static constexpr int kSleepTimeoutSeconds = 60;

    // When IsNeverSleepScreen(), sets the screen never to sleep and counts as empty; otherwise empty
    // when ScenesList() is.
    bool IsEmpty() override;
    // True when ScenesList() has entries; otherwise the screen sleeps after 60 s again.
    bool IsValid() override;
    int priority() override { return 80; }
    // On a change between two different scenes: never sleep in the scenes listed, 60 s elsewhere.
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    std::string OfferScene() override { return {}; }
    virtual bool IsNeverSleepScreen() { return false; }
    virtual bool IsNotSleep(const std::string& target_scene);

    static void SetNeverSleep(bool flag);
    static void SetSleepTimeout(bool flag) { SetNeverSleep(flag); }
};

}  // namespace Kelmo::SceneManagement
