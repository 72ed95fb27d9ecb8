/*
 * Turns the JSON sound table into checked recipes. ParseSoundTable validates the root, then hands
 * each entry to ReadRecipe, which reads its layers through ReadLayer; both readers go through
 * Fields, which notes the first problem and lets reading carry on. Errors climb from nested group
 * to layer to recipe, and a recipe with an error is dropped whole while its neighbours stay. A
 * fault in the root or the sample rate, by contrast, leaves the table without recipes.
 */
#include "game/sounds/sound_recipe.h"
#include "math/fnv_hash.h"

#include <cmath>
#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

namespace game {
namespace {

using nlohmann::json;

// 'key', built by appending (g++ 12 warns falsely about "'" + std::string(...)).
std::string Quoted(const char* key) {
    std::string out(1, '\'');
    out.append(key);
    out.push_back('\'');
    return out;
}

// Reads the fields of one JSON object, remembering the first problem.
class Fields {
public:
    // `where` opens the error messages. Unknown fields are refused so that a misspelt optional one
    // is reported and does not silently leave its default in place.
    Fields(const json& object, std::string where, std::initializer_list<const char*> allowed)
        : object_(object), where_(std::move(where)) {
        if (!object_.is_object()) {
            Fail("must be an object");
            return;
        }
        std::set<std::string> known(allowed.begin(), allowed.end());
        for (const auto& item : object_.items())
            if (!known.count(item.key())) Fail("has an unknown field '" + item.key() + "'");
    }

    // False for anything but an object, so after the constructor has refused a non-object the
    // readers below find nothing and never index into it.
    bool Has(const char* key) const { return object_.is_object() && object_.contains(key); }

    // An optional number in [lo, hi]; `out` keeps its value when absent.
    void Number(const char* key, float& out, float lo, float hi) {
        if (!Has(key)) return;
        const json& v = object_.at(key);
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
            Fail(Quoted(key) + " must be a number from " + Text(lo) + " to " + Text(hi));
            return;
        }
        out = v.get<float>();
    }
    void Number(const char* key, std::optional<float>& out, float lo, float hi) {
        if (!Has(key)) return;
        float v = 0;
        // A refused value stores 0 here, which does no harm: the recorded error keeps the recipe
        // from being returned.
        Number(key, v, lo, hi);
        out = v;
    }
    void Required(const char* key, float& out, float lo, float hi) {
        if (!Has(key)) {
            Fail("needs " + Quoted(key));
            return;
        }
        Number(key, out, lo, hi);
    }
    void Bool(const char* key, bool& out) {
        if (!Has(key)) return;
        if (!object_.at(key).is_boolean()) {
            Fail(Quoted(key) + " must be true or false");
            return;
        }
        out = object_.at(key).get<bool>();
    }
    const json* Object(const char* key) {
        if (!Has(key)) return nullptr;
        if (!object_.at(key).is_object()) {
            Fail(Quoted(key) + " must be an object");
            return nullptr;
        }
        return &object_.at(key);
    }
    void Fail(const std::string& what) {
        // Reading goes on after a problem, so a later message must not replace the first one.
        if (error_.empty()) error_ = where_ + " " + what;
    }
    // Passes on a nested reader's problem. Its `where` must be this one's plus a space and more,
    // because that prefix is cut off here and Fail puts it back: for "sound 'Eat' layer 2" the
    // inner "sound 'Eat' layer 2 filter needs 'cutoff'" shrinks to "filter needs 'cutoff'" and
    // comes out whole again.
    void Take(Fields& inner) {
        if (!inner.error_.empty()) Fail(inner.error_.substr(where_.size() + 1));
    }

    const json& object() const { return object_; }
    const std::string& where() const { return where_; }
    const std::string& error() const { return error_; }

private:
    // to_string prints six decimals. The dot stops the stripping of zeros, so 20000.000000 ends as
    // 20000 and not 2, while 0.001000 becomes 0.001.
    static std::string Text(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    // Held by reference: the JSON value has to outlive this reader.
    const json& object_;
    std::string where_;
    std::string error_;
};

std::optional<Wave> WaveNamed(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    return std::nullopt;
}

std::optional<FilterType> FilterNamed(const std::string& name) {
    if (name == "lowpass") return FilterType::LowPass;
    if (name == "highpass") return FilterType::HighPass;
    if (name == "bandpass") return FilterType::BandPass;
    return std::nullopt;
}

// Caps a sound's length and a layer's start, length, glide and envelope times. At the highest
// accepted sample rate, 96000, a clip's length stays within 768000 frames.
constexpr float kMaxSeconds = 8;

// Fields absent from the JSON keep SoundLayer's defaults. After a problem the returned layer is
// incomplete, so the caller must look at f's error before using it.
SoundLayer ReadLayer(Fields& f) {
    SoundLayer layer;
    if (!f.Has("wave") || !f.object().at("wave").is_string()) {
        f.Fail("needs 'wave' (sine, triangle, square, saw or noise)");
    } else if (auto w = WaveNamed(f.object().at("wave").get<std::string>())) {
        layer.wave = *w;
    } else {
        f.Fail("has an unknown wave '" + f.object().at("wave").get<std::string>() + "'");
    }
    f.Number("freq", layer.freq, 1, 20000);
    f.Number("freq_end", layer.freq_end, 1, 20000);
    f.Number("glide", layer.glide, 0.001f, kMaxSeconds);
    if (f.Has("harmonics")) {
        const json& h = f.object().at("harmonics");
        if (!h.is_array() || h.empty() || h.size() > 16) {
            f.Fail("'harmonics' must be a list of 1 to 16 numbers");
        } else {
            // A given list replaces whatever SoundLayer starts with.
            layer.harmonics.clear();
            for (const json& a : h) {
                if (!a.is_number() || std::fabs(a.get<double>()) > 4) {
                    f.Fail("'harmonics' must hold numbers from -4 to 4");
                    break;
                }
                layer.harmonics.push_back(a.get<float>());
            }
        }
    }
    // A nested group gets its own reader, whose `where` must begin with the outer one for Take to
    // work. Leaving the group out is fine, but a vibrato with a rate needs a depth too.
    if (const json* v = f.Object("vibrato")) {
        Fields g(*v, f.where() + " vibrato", {"rate", "depth"});
        g.Required("rate", layer.vibrato_rate, 0, 200);
        g.Required("depth", layer.vibrato_depth, 0, 24);
        f.Take(g);
    }
    f.Number("at", layer.at, 0, kMaxSeconds);
    f.Number("length", layer.length, 0.001f, kMaxSeconds);
    f.Number("attack", layer.attack, 0, kMaxSeconds);
    f.Number("hold", layer.hold, 0, kMaxSeconds);
    f.Number("decay", layer.decay, 0, kMaxSeconds);
    f.Number("release", layer.release, 0, kMaxSeconds);
    f.Number("gain", layer.gain, 0, 4);
    f.Number("drive", layer.drive, 1, 20);
    if (const json* v = f.Object("filter")) {
        Fields g(*v, f.where() + " filter", {"type", "cutoff", "cutoff_end", "q", "lfo_rate", "lfo_depth"});
        if (!g.Has("type") || !v->at("type").is_string()) {
            g.Fail("needs 'type' (lowpass, highpass or bandpass)");
        } else if (auto t = FilterNamed(v->at("type").get<std::string>())) {
            layer.filter = *t;
        } else {
            g.Fail("has an unknown type '" + v->at("type").get<std::string>() + "'");
        }
        g.Required("cutoff", layer.cutoff, 10, 20000);
        g.Number("cutoff_end", layer.cutoff_end, 10, 20000);
        g.Number("q", layer.q, 0.1f, 30);
        g.Number("lfo_rate", layer.lfo_rate, 0, 50);
        g.Number("lfo_depth", layer.lfo_depth, 0, 6);
        f.Take(g);
    }
    if (const json* v = f.Object("am")) {
        Fields g(*v, f.where() + " am", {"rate", "depth"});
        g.Required("rate", layer.am_rate, 0, 1000);
        g.Required("depth", layer.am_depth, 0, 1);
        f.Take(g);
    }
    if (const json* v = f.Object("bursts")) {
        Fields g(*v, f.where() + " bursts", {"rate", "length"});
        g.Required("rate", layer.burst_rate, 0.1f, 2000);
        g.Required("length", layer.burst_length, 0.0005f, 1);
        f.Take(g);
    }
    return layer;
}

// `index` counts from 0 and stands in for the name in messages until a real one is found: a
// nameless third entry is "sound 2". Layers are counted from 1.
std::optional<SoundRecipe> ReadRecipe(const json& object, std::size_t index, std::string& error) {
    std::string where = "sound " + std::to_string(index);
    if (object.is_object() && object.contains("name") && object.at("name").is_string())
        where = "sound '" + object.at("name").get<std::string>() + "'";
    Fields f(object, where, {"name", "length", "peak", "loop", "crossfade", "seed", "layers"});
    SoundRecipe recipe;
    if (!f.Has("name") || !object.at("name").is_string() || object.at("name").get<std::string>().empty()) {
        f.Fail("needs a 'name'");
    } else {
        recipe.name = object.at("name").get<std::string>();
    }
    f.Required("length", recipe.length, 0.01f, kMaxSeconds);
    f.Number("peak", recipe.peak, 0.05f, 0.95f);
    f.Bool("loop", recipe.loop);
    f.Number("crossfade", recipe.crossfade, 0.001f, 2);
    // The default seed comes from the name, so it is the same at every start, and renaming a sound
    // that has no 'seed' changes it.
    recipe.seed = math::Fnv1a32(recipe.name);
    if (f.Has("seed")) {
        const json& s = object.at("seed");
        // A whole number written as 1.0 is refused, since the JSON library holds it as a float. An
        // unsigned value too big for long long turns negative in the conversion and fails the
        // lower bound.
        if (!s.is_number_integer() || s.get<long long>() < 0 || s.get<long long>() > 0xFFFFFFFFll) {
            f.Fail("'seed' must be a whole number from 0 to 4294967295");
        } else {
            recipe.seed = static_cast<std::uint32_t>(s.get<long long>());
        }
    }
    // Checked after both values are read, and also when the crossfade is the default: a loop of
    // 0.5 seconds with a crossfade of 0.5 is refused. Sounds that do not loop are exempt.
    if (recipe.loop && recipe.crossfade >= recipe.length) f.Fail("'crossfade' must be shorter than 'length'");
    if (!f.Has("layers") || !object.at("layers").is_array() || object.at("layers").empty() ||
        object.at("layers").size() > 16) {
        f.Fail("needs 'layers': a list of 1 to 16 layers");
    } else {
        std::size_t i = 0;
        for (const json& l : object.at("layers")) {
            Fields g(l, where + " layer " + std::to_string(++i),
                     {"wave", "freq", "freq_end", "glide", "harmonics", "vibrato", "at", "length", "attack", "hold",
                      "decay", "release", "gain", "filter", "am", "bursts", "drive"});
            SoundLayer layer = ReadLayer(g);
            // Judged once the layer is read, as `at` may be its default. Only the start counts
            // here; a layer running on past the end is accepted.
            if (layer.at >= recipe.length) g.Fail("starts after the sound's end");
            f.Take(g);
            recipe.layers.push_back(std::move(layer));
        }
    }
    // Everything above only records problems, so this test is what keeps a half-read recipe from
    // leaving the function.
    if (!f.error().empty()) {
        error = f.error();
        return std::nullopt;
    }
    // dump() writes keys in sorted order without the file's spacing, so reordering fields or
    // reindenting a recipe leaves this text, and the cache name built from it, unchanged.
    recipe.source = object.dump();
    return recipe;
}

}  // namespace

SoundTable ParseSoundTable(std::string_view text) {
    SoundTable table;
    // With exceptions turned off, malformed text comes back as a discarded value.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        table.errors.push_back("sound table: not a JSON object");
        return table;
    }
    if (root.contains("sample_rate")) {
        const json& r = root.at("sample_rate");
        if (!r.is_number_integer() || r.get<long long>() < 8000 || r.get<long long>() > 96000) {
            table.errors.push_back("sound table: 'sample_rate' must be a whole number from 8000 to 96000");
            return table;
        }
        table.sample_rate = r.get<int>();
    }
    if (!root.contains("sounds") || !root.at("sounds").is_array()) {
        table.errors.push_back("sound table: needs 'sounds', a list of recipes");
        return table;
    }
    std::set<std::string> names;
    std::size_t index = 0;
    for (const json& entry : root.at("sounds")) {
        std::string error;
        auto recipe = ReadRecipe(entry, index++, error);
        if (!recipe) {
            table.errors.push_back(error);
            continue;
        }
        // Names are claimed only by recipes that passed, so a valid entry still gets in after a
        // broken one of the same name.
        if (!names.insert(recipe->name).second) {
            table.errors.push_back("sound '" + recipe->name + "' is listed twice; the first one is kept");
            continue;
        }
        table.recipes.push_back(std::move(*recipe));
    }
    return table;
}

}  // namespace game
