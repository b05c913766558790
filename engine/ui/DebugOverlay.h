#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/GlRenderer.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace Quildor::Engine::Ui {

// An immediate-mode overlay for developer scenes, on top of the toolkit: every frame the scene
// calls Begin, places labels and buttons in areas, and End; the same calls in the same order keep
// the same elements, so nothing is rebuilt while only texts change. Positions and sizes are overlay
// units: device pixels divided by the scale (screen dots per inch / 160, at least 1), origin at the
// top left of the screen, y down. Text is the toolkit's (its FreeType glyph atlas), and a button
// hears the pointer through the panel, from the host's input or injected events alike: Button
// answers true once for each click since the frame before.
class DebugOverlay {
public:
    explicit DebugOverlay(Panel::Options options = {});

    static constexpr float ReferenceDpi = 160;
    // dpi / 160, at least 1; a display that does not say (0 or less) counts as 160 dpi.
    static float ScaleFor(float dpi);

    // Starts the frame's overlay on a screen of that many device pixels.
    void Begin(int screenWidth, int screenHeight, float dpi);
    // Later calls stack their elements top to bottom inside the area, until EndArea.
    void BeginArea(float x, float y, float width, float height);
    void EndArea();
    // Later calls sit side by side, sharing the width equally, until EndHorizontal.
    void BeginHorizontal(float height);
    void EndHorizontal();
    void Label(std::string_view text, float fontSize = 14);
    // A button with its caption; `height` 0 fits the caption. True when it was clicked.
    bool Button(std::string_view text, float height = 0, float fontSize = 14);
    // Ends the frame: drops the elements the frame no longer placed and lays the panel out.
    void End(float dt);

    // The host's input, screen points.
    void Handle(const InputEvent& input) { panel.Handle(input); }
    // Draws over what the frame shows.
    void Draw(GlRenderer& renderer) { panel.Draw(renderer); }

    Panel& GetPanel() { return panel; }
    // The scale of the last Begin.
    float Scale() const { return scale; }
    // Panel units per overlay unit.
    float Unit() const { return unit; }

private:
    enum class Kind { Area, Row, Label, Button };
    struct Node {
        Kind kind;
        ElementPtr element;
        std::shared_ptr<bool> clicked;
    };
    // The element for the next call: the one the same call made last frame, else a new one (and
    // everything after it goes).
    Node& Next(Kind kind);
    void Truncate(size_t keep);
    Element& Container() { return open.empty() ? panel.Root() : *open.back(); }

    Panel panel;
    std::vector<Node> nodes;
    std::vector<Element*> open;
    size_t cursor = 0;
    float scale = 1;
    float unit = 1;
};

} // namespace Quildor::Engine::Ui
