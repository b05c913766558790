// The menu with the practice button, the player's record, the wallet entry and the server field,
// and the sheet that offers a new version.
#include <algorithm>

#include "engine/core/UrlOpener.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

std::string Trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    // Text of blanks alone gives an empty string; without this return substr would be asked to
    // start at npos and throw.
    if (first == std::string_view::npos) return {};
    // The length counts both ends: for two spaces, "host" and a newline, first is 2 and last is 5,
    // so 5 - 2 + 1 = 4 characters are kept.
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

// The host of a service base "scheme://host:port" (its port is always written).
std::string HostOf(std::string_view base) {
    const auto start = base.find("://");
    std::string_view rest = start == std::string_view::npos ? base : base.substr(start + 3);
    // The scheme is cut off first, so its colon cannot be taken for the one before the port. The
    // search runs from the end, as the port comes last.
    const auto colon = rest.rfind(':');
    return std::string(colon == std::string_view::npos ? rest : rest.substr(0, colon));
}

} // namespace

void Home::ShowMenu() {
    popup->Clear();
    auto plate = Make<Element>();
    plate->Name = "menu";
    Hud::Plate(*plate);
    Style& s = plate->Style();
    s.Width = 900;
    s.AlignItems = Align::Center;
    s.SetPadding(36);

    plate->Add(Hud::Text("Menu", 48, Gold));
    ButtonPtr practice = Hud::MenuButton("Practice vs bot", {0.55f, 0.65f, 0.78f, 1}, [this] {
        popup->SetHidden(true);
        handler.Practice();
    });
    practice->Name = "practice";
    practice->Style().Margin.Top = 26;
    plate->Add(practice);

    // Until a profile has arrived the record and the chest line are left out, while the buttons
    // below still work.
    if (const auto& p = api.Profile()) {
        plate->Add(
            Line(Grouped(p->trophies) + " Vadeve   ·   best " + Grouped(p->bestTrophies), 36, Gold, 30));
        plate->Add(Line(std::to_string(p->wins) + " wins · " + std::to_string(p->losses) + " losses · " +
                            std::to_string(p->draws) + " draws",
                        28, {1, 1, 1, 0.8f}, 6));
        // An empty kind marks a free slot, and one such slot is enough to name the next chest.
        const bool room = std::any_of(p->chests.begin(), p->chests.end(),
                                      [](const ChestView& c) { return c.kind.empty(); });
        plate->Add(Line(room ? "Next win: " + ChestName(p->nextChest)
                             : "Chest slots are full: open one to earn more",
                        28, {1, 0.85f, 0.6f, 1}, 6));
    }
    WalletEntry(*plate, true);
    // The field to change the server exists only outside public builds.
    if (!context.PublicBuild) ServerField(*plate);
    if (const auto& error = api.Error()) plate->Add(Line(*error, 26, {1, 0.6f, 0.5f, 1}, 10));
    ButtonPtr close = SmallButton("Close", Hud::EnergyColor, [this] { popup->SetHidden(true); });
    close->Name = "menu-close";
    close->Style().Margin.Top = 26;
    plate->Add(close);

    popup->Add(plate);
    popup->SetHidden(false);
}

void Home::ServerField(Element& box) {
    // The faint line stands in for the hidden row; a press on it swaps the two, and this menu has
    // no way to swap them back.
    LabelPtr faint = Line("Server settings", 24, {1, 1, 1, 0.35f}, 34);
    faint->Name = "server-settings";
    faint->SetPicking(true);
    auto row = Make<Element>();
    row->Name = "server-row";
    row->Style().AlignItems = Align::Center;
    row->SetHidden(true);
    row->Add(Line("Server", 26, {1, 1, 1, 0.5f}, 10));
    auto field = Make<TextField>(server);
    field->Name = "server-field";
    field->Style().FontSize = 30;
    field->Style().Width = 800;
    Hud::StyleField(*field);
    // The handler is kept by the field itself, so it holds a plain pointer: a shared one would
    // make the field own itself and never be freed.
    TextField* f = field.get();
    field->OnFocusOut([this, f] {
        std::string url = Trimmed(f->Value());
        // Leaving the field without a real change, blanks at the ends aside, does not bother the
        // handler.
        if (url == server) return;
        server = url;
        handler.ServerChanged(server);
    });
    row->Add(field);
    Element* shown = row.get();
    Element* line = faint.get();
    faint->OnClick([shown, line] {
        line->SetHidden(true);
        shown->SetHidden(false);
    });
    box.Add(faint);
    box.Add(row);
}

void Home::ShowUpdate(int serverRules) {
    // Without a positive rules number there is no update to offer, so the player gets a short
    // message instead of the sheet.
    if (serverRules <= 0) {
        Toast("The festival server is updating. Try again in a few minutes.");
        return;
    }
    // Without a service address there is no host to name.
    std::optional<std::string> note;
    if (const auto& base = api.Base()) note = "Downloads from " + HostOf(*base);
    Sheet(
        kit.Ui("daruma"), "New version out", "Update to battle online", "Download update",
        [this] {
            // The download address is asked for at the press, not when the sheet is built.
            context.Opener.Open(api.DownloadUrl());
            CloseSheet();
        },
        note);
}

} // namespace Quildor::Arena
