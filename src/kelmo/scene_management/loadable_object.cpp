/*
 * Runs pieces of loading work and ties them to scene transitions. LoadAsync starts DefaultLoader
 * in the background, while the other entry points register the object with the scene loader or its
 * offer list, to be run through GetEnumerator. loadPrepared and isDone_ carry the state between
 * these paths: the first says the work has begun, the second that nobody need wait.
 * LoadableAsyncOperation does the same for an engine scene load, which runs by itself and is only
 * watched.
 */
#include "kelmo/scene_management/loadable_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/routine_handler.h"
#include "math/number_text.h"

namespace Kelmo::SceneManagement {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// loadPrepared is set before the work is asked for, so later calls see it as started. A null
// instruction makes the loadable done straight away.
Utility::Enumerator LoadableObject::DefaultLoader(std::shared_ptr<LoadableObject> self) {
    self->isDone_ = false;
    self->loadPrepared = true;
    if (auto work = self->GetInstruction()) co_yield Utility::Yield::Nested(std::move(work));
    // loadPrepared is public: if it was cleared during the work, the result does not count and the
    // loadable stays not done.
    if (self->loadPrepared) self->isDone_ = true;
}

Utility::Enumerator LoadableObject::WaitUntilDone(std::shared_ptr<LoadableObject> self) {
    while (!self->isDone_) co_yield Utility::Yield::Frame();
}

LoadableObject& LoadableObject::LoadAsync() {
    if (isDone_ || loadPrepared) return *this;
    loadMode = modeLoadAsync;
    RoutineHandler::Start(Utility::Drive(Utility::Share(DefaultLoader(shared_from_this())), "Loadable"), false);
    return *this;
}

LoadableObject& LoadableObject::LoadForNextScene() {
    if (isDone_) {
        KelmoDebugExtensions::Error(KelmoDebug::SceneLoader,
                                    "LoadableObject already loaded, but you try call LoadForNextScene().");
        return *this;
    }
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

LoadableObject& LoadableObject::LoadOnZeroScene() {
    if (isDone_) {
        KelmoDebugExtensions::Error(KelmoDebug::SceneLoader,
                                    "LoadableObject already loaded, but you try call LoadOnZeroScene().");
        return *this;
    }
    // On the zero scene the work is left unstarted and GetEnumerator gives it to the transition.
    // Elsewhere it starts now, and once loadPrepared is set a transition only waits for it.
    if (!loadPrepared && SceneLoaderBase::GetCurrentSceneName() != SceneLoaderBase::zero_scene) LoadAsync();
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

// With a transition already running into a fitting scene, the object joins the loader directly and
// leaves the offer list, which is meant for later transitions. Otherwise it becomes an offer, or,
// if it is one already, only its scenes change.
LoadableObject& LoadableObject::SetNecessaryFor(std::vector<std::string> necessary_for_scenes) {
    if (isDone_) return *this;
    std::shared_ptr<TransitionHandler> running = SceneLoaderBase::GetTransitionHandler();
    const bool is_offer = SceneLoaderBase::HasOffer(this);
    if (running && (necessary_for_scenes.empty() || Contains(necessary_for_scenes, running->target_scene))) {
        SceneLoaderBase::AddLoadable(shared_from_this());
        if (is_offer) SceneLoaderBase::RemoveOffer(this);
    } else if (!is_offer) {
        // AddOffer reads the scenes list, so it is set first.
        dependent_scenes = necessary_for_scenes;
        SceneLoaderBase::AddOffer(shared_from_this());
    }
    // Set on every path, also for an empty list: IsValid() needs the optional to hold a value, and
    // an empty list stands for any scene.
    dependent_scenes = std::move(necessary_for_scenes);
    return *this;
}

// Undoes both kinds of registration, as SetNecessaryFor may have used either. Work already started
// goes on.
void LoadableObject::ClearNecessaryAll() {
    if (isDone_) return;
    SceneLoaderBase::RemoveOffer(this);
    SceneLoaderBase::RemoveLoadable(std::static_pointer_cast<ILoadable>(shared_from_this()));
    dependent_scenes.reset();
}

// Chooses so that the work is not run twice: unstarted work is returned itself, started work only
// as a wait for isDone_.
std::shared_ptr<Utility::IEnumerator> LoadableObject::GetEnumerator() {
    loadMode = modeLoadForNextScene;
    if (!loadPrepared) return Utility::Share(DefaultLoader(shared_from_this()));
    return Utility::Share(WaitUntilDone(shared_from_this()));
}

std::string LoadableObject::GetProgressBytesString() const {
    if (content_length == 0) return {};
    return BytesToString(progress() * static_cast<double>(content_length), static_cast<double>(content_length));
}

// The unit comes from total alone, so both numbers share it. For 1300000 of 5242880 the logarithm
// to base 1024 is about 2.23, so the unit is 2, the scale 1048576 and the text "1.24/5 Mb".
std::string LoadableObject::BytesToString(double current, double total) {
    int unit = total > 0 ? static_cast<int>(std::floor(std::log(total) / std::log(1024.0))) : 0;
    // log() can land a hair under an exact power of 1024.
    if (total > 0 && std::pow(1024.0, unit + 1) <= total) ++unit;
    // A total between 0 and 1 has a negative logarithm; the unit must not fall below 0, as it
    // indexes kUnits.
    unit = std::max(unit, 0);
    const double scale = std::pow(1024.0, unit);
    auto round2 = [](double v) { return std::nearbyint(v * 100.0) / 100.0; };
    static const char* const kUnits[] = {"b", "Kb", "Mb", "Gb"};
    const char* name = unit <= 3 ? kUnits[unit] : "b";
    return math::FormatDouble(round2(current / scale)) + "/" + math::FormatDouble(round2(total / scale)) + " " + name;
}

bool LoadableObject::IsValidURL() const {
    const std::string& url = identifier_;
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    const std::string rest = url.substr(scheme.size());
    const std::size_t host_end = rest.find_first_of("/?#");
    const std::string host = rest.substr(0, host_end);
    if (host.empty()) return false;
    // Spaces, control characters, quotes, angle brackets and backslashes are refused anywhere in
    // the address, so they must be percent-encoded. The unsigned type keeps bytes from 0x80 up
    // from counting as negative.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '@' || c == '_'))
            return false;
    return host.front() != '.' && host.front() != '-';
}

// The useful effect is the registration, not the answer. Reloading the same scene adds nothing,
// even when that scene is listed.
OfferReply LoadableObject::TryShow(const std::string& current_scene, const std::string& target_scene) {
    const std::vector<std::string> scenes = ScenesList();
    if (current_scene != target_scene && (scenes.empty() || Contains(scenes, target_scene)))
        SceneLoaderBase::AddLoadable(shared_from_this());
    return OfferReply::Skipped;
}

float LoadableEnumerator::progress() const {
    KelmoRuntime* rt = KelmoRuntime::Current();
    const double t = rt ? rt->engine().time().Now() * 0.3 : 0.0;
    return static_cast<float>(t - std::floor(t));
}

// ---- LoadableAsyncOperation ---------------------------------------------------------------------

LoadableAsyncOperation::LoadableAsyncOperation(std::shared_ptr<engine::SceneLoad> op) : operation(std::move(op)) {
    if (!operation) {
        disposed = true;
        return;
    }
    // Built from the operation's address, so two wrappers around one operation have the same
    // identifier.
    hashCode = std::to_string(std::hash<const void*>{}(operation.get()));
}

bool LoadableAsyncOperation::isDone() const { return disposed || !operation || operation->IsDone(); }

float LoadableAsyncOperation::progress() const { return operation ? operation->progress() : 1.0f; }

math::Result<void> LoadableAsyncOperation::OnComplete(std::function<void(engine::SceneLoad*)> onComplete) {
    if (!onComplete) return math::Error::InvalidArgument("Value cannot be null.", "onComplete");
    // The callback gets a null pointer when there is no operation, so it must accept one.
    if (disposed || !operation) {
        onComplete(operation.get());
        return {};
    }
    if (operation->IsDone()) {
        onComplete(operation.get());
        return {};
    }
    // The operation has a single completion slot, so the earlier handler is kept inside the new
    // one and called first. The new handler does not refer to this wrapper: it still runs if the
    // wrapper is disposed or destroyed before the load ends.
    auto previous = std::move(operation->completed);
    operation->completed = [previous = std::move(previous), onComplete = std::move(onComplete)](engine::SceneLoad& op) {
        if (previous) previous(op);
        onComplete(&op);
    };
    return {};
}

void LoadableAsyncOperation::LoadForNextScene() { SceneLoaderBase::AddLoadable(shared_from_this()); }

std::shared_ptr<LoadableAsyncOperation> OnComplete(std::shared_ptr<engine::SceneLoad> operation,
                                                   std::function<void(engine::SceneLoad*)> callback) {
    // The result of attaching is dropped: with an empty callback the caller still gets the
    // wrapper, and nothing is called.
    auto wrapped = std::make_shared<LoadableAsyncOperation>(std::move(operation));
    (void)wrapped->OnComplete(std::move(callback));
    return wrapped;
}

}  // namespace Kelmo::SceneManagement
