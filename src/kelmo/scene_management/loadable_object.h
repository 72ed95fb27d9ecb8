// LoadableObject: the base of the framework's loadables, with three ways to run: at once in the
// background (LoadAsync), inside the next transition's resource step (LoadForNextScene), or only
// for transitions into certain scenes (SetNecessaryFor, through the offer list). Make them with
// std::make_shared: they register themselves with the loader.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"  // scene_manager.h does not stand alone
#include "engine/core/scene_manager.h"
#include "kelmo/scene_management/loadable.h"
#include "kelmo/scene_management/scene_offer.h"
#include "kelmo/utility/delegate.h"
#include "kelmo/utility/enumerator.h"
#include "math/result.h"

namespace Kelmo::SceneManagement {

class LoadableObject : public ILoadable, public ISceneOffer, public std::enable_shared_from_this<LoadableObject> {
public:
    static constexpr std::uint8_t modeNotLoad = 0;
    static constexpr std::uint8_t modeLoadAsync = 1;
    static constexpr std::uint8_t modeLoadForNextScene = 2;

    explicit LoadableObject(std::string identifier) : identifier_(std::move(identifier)) {}

    std::string identifier() const override { return identifier_; }
    bool isDone() const override { return isDone_; }
    float progress() const override = 0;
    // The routine that does the work. It handles its own failures and ends normally, so that the
    // loadable becomes done and no transition keeps waiting for it.
    virtual std::shared_ptr<Utility::IEnumerator> GetInstruction() = 0;

    // Starts the work now on the framework's routine runner (unless done or started).
    LoadableObject& LoadAsync();
    // Registers with the loader, so the next transition waits for it; an error when done.
    LoadableObject& LoadForNextScene();
    LoadableObject& Preload() { return LoadForNextScene(); }
    LoadableObject& SetNecessaryAll() { return LoadForNextScene(); }
    // Starts the work at once unless the active scene is "InitScene" (there the first transition
    // runs it), and registers with the loader.
    LoadableObject& LoadOnZeroScene();
    // Needed only by transitions into these scenes (any scene when empty).
    LoadableObject& SetNecessaryFor(std::vector<std::string> necessary_for_scenes);
    void ClearNecessaryAll();

    // What the resource step runs: the work when not started, else a wait until done.
    std::shared_ptr<Utility::IEnumerator> GetEnumerator() override;
    // Gives up: the loadable counts as done.
    void Dispose() override { isDone_ = true; }
    // "" without a content length, else BytesToString(progress × content_length, content_length).
    std::string GetProgressBytesString() const override;
    // "1.5/2 Kb": both numbers in the unit of total (b, Kb, Mb, Gb), rounded to 2 decimals.
    static std::string BytesToString(double current, double total);
    // Whether the identifier is a well-formed absolute https address.
    bool IsValidURL() const;

    // ---- as a scene offer ----
    bool IsEmpty() override { return false; }
    bool IsValid() override { return !isDone_ && dependent_scenes.has_value(); }
    int priority() override { return 40; }
    // Joins the running transition when it goes into one of the dependent scenes; always Skipped.
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    std::vector<std::string> ScenesList() override { return dependent_scenes.value_or(std::vector<std::string>{}); }
    std::string OfferScene() override { return {}; }

    std::uint8_t loadMode = modeNotLoad;
    bool loadPrepared = false;
    std::optional<std::vector<std::string>> dependent_scenes;
    std::int64_t content_length = 0;

protected:
    std::string identifier_;
    bool isDone_ = false;

private:
    static Utility::Enumerator DefaultLoader(std::shared_ptr<LoadableObject> self);
    static Utility::Enumerator WaitUntilDone(std::shared_ptr<LoadableObject> self);
};

// A LoadableObject around a given routine; its progress is a sawtooth (the fractional part of game
// time × 0.3) for work that reports none.
class LoadableEnumerator final : public LoadableObject {
public:
    LoadableEnumerator(std::string identifier, std::shared_ptr<Utility::IEnumerator> instruction)
        : LoadableObject(std::move(identifier)), instruction_(std::move(instruction)) {}
    float progress() const override;
    std::shared_ptr<Utility::IEnumerator> GetInstruction() override { return instruction_; }

private:
    std::shared_ptr<Utility::IEnumerator> instruction_;
};

// A platform loading operation (a scene load) as a loadable.
class LoadableAsyncOperation final : public ILoadable,
                                     public Utility::IEnumerator,
                                     public std::enable_shared_from_this<LoadableAsyncOperation> {
public:
    // Without an operation it is disposed from the start, with identifier "".
    explicit LoadableAsyncOperation(std::shared_ptr<engine::SceneLoad> operation);

    std::string identifier() const override { return hashCode; }
    bool isDone() const override;
    float progress() const override;
    std::string GetProgressBytesString() const override { return {}; }
    std::shared_ptr<Utility::IEnumerator> GetEnumerator() override { return shared_from_this(); }
    void Dispose() override { disposed = true; }

    // Calls onComplete with the operation when it completes (at once when disposed). A missing
    // callback is an invalid-argument error naming "onComplete".
    math::Result<void> OnComplete(std::function<void(engine::SceneLoad*)> onComplete);
    void LoadForNextScene();

    // As a routine: goes on while not disposed and the operation is not done.
    bool MoveNext() override { return !disposed && operation && !operation->IsDone(); }
    const Utility::Yield& Current() const override { return current_; }
    void Reset() override { disposed = false; }

    std::shared_ptr<engine::SceneLoad> operation;
    bool disposed = false;
    bool started = false;
    std::string hashCode;

private:
    Utility::Yield current_;
};

// LoadableExtensions.OnComplete: wraps the operation and calls back when it completes.
std::shared_ptr<LoadableAsyncOperation> OnComplete(std::shared_ptr<engine::SceneLoad> operation,
                                                   std::function<void(engine::SceneLoad*)> callback);

}  // namespace Kelmo::SceneManagement
