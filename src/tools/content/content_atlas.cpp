// orvik-content-atlas: writes generated content into one PNG sheet for looking at it.
//
//   orvik-content-atlas materials OUT.png [SCALE [FIRST [COUNT]]]   block materials, numbered
//   orvik-content-atlas icons OUT.png [FIRST [COUNT]]    item icons in catalogue order
//   orvik-content-atlas tiled OUT.png NUMBER             one material repeated 3x3 (seams)
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/content/image_painter.h"
#include "game/content/item_icons.h"
#include "game/content/material_textures.h"
#include "game/items/item_catalogue.h"
#include "engine/render/png.h"

namespace {

// A canvas and the painter that draws on it. image must stay declared before paint, because
// members are initialised in declaration order and the painter is built from the image.
struct Sheet {
    engine::Image image;
    game::ImagePainter paint;
    Sheet(int w, int h) : image("sheet", w, h), paint(image) { paint.Fill({0.16f, 0.17f, 0.19f, 1}); }

    // Copies `tile` at (x, y), `scale` times larger, over a checker that shows transparency.
    void Put(const engine::Image& tile, int x, int y, int scale = 1) {
        // Walks the enlarged pixels and divides back to find the source texel: at scale 2, output
        // columns 0 and 1 both read texel 0. The checker squares are 8 output pixels wide at any
        // scale.
        for (int ty = 0; ty < tile.height * scale; ++ty)
            for (int tx = 0; tx < tile.width * scale; ++tx) {
                const bool light = ((tx / 8) + (ty / 8)) % 2 == 0;
                // Set replaces the background with the checker colour first, so that Blend has
                // something to show through the tile's transparent parts.
                paint.Set(x + tx, y + ty, light ? math::Color{0.42f, 0.42f, 0.45f, 1} : math::Color{0.3f, 0.3f, 0.33f, 1});
                paint.Blend(x + tx, y + ty, tile.GetPixel(tx / scale, ty / scale).ToColor());
            }
    }
    // An empty string from SavePng means success. Any other is printed, and the false result
    // becomes exit code 1 in the callers.
    bool Write(const std::string& path) const {
        const std::string error = engine::SavePng(image, path);
        if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
        return error.empty();
    }
};

int Materials(const std::string& out, int scale, int first, int count) {
    // Clamping first and then count keeps the range inside the table, so the large default count
    // means "to the end". With 40 materials, first 30 and count 20 leave 10; a first past the end
    // leaves none.
    first = std::max(0, std::min(first, game::kBlockMaterialCount));
    count = std::max(0, std::min(count, game::kBlockMaterialCount - first));
    // As many columns as fit in 768 pixels, between 1 and 11: scale 1 gives 12 and is cut to 11,
    // scale 2 gives 6, and scale 13 gives 0 and is raised to 1.
    const int cols = std::max(1, std::min(11, 768 / (64 * scale))), cell = 64 * scale, pad = 4, label = 12;
    // Rounds up, so 23 materials in 11 columns take 3 rows. An empty selection still gets one row,
    // so the sheet has a size.
    const int rows = std::max(1, (count + cols - 1) / cols);
    Sheet sheet(cols * (cell + pad) + pad, rows * (cell + pad + label) + pad);
    const auto& table = game::BuiltInMaterials();
    // A faulty table is reported but does not stop the sheet: textures are generated by number,
    // and a material that Find does not know is labelled "?".
    if (!table.ok()) std::fprintf(stderr, "%s\n", table.error.c_str());
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        // Index 12 with 11 columns at scale 1 is column 1, row 1: x = 4 + 68 = 72 and y = 4 + 80 =
        // 84. The row step includes the label strip under the cell.
        const int x = pad + (i % cols) * (cell + pad), y = pad + (i / cols) * (cell + pad + label);
        sheet.Put(game::GenerateMaterialTexture(n), x, y, scale);
        const auto* r = table.Find(n);
        const std::string text = std::to_string(n) + " " + (r ? r->name : "?");
        sheet.paint.Text(static_cast<float>(x), static_cast<float>(y + cell + 2), 1, text, math::Color::White());
    }
    return sheet.Write(out) ? 0 : 1;
}

int Icons(const std::string& out, int first, int count) {
    const auto& catalogue = game::BuiltInItemCatalogue();
    // Unlike Materials, this stops on an error, because the catalogue supplies the entries to
    // draw.
    if (!catalogue.ok()) {
        std::fprintf(stderr, "%s\n", catalogue.error.c_str());
        return 1;
    }
    const int total = static_cast<int>(catalogue.entries.size());
    first = std::max(0, std::min(first, total));
    count = std::max(0, std::min(count, total - first));
    const int cols = 12, cell = 64, pad = 6, label = 12;
    const int rows = std::max(1, (count + cols - 1) / cols);
    Sheet sheet(cols * (cell + pad) + pad, rows * (cell + pad + label) + pad);
    for (int i = 0; i < count; ++i) {
        const auto& e = catalogue.entries[static_cast<std::size_t>(first + i)];
        // Only block items get a material texture; for the others RenderItemIcon receives a
        // pointer to an empty image, never null.
        const engine::Image texture = e.type == game::Item::ItemType::Block ? game::GenerateMaterialTexture(e.block_texture) : engine::Image{};
        const int x = pad + (i % cols) * (cell + pad), y = pad + (i / cols) * (cell + pad + label);
        sheet.Put(game::RenderItemIcon(e, &texture), x, y);
        sheet.paint.Text(static_cast<float>(x), static_cast<float>(y + cell + 2), 1, e.name.substr(0, 11), math::Color::White());
    }
    return sheet.Write(out) ? 0 : 1;
}

// An unknown number shows up as an empty texture, and no file is written then.
int Tiled(const std::string& out, int number) {
    const engine::Image tile = game::GenerateMaterialTexture(number);
    if (tile.Empty()) {
        std::fprintf(stderr, "no material %d\n", number);
        return 1;
    }
    // Three copies at scale 2 make six tile widths: a 64-pixel tile gives a 384-pixel sheet with
    // copies at 0, 128 and 256. They touch without padding, so that the seams can be seen.
    Sheet sheet(tile.width * 6, tile.height * 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) sheet.Put(tile, x * tile.width * 2, y * tile.height * 2, 2);
    return sheet.Write(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes generated content into one PNG sheet for looking at it.", "orvik-content-atlas"};
    // Requires exactly one subcommand, which lets the last line of main assume "tiled" once the
    // other two are ruled out.
    app.require_subcommand(1);
    // The subcommands share these variables, which works because only one of them runs per call.
    std::string out;
    int scale = 1, first = 0, count = 1 << 20, number = 0;

    CLI::App* materials = app.add_subcommand("materials", "Block materials, numbered");
    materials->add_option("out", out, "PNG file to write")->required();
    // The scale must be positive because Materials and Put divide by it. first and count need no
    // such check, as they are clamped later.
    materials->add_option("scale", scale, "Pixels per texel")->check(CLI::PositiveNumber);
    materials->add_option("first", first, "First material number");
    materials->add_option("count", count, "How many materials");

    CLI::App* icons = app.add_subcommand("icons", "Item icons in catalogue order");
    icons->add_option("out", out, "PNG file to write")->required();
    icons->add_option("first", first, "First catalogue entry");
    icons->add_option("count", count, "How many icons");

    CLI::App* tiled = app.add_subcommand("tiled", "One material repeated 3x3, to see its seams");
    tiled->add_option("out", out, "PNG file to write")->required();
    tiled->add_option("number", number, "Material number")->required();

    CLI11_PARSE(app, argc, argv);
    if (materials->parsed()) return Materials(out, scale, first, count);
    if (icons->parsed()) return Icons(out, first, count);
    return Tiled(out, number);
}
