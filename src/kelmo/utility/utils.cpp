#include "kelmo/utility/utils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

#include <openssl/evp.h>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "kelmo/debug/catched_exception.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "math/mathf.h"

namespace Kelmo::Utility {
namespace {

std::string NewGuid() {
    std::random_device device;
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(byte(device));
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // variant 1
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

using Micros = std::chrono::microseconds;

}  // namespace

std::string Utils::GetUID() {
    engine::Prefs& prefs = engine::Prefs::Default();
    std::string uid = prefs.GetString(kUidPref);
    if (!uid.empty()) return uid;
    uid = NewGuid();
    prefs.SetString(kUidPref, uid);
    NextFrameCall::SavePrefs();
    return uid;
}

std::string Utils::Md5Sum(std::string_view strToEncrypt) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, strToEncrypt.data(), strToEncrypt.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, digest, &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        CatchedException("Md5Sum", "CryptographicException", "the MD5 digest is unavailable").Write();
        return {};
    }
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

void Utils::SetCurrentTimeToPref(std::string_view prefKey) {
    const auto now = std::chrono::duration_cast<Micros>(std::chrono::system_clock::now().time_since_epoch()).count();
    engine::Prefs::Default().SetString(prefKey, std::to_string(now));
    NextFrameCall::SavePrefs();
}

bool Utils::HasTimePassed(std::string_view prefKey, std::chrono::system_clock::duration delay, bool defVal) {
    const std::string stored = engine::Prefs::Default().GetString(prefKey);
    long long micros = 0;
    if (stored.empty() || !ParseInteger(stored, micros)) return defVal;
    const auto moment = std::chrono::system_clock::time_point(Micros(micros));
    return std::chrono::system_clock::now() > moment + delay;
}

bool Utils::HasTimePassed(std::string_view prefKey, double days, bool defVal) {
    const auto delay = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<86400>>(days));
    return HasTimePassed(prefKey, delay, defVal);
}

bool Utils::RandomBool() { return math::DefaultRandom().Value() > 0.5f; }

float Utils::GetAspectDelta(float min_aspect, float max_aspect, std::optional<float> camera_aspect) {
    if (!camera_aspect) return 0;
    const float lo = std::min(min_aspect, max_aspect);
    const float hi = std::max(min_aspect, max_aspect);
    if (hi == lo) return 0;
    const float a = math::Clamp(*camera_aspect, lo, hi);
    return (a / hi - lo / hi) / (1 - lo / hi);
}

float Utils::GetClipLength(const engine::Animator& animator, std::string_view clipName) {
    const auto& controller = animator.controller();
    if (const engine::AnimationClip* clip = controller ? controller->FindClip(clipName) : nullptr) return clip->length;
    engine::Log::Error("Animator [" + animator.gameObject().name() + "] have no clip with name: " + std::string(clipName));
    return 0;
}

float Utils::CalcMultiplier(float current, float target, float duration) {
    return duration == 0 ? 0 : std::fabs(target - current) / duration;
}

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
    out.append(str.substr(i));
    return out;
}

engine::Routine Utils::FadeAction(OpacityTarget group, float target, float duration, std::function<void()> callback,
                                  bool toggle_object) {
    target = math::Clamp01(target);
    if (toggle_object && target > 0.99f)
        if (engine::GameObject* go = group.object.Get()) go->SetActive(true);
    if (group.get && group.set) {
        if (duration <= 0) {
            group.set(target);
        } else {
            const float rate = std::fabs(target - group.get()) / duration;
            while (group.get() != target) {
                co_await engine::NextFrame{};
                engine::Engine* e = KelmoRuntime::CurrentEngine();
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
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool Utils::ParseInteger(std::string_view text, long long& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

int Utils::ChildCount(const engine::Transform& t) { return t.childCount(); }

engine::Transform* Utils::Child(const engine::Transform& t, int index) { return t.GetChild(index); }

}  // namespace Kelmo::Utility
