/*
 * Backs the shared helpers with the engine's preferences, log, clock and random source, and with
 * OpenSSL. The identifier and the timers keep their state as strings in preferences, and each
 * write is followed by a save request through UtilityHooks. Both digests share one hex routine and
 * turn its failure into a reported exception and an empty string. The fade is a coroutine that
 * advances once per frame.
 */
#include "kelmo/utility/utils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include <openssl/evp.h>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "kelmo/utility/catched_exception.h"
#include "kelmo/utility/utility_hooks.h"
#include "math/mathf.h"

namespace Kelmo::Utility {
namespace {

// The device's id (a UUID as 32 hex digits) in the 8-4-4-4-12 form that "UID" has always had.
std::string DeviceGuid() {
    std::string id = engine::Device::Current().UniqueDeviceId();
    // An id of any other length is passed through unchanged, because the offsets below only fit 32
    // characters.
    if (id.size() != 32) return id;
    // Inserting from the back keeps the smaller offsets valid; going forwards, each dash would
    // shift the later positions by one.
    for (std::size_t at : {20u, 16u, 12u, 8u}) id.insert(at, 1, '-');
    return id;
}

using Micros = std::chrono::microseconds;

}  // namespace

std::string Utils::GetUID() {
    engine::Prefs& prefs = engine::Prefs::Current();
    std::string uid = prefs.GetString(kUidPref);
    if (!uid.empty()) return uid;
    uid = DeviceGuid();
    prefs.SetString(kUidPref, uid);
    UtilityHooks::RequestPrefsSave();
    return uid;
}

namespace {
// The hex digest of `bytes` by `md`; nothing when the library cannot make it.
std::optional<std::string> HexDigest(const EVP_MD* md, std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The chain stops at the first failing step, so a null context or digest type never reaches
    // OpenSSL.
    const bool ok = ctx && md && EVP_DigestInit_ex(ctx, md, nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, digest, &length) == 1;
    // Freed before the result is tested, so the failure path releases it too; a null context is
    // accepted.
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::nullopt;
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: byte 0xAF becomes "af".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}
}  // namespace

// Empty input still has a 32-digit digest, so an empty return means failure.
std::string Utils::Md5Sum(std::string_view strToEncrypt) {
    auto out = HexDigest(EVP_md5(), strToEncrypt);
    if (!out) {
        CatchedException("Md5Sum", "CryptographicException", "the MD5 digest is unavailable").Write();
        return {};
    }
    return *out;
}

std::string Utils::Sha256Hex(std::string_view bytes) {
    auto out = HexDigest(EVP_sha256(), bytes);
    if (!out) {
        CatchedException("Sha256Hex", "CryptographicException", "the SHA-256 digest is unavailable").Write();
        return {};
    }
    return *out;
}

void Utils::SetCurrentTimeToPref(std::string_view prefKey) {
    // Wall-clock time, because the value must still make sense after a restart. The unit must
    // match the one HasTimePassed reads back.
    const auto now = std::chrono::duration_cast<Micros>(std::chrono::system_clock::now().time_since_epoch()).count();
    engine::Prefs::Current().SetString(prefKey, std::to_string(now));
    UtilityHooks::RequestPrefsSave();
}

bool Utils::HasTimePassed(std::string_view prefKey, std::chrono::system_clock::duration delay, bool defVal) {
    const std::string stored = engine::Prefs::Current().GetString(prefKey);
    long long micros = 0;
    // Text with anything after the number also counts as unreadable and gives defVal.
    if (stored.empty() || !ParseInteger(stored, micros)) return defVal;
    const auto moment = std::chrono::system_clock::time_point(Micros(micros));
    return std::chrono::system_clock::now() > moment + delay;
}

bool Utils::HasTimePassed(std::string_view prefKey, double days, bool defVal) {
    // Fractions of a day count: 0.5 becomes 43200 seconds, cut to the clock's tick.
    const auto delay = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<86400>>(days));
    return HasTimePassed(prefKey, delay, defVal);
}

bool Utils::RandomBool() { return math::DefaultRandom().Value() > 0.5f; }

float Utils::GetAspectDelta(float min_aspect, float max_aspect, std::optional<float> camera_aspect) {
    if (!camera_aspect) return 0;
    const float lo = std::min(min_aspect, max_aspect);
    const float hi = std::max(min_aspect, max_aspect);
    // Equal bounds would make the divisor below zero.
    if (hi == lo) return 0;
    const float a = math::Clamp(*camera_aspect, lo, hi);
    // Bounds 1 and 2 with aspect 1.5 give (0.75 - 0.5) / (1 - 0.5) = 0.5.
    return (a / hi - lo / hi) / (1 - lo / hi);
}

float Utils::GetClipLength(const engine::Animator& animator, std::string_view clipName) {
    const auto& controller = animator.controller();
    // An animator without a controller takes the same error path as a missing clip.
    if (const engine::AnimationClip* clip = controller ? controller->FindClip(clipName) : nullptr) return clip->length;
    engine::Log::Error("Animator [" + animator.gameObject().name() + "] have no clip with name: " + std::string(clipName));
    return 0;
}

float Utils::CalcMultiplier(float current, float target, float duration) {
    return duration == 0 ? 0 : std::fabs(target - current) / duration;
}

// Straight-line distance: (0,0,0) to (3,4,0) over 2 gives 2.5.
float Utils::CalcMultiplier(math::Vec3 current, math::Vec3 target, float duration) {
    return duration == 0 ? 0 : math::Vec3::Distance(current, target) / duration;
}

std::string Utils::UnencodeHtml(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    std::size_t i = 0;
    while (i < str.size()) {
        const std::size_t at = str.find("&#", i);
        if (at == std::string_view::npos) break;
        const std::size_t end = str.find(';', at + 2);
        if (end == std::string_view::npos) break;
        out.append(str.substr(i, at - i));
        i = end + 1;
    }
    // Adds whatever follows the last removed reference, or the whole text if there was none:
    // "a&#39;b" becomes "ab".
    out.append(str.substr(i));
    return out;
}

engine::Routine Utils::FadeAction(OpacityTarget group, float target, float duration, std::function<void()> callback,
                                  bool toggle_object) {
    target = math::Clamp01(target);
    // Switched on before the first opacity change, so the object is active during the fade.
    if (toggle_object && target > 0.99f)
        if (engine::GameObject* go = group.object.Get()) go->SetActive(true);
    // Without both accessors the fade is skipped, but the switching and the callback still happen.
    if (group.get && group.set) {
        if (duration <= 0) {
            group.set(target);
        } else {
            // Fixed from the starting opacity: 1 to 0.25 over 3 seconds moves 0.25 per second. The
            // loop ends on exact equality, which MoveTowards reaches by stopping at the target, so
            // the getter must return what the setter stored.
            const float rate = std::fabs(target - group.get()) / duration;
            while (group.get() != target) {
                co_await engine::NextFrame{};
                engine::Engine* e = engine::Engine::Current();
                // With no current engine the routine ends here, without switching the object off
                // or calling back.
                if (!e) co_return;
                group.set(math::MoveTowards(group.get(), target, rate * e->time().UnscaledDelta()));
            }
        }
    }
    if (toggle_object && target < 0.01f)
        if (engine::GameObject* go = group.object.Get()) go->SetActive(false);
    if (callback) callback();
}

void Utils::LogException(const std::exception& e, std::string_view prefix) {
    CatchedException::Log(std::string(prefix), e);
}

bool Utils::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads b for the full length of a. The casts keep
    // bytes above 127 from reaching tolower as negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool Utils::ParseInteger(std::string_view text, long long& out) {
    // from_chars accepts a leading minus but not a plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed: "12x" returns false although out already holds 12, so
    // callers must check the result first.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// ChildCount and Child let the header's templates walk children with Transform only
// forward-declared there.
int Utils::ChildCount(const engine::Transform& t) { return t.childCount(); }

engine::Transform* Utils::Child(const engine::Transform& t, int index) { return t.GetChild(index); }

}  // namespace Kelmo::Utility
