/*
 * Decides whether an offer may take over a scene change and keeps showings apart in time. TryShow
 * refuses by scene names first, then by interval and place, and asks OnShow last; a reply other
 * than Skipped makes the offer's own scene the loader's target. OnComplete ends the round by
 * stamping last_show_time, which the next TryShow reads. The sleepless base answers the same
 * calls, but uses them to set the screen's sleep timeout.
 */
#include "kelmo/scene_management/scene_offer_base.h"

#include <algorithm>

#include "engine/device/device.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::SceneManagement {
namespace {

float GameNow() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    return rt ? static_cast<float>(rt->engine().time().Now()) : 0.0f;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

OfferReply SceneOfferBase::TryShow(const std::string& current_scene, const std::string& target) {
    const std::string own = OfferScene();
    if (!own.empty() && target == own) {
        KelmoDebugExtensions::Error(KelmoDebug::SceneLoader,
                                    "You can't call transition to " + own +
                                        "! You must configure offer handler in CustomSettings scripts.");
        return OfferReply::Skipped;
    }
    if ((!own.empty() && current_scene == own) || (!allowOnSameScene && current_scene == target))
        return OfferReply::Skipped;
    if (!IsDelayShowPassed(current_scene) || !CanBeShown(current_scene)) return OfferReply::Skipped;
    const OfferReply reply = OnShow(current_scene);
    if (reply == OfferReply::Skipped) return reply;
    // Done only after OnShow has accepted, so a skipped offer leaves the loader's target as it
    // was.
    SceneLoaderBase::SetTargetScene(own);
    return reply;
}

bool SceneOfferBase::IsEmpty() {
    if (IsInvalidScenesList(ScenesList())) return true;
    return IsInvalidOfferScene(OfferScene());
}

bool SceneOfferBase::IsInvalidOfferScene(const std::string& scene_name) {
    if (scene_name.empty() || scene_name == SceneLoaderBase::none_scene) return true;
    KelmoRuntime* rt = KelmoRuntime::Current();
    return !rt || !rt->engine().scenes().Exists(scene_name);
}

bool SceneOfferBase::CanBeShown(const std::string& current_scene) {
    return engine::Device::Current().InternetReachable() && Contains(ScenesList(), current_scene);
}

float SceneOfferBase::Interval(const std::string& current_scene) {
    (void)current_scene;
    return default_interval;
}

bool SceneOfferBase::IsDelayShowPassed(const std::string& current_scene) {
    // The comparison is strict: with a last completion at 100 and the default 65 seconds, 165 is
    // still held back and 165.5 passes. Adding 65 to the lowest float rounds back to the lowest
    // float, so the first test passes even at time 0.
    return GameNow() > last_show_time + Interval(current_scene);
}

OfferReply SceneOfferBase::OnShow(const std::string& current_scene) {
    (void)current_scene;
    return OfferReply::ShownNoAds;
}

void SceneOfferBase::OnComplete() {
    // Stamped at completion, so the time spent inside the offer does not count towards the
    // interval.
    last_show_time = GameNow();
    CompleteOffer(*this);
    OnClose();
}

std::string SceneOfferBase::target_scene() { return SceneLoaderBase::GetTargetSceneName(); }

bool SleeplessSceneBaseOffer::IsEmpty() {
    // The query has a side effect: asking is what switches sleeping off, and the true result
    // reports nothing to offer.
    if (IsNeverSleepScreen()) {
        SetNeverSleep(true);
        return true;
    }
    return ScenesList().empty();
}

bool SleeplessSceneBaseOffer::IsValid() {
    if (!ScenesList().empty()) return true;
    SetSleepTimeout(false);
    return false;
}

OfferReply SleeplessSceneBaseOffer::TryShow(const std::string& current_scene, const std::string& target) {
    if (current_scene != target) SetNeverSleep(IsNotSleep(target));
    return OfferReply::Skipped;
}

bool SleeplessSceneBaseOffer::IsNotSleep(const std::string& target) { return Contains(ScenesList(), target); }

void SleeplessSceneBaseOffer::SetNeverSleep(bool flag) {
    if (KelmoRuntime* rt = KelmoRuntime::Current())
        rt->engine().screen().sleepTimeout = flag ? -1 : kSleepTimeoutSeconds;
}

}  // namespace Kelmo::SceneManagement
