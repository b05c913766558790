#pragma once
// Sheets of the UI kit's widgets and of card faces on one panel, for screenshots and pixel
// probes: every card of the table without authored art (a still from the card-art provider only)
// and with the fixture art painted in place of authored art, plain, dimmed, glowing and locked;
// the callers' sizes with faces turned and scaled; moments of the animations; the kit's texts,
// buttons, plate, field and pictures. The panel is one device pixel a unit.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Affine2.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/ui/Panel.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "meta/ProfileView.h"
#include "render/ArtKit.h"
#include "render/Looks.h"
#include "sim/Cards.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Tools {

class KitStage {
public:
    static constexpr int Width = 1080, Height = 1600;
    static constexpr Engine::Color Backdrop{0.17f, 0.21f, 0.19f, 1};
    static constexpr float FaceW = 180, FaceH = 234;
    // Faces are shown this long after Set: sparkles are on their way and no shine has begun yet.
    static constexpr float FaceTime = 0.6f;
    static constexpr Engine::Color Slate{0.55f, 0.65f, 0.78f, 1};

    enum class Art { Stills, Fixtures };
    enum class Mode { Plain, Dimmed, Glowing, Locked };

    KitStage() {
        panel.SetScreen(Width, Height);
        Testing::UiFixtureArt::Stock(fixtureLoader);
        stillsKit = std::make_unique<Arena::ArtKit>(noArt);
        fixtureKit = std::make_unique<Arena::ArtKit>(fixtureLoader);
        // One card wears a portrait.
        Arena::ProfileView profile;
        profile.look.emplace();
        profile.look->portraits = {std::string("kitsune:") + Testing::UiFixtureArt::PortraitName};
        Arena::Looks::FromProfile(&profile);
    }
    KitStage(const KitStage&) = delete;
    KitStage& operator=(const KitStage&) = delete;

    static const char* Name(Art art) { return art == Art::Stills ? "stills" : "art"; }
    static const char* Name(Mode mode) {
        switch (mode) {
            case Mode::Dimmed:
                return "dimmed";
            case Mode::Glowing:
                return "glowing";
            case Mode::Locked:
                return "locked";
            case Mode::Plain:
                break;
        }
        return "plain";
    }

    Engine::Ui::Panel& Panel() { return panel; }
    Arena::ArtKit& Kit(Art art) { return art == Art::Stills ? *stillsKit : *fixtureKit; }
    // The faces of the sheet shown, in the order they were made (card index order on a faces sheet).
    const std::vector<std::unique_ptr<Arena::CardFace>>& Shown() const { return faces; }
    // An element of the sheet by name.
    Engine::Ui::Element& Named(std::string_view name) { return *panel.Root().Find(name); }

    // Every card of the table, five by five, its short name under it.
    void Faces(Art art, Mode mode) {
        Engine::Ui::Element& grid =
            Sheet(std::string("Card faces, ") + (art == Art::Stills ? "stills only" : "fixture art") + ", " +
                  Name(mode));
        for (const Sim::CardDef& def : Sim::Cards::All()) {
            Engine::Ui::Element& cell = Cell(grid, FaceW + 16);
            Arena::CardFace& face = Face(cell, FaceW, FaceH, art, def.Index);
            if (mode == Mode::Dimmed) face.Dim(true);
            if (mode == Mode::Glowing) face.Glow(true);
            if (mode == Mode::Locked) face.Locked(true);
            face.Animate(FaceTime);
            cell.Add(Arena::Hud::Text(Arena::Hud::ShortName(def.Id), 24, Testing::HudTestAccess::Cream));
        }
    }

    // The callers' sizes: hand, Next, dragged (held, glowing), wardrobe and tile; then a face turned
    // with its shine at its brightest, and one turned the other way and scaled up.
    void Sizes() {
        Engine::Ui::Element& grid = Sheet("Card faces at the callers' sizes, turned and scaled");
        struct Size {
            const char* label;
            float w, h;
            const char* card;
        };
        const Size sizes[] = {
            {"hand 244 x 318", 244, 318, "yosuzume"},       {"next 100 x 132", 100, 132, "kappa"},
            {"dragged 250 x 326", 250, 326, "gashadokuro"}, {"wardrobe 300 x 390", 300, 390, "kitsune"},
            {"tile 200 x 260", 200, 260, "hanabi"},         {"hand, no art", 244, 318, "uchiage"},
        };
        for (const Size& s : sizes) {
            Engine::Ui::Element& cell = Cell(grid, std::max(s.w + 24, 200.0f));
            Arena::CardFace& face =
                Face(cell, s.w, s.h, s.card == std::string_view("uchiage") ? Art::Stills : Art::Fixtures,
                     Sim::Cards::IndexOf(s.card));
            if (s.card == std::string_view("gashadokuro")) face.Glow(true);
            face.Animate(FaceTime, s.card == std::string_view("gashadokuro") ? 2.5f : 1.0f);
            cell.Add(Arena::Hud::Text(s.label, 24, Testing::HudTestAccess::Cream));
        }
        Engine::Ui::Element& turnedCell = Cell(grid, 420);
        turnedCell.Style().Height = 420;
        turnedCell.Style().JustifyContent = Engine::Ui::Justify::Center;
        Arena::CardFace& turned = Face(turnedCell, 244, 318, Art::Fixtures, Sim::Cards::IndexOf("hanabi"));
        turned.El->Name = "turned";
        turned.El->Style().Rotate = 30;
        // On to the brightest moment of its first sweep, which sticks out of the card but for the clip.
        const Engine::Ui::Style& shine = turned.El->Find("shine")->Style();
        for (int i = 0; i < 1000 && !(shine.Opacity > 0.85f); ++i) turned.Animate(0.01f);
        Engine::Ui::Element& bigCell = Cell(grid, 420);
        bigCell.Style().Height = 420;
        bigCell.Style().JustifyContent = Engine::Ui::Justify::Center;
        Arena::CardFace& big = Face(bigCell, 244, 318, Art::Fixtures, Sim::Cards::IndexOf("oni"));
        big.El->Style().Rotate = -12;
        big.El->Style().SetScale(1.15f);
        big.Animate(FaceTime);
    }

    // Moments of the animations, left to right: a sheet's frames cross-fading, a painting's
    // drift, the flying shell, sparkles rising, the shine sweeping.
    void Motion() {
        Engine::Ui::Element& grid = Sheet("Animation moments, left to right");
        struct Row {
            const char* label;
            const char* card;
            Art art;
            float step;
        };
        const Row rows[] = {
            {"sheet frames", "oni", Art::Fixtures, 0.1f},
            {"painting drift", "hanabi", Art::Fixtures, 1.5f},
            {"flying shell", "uchiage", Art::Stills, 0.3f},
            {"sparkles", "yuki-onna", Art::Fixtures, 0.5f},
        };
        constexpr float w = 150, h = 195;
        for (const Row& r : rows) {
            grid.Add(Arena::Hud::Text(r.label, 28, Testing::HudTestAccess::Cream)).Style().Width =
                Engine::Ui::Pct(100);
            for (int k = 0; k < 6; ++k) {
                Arena::CardFace& face = Face(Cell(grid, w + 14), w, h, r.art, Sim::Cards::IndexOf(r.card));
                face.Animate(r.step * static_cast<float>(k));
            }
        }
        grid.Add(Arena::Hud::Text("shine", 28, Testing::HudTestAccess::Cream)).Style().Width =
            Engine::Ui::Pct(100);
        for (int k = 0; k < 6; ++k) {
            Arena::CardFace& face = Face(Cell(grid, w + 14), w, h, Art::Fixtures, Sim::Cards::IndexOf("nue"));
            const Engine::Ui::Style& shine = face.El->Find("shine")->Style();
            for (int i = 0; i < 1000 && !(shine.Opacity > 0); ++i) face.Animate(0.01f);
            for (int i = 0; i < 12 * k; ++i) face.Animate(0.01f);
        }
    }

    // The kit's texts at sizes from 10 to 200; menu buttons made before the HUD lent its art (flat)
    // and after (the red and the dark art); a plate holding a styled field; pictures.
    void Widgets() {
        Testing::HudTestAccess::SetArt(nullptr);
        Arena::Hud::ButtonArt = nullptr;
        Arena::Hud::ButtonDarkArt = nullptr;
        Engine::Ui::Element& grid = Sheet("The UI kit");
        Engine::Ui::Element& texts = Plated(grid, "texts");
        texts.Style().Direction = Engine::Ui::FlexDirection::Row;
        texts.Style().AlignItems = Engine::Ui::Align::End;
        texts.Style().BackgroundColor = {0.55f, 0.5f, 0.6f, 1}; // light, to show outlines and shadows
        for (float size : {10.0f, 16.0f, 24.0f, 40.0f, 64.0f, 100.0f, 200.0f})
            texts
                .Add(Arena::Hud::Text(size < 100 ? "Aa " + std::to_string(static_cast<int>(size)) : "Ag",
                                      size, Testing::HudTestAccess::Cream))
                .Style()
                .Margin.Right = 0.3f * size;
        auto add = [&](std::shared_ptr<Engine::Ui::Button> b, const char* name) {
            b->Name = name;
            grid.Add(b);
        };
        add(Arena::Hud::MenuButton("Flat before the HUD", Arena::Hud::EnergyColor, {}), "flat-energy");
        add(Arena::Hud::MenuButton("Flat slate", Slate, {}), "flat-slate");
        Testing::HudTestAccess::LendArt(*fixtureKit);
        add(Arena::Hud::MenuButton("Play online", Arena::Hud::EnergyColor, {}), "red");
        add(Arena::Hud::MenuButton("Practice vs bot", Slate, {}), "dark");
        Engine::Ui::Element& plate = Plated(grid, "plate");
        plate.Style().Width = 900;
        plate.Style().AlignItems = Engine::Ui::Align::Center;
        plate.Add(Arena::Hud::Text("Server", 30, {1, 1, 1, 0.6f}));
        auto field = Engine::Ui::Make<Engine::Ui::TextField>("ws://localhost:8080/match");
        field->Name = "field";
        field->Style().Width = 820;
        field->Style().FontSize = 34;
        field->Style().Margin.Top = 8;
        Arena::Hud::StyleField(*field);
        plate.Add(field);
        Engine::Ui::Element& pictures = Plated(grid, "pictures");
        pictures.Style().Direction = Engine::Ui::FlexDirection::Row;
        pictures.Style().Height = 230;
        pictures.Style().Width = 900;
        auto picture = [&](const char* name, float left, Engine::TexturePtr tex, Engine::SpritePtr pic) {
            auto p = Testing::HudTestAccess::Picture(250, 200, std::move(tex), std::move(pic));
            p->Name = name;
            p->Style().Left = left;
            p->Style().Top = 15;
            p->Style().BackgroundColor = {0, 0, 0, 0.3f};
            pictures.Add(p);
        };
        picture("picture-both", 20, Testing::UiFixtureArt::Sheet(), Testing::UiFixtureArt::Portrait());
        picture("picture-texture", 320, Testing::UiFixtureArt::Sheet(), nullptr);
        picture("picture-sprite", 620, nullptr, Testing::UiFixtureArt::SpellPicture());
    }

    // Lays out and draws the sheet over the backdrop.
    void Draw(Engine::GlRenderer& renderer) {
        panel.Update(0);
        renderer.Begin(Engine::Affine2::Identity(), Width, Height, Backdrop);
        renderer.End();
        panel.Draw(renderer);
    }

    // The framebuffer pixel (x right, y up from the bottom row) under a panel point.
    static Engine::Vec2 Pixel(Engine::Vec2 panelPoint) {
        return {panelPoint.x, static_cast<float>(Height) - 1 - panelPoint.y};
    }

private:
    // Empties the panel and starts a sheet under a title: a wrapping row of cells.
    Engine::Ui::Element& Sheet(const std::string& title) {
        faces.clear();
        panel.Root().Clear();
        Engine::Ui::Element& root = panel.Root();
        root.Style().SetPadding(24);
        root.Add(Arena::Hud::Text(title, 40, Testing::HudTestAccess::Cream)).Style().Margin.Bottom = 16;
        auto grid = Engine::Ui::Make();
        grid->Style().Direction = Engine::Ui::FlexDirection::Row;
        grid->Style().Wrap = Engine::Ui::Wrap::Wrap;
        grid->Style().JustifyContent = Engine::Ui::Justify::SpaceAround;
        grid->Style().AlignItems = Engine::Ui::Align::Center;
        root.Add(grid);
        return *grid;
    }
    static Engine::Ui::Element& Cell(Engine::Ui::Element& grid, float width) {
        auto cell = Engine::Ui::Make();
        cell->Style().Width = width;
        cell->Style().AlignItems = Engine::Ui::Align::Center;
        cell->Style().Margin.Bottom = 14;
        return grid.Add(cell);
    }
    static Engine::Ui::Element& Plated(Engine::Ui::Element& grid, const char* name) {
        auto e = Engine::Ui::Make();
        e->Name = name;
        Arena::Hud::Plate(*e);
        e->Style().SetPadding(20);
        e->Style().Margin.Bottom = 20;
        return grid.Add(e);
    }
    Arena::CardFace& Face(Engine::Ui::Element& cell, float w, float h, Art art, int card) {
        Arena::ArtKit& kit = Kit(art);
        faces.push_back(std::make_unique<Arena::CardFace>(w, h, kit));
        Arena::CardFace& face = *faces.back();
        face.El->Style().Margin.Bottom = 6;
        face.Set(card, kit, Testing::UiFixtureArt::Still());
        cell.Add(face.El);
        return face;
    }

    Testing::LooksGuard looks;
    Testing::HudArtGuard lent;
    Testing::RecordingAssetLoader noArt, fixtureLoader;
    std::unique_ptr<Arena::ArtKit> stillsKit, fixtureKit;
    Engine::Ui::Panel panel;
    std::vector<std::unique_ptr<Arena::CardFace>> faces;
};

} // namespace Quildor::Tools
