/*
 * Draws icon jobs into PNG files and skips those whose result would not change. Run builds a job's
 * model, copies its visible meshes in world space, destroys the model and fingerprints the copies.
 * If the manifest holds that fingerprint and the file exists with the right label, the job ends
 * there. Otherwise the copies are staged before a camera and light shared by the whole run,
 * captured over black and over white, turned into colour and coverage, labelled and saved. The
 * order of jobs matters, because the first name with a given picture decides whether a later one
 * needs initials.
 */
#include "tools/icons/icon_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "game/content/image_painter.h"
#include "game/content/register_content.h"
#include "math/quat.h"

namespace icons {
namespace {

namespace fs = std::filesystem;
using math::Vec3;

// Change this when the view, the light or the output changes, so that every icon is drawn anew.
constexpr std::uint64_t kGeneratorVersion = 1;
const math::Quat kViewRotation = math::Quat::Euler(28, 215, 0);  // from the front right (models face +z), looking down
const math::Quat kLightRotation = math::Quat::Euler(50, 160, 0);
// An extent of 2 units gives an orthographicSize of 2 / 2 * 1.08 = 1.08, which leaves a thin empty
// border around the model.
constexpr float kMargin = 1.08f;                                 // of the model's extent

// A copy of one visible renderer. It shares ownership of its mesh and material, so it outlives the
// model it was taken from.
struct Part {
    engine::MeshPtr mesh;  // in world space
    engine::MaterialPtr material;
};

// A 64-bit FNV-1a hash: each byte is xored in, then the sum is multiplied, so the order of the
// calls matters as much as their data.
class Fingerprint {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so T must be plain data: a pointer or padding inside it
    // would make the result differ between runs.
    template <class T>
    void Value(const T& v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) {
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// Vertices go in field by field, so padding in the vertex type cannot enter. Names are left out,
// so renaming a mesh or material does not cause a redraw.
void Hash(Fingerprint& f, const Part& part) {
    for (const engine::MeshVertex& v : part.mesh->vertices) {
        f.Value(v.position);
        f.Value(v.normal);
        f.Value(v.uv);
        f.Value(v.color);
    }
    f.Bytes(part.mesh->indices.data(), part.mesh->indices.size() * sizeof(std::uint32_t));
    // A part without a material adds nothing here and is still drawn.
    if (const engine::Material* m = part.material.get()) {
        f.Value(m->shader());
        f.Value(m->color());
        f.Value(m->mainTextureScale());
        f.Value(m->mainTextureOffset());
        // The pixels themselves are hashed, so a repainted texture of the same size still counts
        // as a change.
        if (engine::TexturePtr t = m->mainTexture()) {
            f.Value(t->width);
            f.Value(t->height);
            f.Value(t->filter);
            f.Bytes(t->rgba.data(), t->rgba.size());
        }
    }
}

// What the model shows: every enabled renderer's mesh, moved to where it stands.
std::vector<Part> VisibleParts(engine::GameObject& model) {
    std::vector<Part> parts;
    for (engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->enabled()) continue;
        auto* filter = r->GetComponent<engine::MeshFilter>();
        // The conditional makes a temporary MeshPtr, which the reference keeps alive until the end
        // of this pass.
        const engine::MeshPtr& mesh = filter ? filter->sharedMesh() : nullptr;
        if (!mesh || mesh->vertices.empty()) continue;
        // A new mesh receives the transformed vertices, because the shared one may belong to other
        // objects and must stay as it is.
        auto placed = std::make_shared<engine::Mesh>(mesh->name);
        placed->Append(*mesh, r->transform().localToWorldMatrix());
        placed->Changed();
        parts.push_back({placed, r->sharedMaterial()});
    }
    return parts;
}

// One line per icon file: the model's fingerprint, the fingerprint of its unlabelled picture,
// the label stamped on it, and the file, separated by tabs.
struct ManifestEntry {
    std::string model, look, label;
};

// A manifest that is missing or cannot be opened gives an empty map, so the jobs are simply drawn.
// If a file is listed twice, the later line wins.
std::map<std::string, ManifestEntry> ReadManifest(const fs::path& file) {
    std::map<std::string, ManifestEntry> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        // Empty fields are kept: an entry without a label has two tabs in a row and still splits
        // into four fields.
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        // A line of another shape is dropped, which costs no more than drawing that icon again.
        if (fields.size() == 4 && !fields[3].empty()) out[fields[3]] = {fields[0], fields[1], fields[2]};
    }
    return out;
}

// Returns an empty string on success, else the error. The map is sorted by file name, so equal
// entries give an equal file.
std::string WriteManifest(const fs::path& file, const std::map<std::string, ManifestEntry>& entries) {
    // Written beside the target and then renamed over it, so a run that breaks off while writing
    // leaves the old manifest whole.
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [name, e] : entries) out << e.model << '\t' << e.look << '\t' << e.label << '\t' << name << '\n';
        // The flush brings out write errors such as a full disk before the old manifest is
        // replaced; the end of the block then closes the stream ahead of the rename.
        if (!out.flush()) return "cannot write " + tmp.string();
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return ec ? "cannot replace " + file.string() + ": " + ec.message() : std::string();
}

std::string Hex(std::uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

// Coverage from the two backgrounds (a = 1 - (white - black)), colour un-premultiplied, then
// each 2 x 2 block averaged by coverage.
engine::Image Matte(const engine::Image& black, const engine::Image& white, const std::string& name) {
    engine::Image out(name, kIconSize, kIconSize);
    out.wrap = engine::TextureWrap::Clamp;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            float sum[3] = {0, 0, 0}, alpha = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const math::Color32 b = black.GetPixel(x * kSupersample + sx, y * kSupersample + sy);
                    const math::Color32 w = white.GetPixel(x * kSupersample + sx, y * kSupersample + sy);
                    // A pixel of grey 200 at half coverage is 100 over black and about 227 over
                    // white: diff is 127 / 255 = 0.498, so a is 0.502.
                    const float diff = ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / (3 * 255.0f);
                    // Rounding in the two captures can push the value slightly outside 0 to 1.
                    const float a = std::clamp(1 - diff, 0.0f, 1.0f);
                    // Over black the pixel is colour * a: the sum of those is the weighted colour.
                    sum[0] += b.r, sum[1] += b.g, sum[2] += b.b;
                    alpha += a;
                }
            const float n = kSupersample * kSupersample;
            // Dividing by the summed coverage keeps edges from darkening. With one of four samples
            // solid at 200 and three empty, the sum is 200 and alpha is 1, so the channel stays
            // 200 while the icon's alpha becomes 64. A block with no coverage gives 0 instead of a
            // division by zero.
            auto channel = [&](float s) {
                return static_cast<std::uint8_t>(alpha > 0 ? std::clamp(std::lround(s / alpha), 0l, 255l) : 0);
            };
            out.SetPixel(x, y, {channel(sum[0]), channel(sum[1]), channel(sum[2]),
                                static_cast<std::uint8_t>(std::lround(alpha / n * 255))});
        }
    return out;
}

// The first letters of the name's words ("TirePile2" gives "TP2").
std::string Initials(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && out.size() < 4; ++i) {
        // The character functions need a non-negative value, which a plain char may not hold.
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        // The first character counts even in lower case, and digits count singly: "x4x2x" gives
        // "X42". The loop stops at four characters.
        if (i == 0 || std::isupper(ch) || std::isdigit(ch)) out += static_cast<char>(std::toupper(ch));
    }
    return out;
}

// The variant label in the lower right, white on a dark plate, as the drawn icons have it.
void StampLabel(engine::Image& icon, const std::string& label) {
    if (label.empty()) return;
    game::ImagePainter p(icon);
    // A label wider than 90 pixels at scale 3 drops to scale 2.
    const float scale = game::ImagePainter::TextWidth(label, 3) <= 90 ? 3.0f : 2.0f;
    const float w = game::ImagePainter::TextWidth(label, scale), h = 7 * scale;
    const float x = kIconSize - 4 - w, y = kIconSize - 4 - h;
    // Later calls paint over earlier ones, so the order is plate, then shadow one pixel off, then
    // text.
    p.Rect(x - 3, y - 3, w + 5, h + 5, {0, 0, 0, 0.62f});
    p.Text(x + 1, y + 1, scale, label, {0, 0, 0, 1});
    p.Text(x, y, scale, label, math::Color::White());
}

}  // namespace

// Keeps references only, so the engine, the renderer and the clock must outlive the generator.
IconGenerator::IconGenerator(engine::Engine& engine, engine::RenderSystem& render, engine::ManualClock& clock)
    : engine_(engine), render_(render), clock_(clock) {}

// Job errors are collected and the run goes on with the next job. The render settings changed here
// are not put back.
GeneratorReport IconGenerator::Run(const std::vector<IconJob>& jobs, const std::string& folder) {
    GeneratorReport report;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        // Without a folder no job can succeed, so all of them count as failed under a single
        // error.
        report.failed = static_cast<int>(jobs.size());
        report.errors.push_back("cannot make " + folder + ": " + ec.message());
        return report;
    }
    const fs::path manifest_file = fs::path(folder) / kManifestName;
    // Entries for icons outside this run stay in the map and are written back, so a narrowed run
    // does not forget the others.
    std::map<std::string, ManifestEntry> manifest = ReadManifest(manifest_file);

    // Matte needs frames that differ in nothing but a flat background, so neither sky nor fog may
    // mix into them.
    render_.settings().skybox = nullptr;
    render_.settings().fog = false;
    render_.settings().ambientLight = {0.45f, 0.46f, 0.5f, 1};
    engine::GameObject* sun = engine_.CreateGameObject("IconLight");
    sun->transform().SetRotation(kLightRotation);
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.0f;
    light->color = {1, 0.98f, 0.94f, 1};
    engine::GameObject* eye = engine_.CreateGameObject("IconCamera");
    eye->SetTag(engine::Camera::kMainCameraTag);
    eye->transform().SetRotation(kViewRotation);
    auto* camera = eye->AddComponent<engine::Camera>();
    // Without perspective the size in the picture does not depend on distance, so the projected
    // corners below give the exact frame.
    camera->orthographic = true;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;

    // Captures one engine frame over the given background. The callback writes to a local by
    // reference, so it has to run inside Frame, before this returns.
    auto frame = [&](math::Color background) {
        camera->backgroundColor = background;
        engine::Image out;
        render_.CaptureNextFrame([&out](const engine::Image& img) { out = img; });
        clock_.Advance(1.0 / 60);
        engine_.Frame();
        return out;
    };

    std::map<std::string, std::string> looks;  // picture fingerprint -> the first name showing it
    for (const IconJob& job : jobs) {
        const std::string file = game::RenderedIconFile(job.path);
        engine::GameObject* model = file.empty() ? nullptr : job.build(engine_);
        if (!model) {
            ++report.failed;
            report.errors.push_back(job.path + ": no model");
            continue;
        }
        std::vector<Part> parts = VisibleParts(*model);
        // The parts no longer need the model, and if it stayed it would stand in the picture
        // beside them.
        engine_.DestroyImmediate(model);
        engine::Bounds bounds;
        bool any = false;
        Fingerprint print;
        // Version and size go into the hash, so changing either makes the stored fingerprints
        // miss.
        print.Value(kGeneratorVersion);
        print.Value(kIconSize);
        for (const Part& p : parts) {
            Hash(print, p);
            // The box starts from the first mesh, so that a default box cannot widen it.
            if (!any) bounds = p.mesh->bounds();
            bounds.Encapsulate(p.mesh->bounds());
            any = true;
        }
        if (!any) {
            ++report.failed;
            report.errors.push_back(job.path + ": the model shows nothing");
            continue;
        }
        const std::string model_hash = Hex(print.value());
        // Two names whose pictures come out alike (the same model, or one scaled) and have no
        // label between them get their initials.
        auto label_for = [&](const std::string& look) {
            // A name is not its own twin. If "Barrel" was first with a picture and "BarrelBig" has
            // the same one and no label, the latter gets "BB"; a label from the job always wins.
            const auto twin = looks.find(look);
            return job.label.empty() && twin != looks.end() && twin->second != job.name ? Initials(job.name) : job.label;
        };
        const fs::path out_path = fs::path(folder) / file;
        if (auto it = manifest.find(file); it != manifest.end() && it->second.model == model_hash &&
                                           fs::is_regular_file(out_path, ec)) {
            // The label depends on the jobs before this one, so an unchanged model is still
            // redrawn when its twin has appeared or gone since.
            if (label_for(it->second.look) == it->second.label) {
                // A cached picture is registered too, or a later twin would not find it.
                looks.emplace(it->second.look, job.name);
                ++report.cached;
                continue;
            }
        }

        // Frame the box's corners as the camera sees them.
        const Vec3 right = kViewRotation * Vec3{1, 0, 0}, up = kViewRotation * Vec3{0, 1, 0},
                   forward = kViewRotation * Vec3{0, 0, 1};
        float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
        // The three bits of i choose min or max per axis: i = 5 takes max x, min y and max z.
        for (int i = 0; i < 8; ++i) {
            const Vec3 c{(i & 1) ? bounds.max.x : bounds.min.x, (i & 2) ? bounds.max.y : bounds.min.y,
                         (i & 4) ? bounds.max.z : bounds.min.z};
            const float x = Vec3::Dot(c, right), y = Vec3::Dot(c, up);
            lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x), lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
        }
        const float radius = bounds.extents().Length() + 1;
        const Vec3 centre = bounds.center();
        const float along = Vec3::Dot(centre, forward);
        // The three axes are perpendicular unit vectors, so a coordinate along each fixes the
        // position: centred on the projected box and radius + 1 before its middle. For a unit cube
        // the half diagonal is 0.87 and radius 1.87, so the model lies between 2 and 3.73 from the
        // camera, inside the far plane at 5.73.
        eye->transform().SetPosition(right * ((lo_x + hi_x) / 2) + up * ((lo_y + hi_y) / 2) + forward * (along - radius - 1));
        // The picture is square, so the larger of the two extents decides.
        camera->orthographicSize = std::max(hi_x - lo_x, hi_y - lo_y) / 2 * kMargin;
        camera->nearClipPlane = 0.05f;
        camera->farClipPlane = 2 * radius + 2;

        std::vector<engine::GameObject*> stage;
        for (const Part& p : parts) {
            engine::GameObject* go = engine_.CreateGameObject("IconPart");
            // No transform is set, because the vertices are already in world space.
            go->AddComponent<engine::MeshFilter>()->SetSharedMesh(p.mesh);
            auto* r = go->AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterial(p.material);
            r->shadowCastingMode = engine::ShadowCastingMode::Off;
            stage.push_back(go);
        }
        const engine::Image black = frame({0, 0, 0, 1});
        const engine::Image white = frame({1, 1, 1, 1});
        // The stage stays for both captures and goes before any early exit, or these parts would
        // show in the next job's picture.
        for (engine::GameObject* go : stage) engine_.DestroyImmediate(go);
        // Matte reads a fixed grid of kIconSize * kSupersample pixels, so a frame of another width
        // is refused here.
        if (black.width != kIconSize * kSupersample || white.width != black.width || black.height != white.height) {
            ++report.failed;
            report.errors.push_back(job.path + ": the frame came back " + std::to_string(black.width) + " wide");
            continue;
        }
        fs::create_directories(out_path.parent_path(), ec);
        engine::Image icon = Matte(black, white, job.path);
        Fingerprint look_print;
        // Hashed before the label is stamped, so that twins are matched by the bare picture.
        look_print.Bytes(icon.rgba.data(), icon.rgba.size());
        const std::string look = Hex(look_print.value());
        const std::string label = label_for(look);
        looks.emplace(look, job.name);
        StampLabel(icon, label);
        const std::string error = engine::SavePng(icon, out_path.string());
        if (!error.empty()) {
            ++report.failed;
            report.errors.push_back(job.path + ": " + error);
            // The file may be damaged now, so its old entry must not let the next run take it as
            // current.
            manifest.erase(file);
            continue;
        }
        manifest[file] = {model_hash, look, label};
        ++report.rendered;
    }
    engine_.DestroyImmediate(eye);
    engine_.DestroyImmediate(sun);
    // A manifest that cannot be written is reported but does not add to the failed count, since
    // the icons themselves are there.
    if (std::string error = WriteManifest(manifest_file, manifest); !error.empty()) report.errors.push_back(error);
    return report;
}

}  // namespace icons
