// The wallet entry and the wallet overlay: a sign-in with a short code that the player signs on
// a web page while the phone polls, its expiry, and the sign-out of this phone.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/UrlOpener.h"
#include "engine/net/Uri.h"
#include "engine/ui/Label.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Lets a player sign in with a wallet, or sign this phone out, through one overlay that is built
// once and then refilled by WalletCard. A sign-in starts in StartWalletSignIn, which asks for a
// code; WalletTick then counts down and polls, and WalletPolled ends the attempt or lets it wait
// on. All of them share `wallet`: its mode tells what is open, signIn holds the code being polled,
// and the attempt number exposes answers that come too late. OpenWallet has to run before
// WalletCard, because the first opening builds the labels the card writes to.
constexpr std::string_view GetCodeText =
    "Open the page on this phone or a computer and sign with your wallet.";
constexpr std::string_view RanOutText = "This code ran out before a wallet signed in.";
constexpr std::string_view TroubleText = "Can't reach the server. Still trying…";
constexpr std::string_view SignOutTitle = "Sign out of this phone?";
constexpr std::string_view StaysText = "Your account stays with your wallet. Sign in again any time.";

// Where the sign-in page lives, for a person to type: the host and the path of an absolute
// address, without scheme, port or query; nothing for any other text.
std::optional<std::string> Place(std::string_view url) {
    const auto page = Engine::Uri::TryParse(url);
    if (!page) return std::nullopt;
    // A root path adds nothing, so such a page shows as the bare host, while "/link" is put after
    // the host.
    return page->HostForAddress() + (page->Path == "/" ? "" : page->Path);
}

// Byte offsets where the characters of a UTF-8 text start.
std::vector<std::size_t> CharacterStarts(std::string_view s) {
    std::vector<std::size_t> starts;
    // UTF-8 continuation bytes look like 10xxxxxx, so masking them with 0xC0 gives 0x80. "é" is C3
    // A9: C3 counts as a start, A9 is skipped, and the text has one offset.
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

std::string Text(const std::optional<std::string>& error) {
    return error.value_or("");
}

} // namespace

// Keeps the first four and the last two characters: "abcdefghij" becomes "abcd…ij". Cutting at
// character starts never splits a multi-byte character, and texts of eight characters or fewer
// come back whole, which also guarantees that starts[4] exists.
std::string Home::ShortAddress(std::string_view a) {
    const std::vector<std::size_t> starts = CharacterStarts(a);
    if (starts.size() < 9) return std::string(a);
    return std::string(a.substr(0, starts[4])) + "…" + std::string(a.substr(starts[starts.size() - 2]));
}

// Seconds between polls. Zero or less falls back to 3, and other values are held within 2 to 30: 1
// gives 2, 5 stays 5, 120 gives 30.
float Home::PollEvery(const DeviceStart& s) {
    if (s.interval <= 0) return 3;
    return static_cast<float>(std::clamp(s.interval, 2, 30));
}

void Home::WalletEntry(Element& parent, bool inMenu) {
    const auto& p = api.Profile();
    if (!p) return;
    // An empty wallet marks an account without one, which is offered the sign-in; otherwise the
    // address and the sign-out are shown.
    if (p->wallet.empty()) {
        ButtonPtr in;
        if (inMenu) {
            in = SmallButton(std::string(SignInTitle), {0.55f, 0.65f, 0.78f, 1}, [this] {
                popup->SetHidden(true);
                StartWalletSignIn();
            });
            in->Style().Margin.Top = 30;
        } else {
            in = QuietLink(std::string(SignInTitle), 32, {1, 0.9f, 0.74f, 0.9f},
                           [this] { StartWalletSignIn(); });
        }
        in->Name = "wallet-sign-in";
        parent.Add(in);
        return;
    }
    LabelPtr line = Line("Wallet " + ShortAddress(p->wallet), 28, {1, 0.93f, 0.82f, 0.8f}, inMenu ? 30 : 6);
    line->Name = "wallet-address";
    parent.Add(line);
    ButtonPtr out = QuietLink("Sign out of this phone", 28, {1, 0.9f, 0.74f, 0.75f}, [this, inMenu] {
        if (inMenu) popup->SetHidden(true);
        ConfirmSignOut();
    });
    out->Name = "wallet-sign-out";
    parent.Add(out);
}

void Home::BuildWalletLayer() {
    auto layer = Make<Element>();
    layer->Name = "wallet";
    Hud::Fill(*layer);
    Style& ls = layer->Style();
    ls.BackgroundColor = {0.05f, 0.02f, 0.04f, 0.86f};
    ls.JustifyContent = Justify::Center;
    ls.AlignItems = Align::Center;
    // Stays hidden until OpenWallet shows it, so building it has no visible effect.
    layer->SetHidden(true);
    // Nothing behind the overlay can be pressed.
    layer->On(PointerEventType::Down, [](PointerEvent& e) { e.StopPropagation(); });
    // Under the toast, so that toasts show over it.
    screen->Insert(static_cast<std::size_t>(std::max(0, screen->IndexOf(*toast))), layer);

    auto column = Make<Element>();
    column->SetPicking(false);
    column->Style().Width = 1000;
    column->Style().AlignItems = Align::Center;
    layer->Add(column);

    auto lanternBox = Make<Element>();
    lanternBox->SetPicking(false);
    lanternBox->Style().Width = 240;
    lanternBox->Style().Height = 300;
    ElementPtr glow = Pic(kit.Soft, 760, 760);
    glow->Name = "wallet-glow";
    At(*glow, -260, -220);
    glow->Style().ImageTint = LanternLight;
    lanternBox->Add(glow);
    const SpritePtr lit = kit.Ui("lantern-on");
    ElementPtr lantern = Pic(lit ? lit : kit.Lantern, 200, 304);
    lantern->Name = "wallet-lantern";
    At(*lantern, 20, 0);
    // The pivot is the middle of the top edge, so WalletTick's rotation swings the lantern as if
    // it hung there.
    Pivot(*lantern, 50, 0);
    lanternBox->Add(lantern);
    column->Add(lanternBox);

    auto card = Make<Element>();
    card->Name = "wallet-card";
    Style& cs = card->Style();
    cs.Width = 1000;
    cs.MinHeight = 440;
    cs.Margin.Top = -26; // tucked under the lantern
    cs.JustifyContent = Justify::Center;
    cs.AlignItems = Align::Center;
    cs.Padding = {Length(120), Length(96), Length(120), Length(96)};
    // The paper is stretched in slices, which keeps its edges undistorted; without that picture a
    // plain rounded box stands in.
    if (SpritePtr paper = kit.Ui("rally-card")) {
        cs.BackgroundImage = Image::Of(paper);
        cs.SliceLeft = 190;
        cs.SliceRight = 190;
        cs.SliceTop = 120;
        cs.SliceBottom = 120;
    } else {
        cs.BackgroundColor = Cloth;
        cs.SetRadius(18);
    }
    // Each call appends an empty line to the card, so the order of the calls below is the order on
    // screen.
    auto line = [&](const char* name, float size, Color c, float top) {
        LabelPtr l = Ink("", size, c, true);
        l->Name = name;
        l->Style().Margin.Top = top;
        card->Add(l);
        return l;
    };
    LabelPtr title = line("wallet-title", 42, InkColor, 0);
    LabelPtr code = line("wallet-code", 120, InkColor, 10);
    code->Style().LetterSpacing = 6;
    LabelPtr where = line("wallet-where", 30, Faded, 0);
    LabelPtr text = line("wallet-text", 33, InkColor, 26);
    text->Style().Width = 760;
    text->Style().WhiteSpace = WhiteSpace::Normal;
    LabelPtr status = line("wallet-status", 28, Vermilion, 20);
    column->Add(card);

    // Has no words or action of its own: WalletCard sets both for each state.
    ButtonPtr go = Hud::MenuButton("", Hud::EnergyColor, [this] {
        // A copy: the action may show another card, which replaces the one held.
        if (const std::function<void()> action = wallet.action) action();
    });
    go->Name = "wallet-go";
    go->Style().Width = 680;
    go->Style().FontSize = 42;
    go->Style().Margin.Top = 34;
    column->Add(go);

    ButtonPtr no = QuietLink("Cancel", 32, {1, 0.93f, 0.82f, 0.75f}, [this] { CloseWallet(); });
    no->Name = "wallet-no";
    no->Style().Margin.Top = 10;
    no->Style().Padding = {Length(48), Length(18), Length(48), Length(18)};
    column->Add(no);

    // WalletCard and WalletTick use these without null checks, so each part must be stored here.
    wallet.layer = layer;
    wallet.lantern = lantern;
    wallet.glow = glow;
    wallet.title = title;
    wallet.code = code;
    wallet.where = where;
    wallet.text = text;
    wallet.status = status;
    wallet.go = go;
    wallet.no = no;
}

// Shows the layer with whatever it held last, so a caller has to follow with WalletCard.
void Home::OpenWallet(int mode) {
    if (!wallet.layer) BuildWalletLayer();
    wallet.mode = mode;
    wallet.layer->SetHidden(false);
}

// Raising the attempt number makes answers still under way stale. `asking` is left alone, so a
// poll in flight still blocks a second one, even across attempts. It also works before the layer
// was ever built.
void Home::CloseWallet() {
    wallet.signIn.reset();
    wallet.mode = WalletClosed;
    ++wallet.attempt;
    if (wallet.layer) wallet.layer->SetHidden(true);
}

// Returns whether there was an overlay to close, so that the caller knows if the step back was
// used up.
bool Home::WalletBack() {
    if (wallet.mode == WalletClosed) return false;
    CloseWallet();
    return true;
}

// Refills the whole card. A line given as nullopt is hidden, while an empty string keeps it shown
// and blank; without an action text the main button is hidden.
void Home::WalletCard(std::optional<std::string> title, std::optional<std::string> code,
                      std::optional<std::string> where, std::optional<std::string> text,
                      std::optional<std::string> status, std::optional<std::string> action,
                      std::function<void()> onAction, std::string no) {
    const std::pair<Label*, std::optional<std::string>*> lines[] = {
        {wallet.title.get(), &title}, {wallet.code.get(), &code},     {wallet.where.get(), &where},
        {wallet.text.get(), &text},   {wallet.status.get(), &status},
    };
    for (auto& [label, value] : lines) {
        label->SetHidden(!value->has_value());
        if (*value) SetText(*label, **value);
    }
    wallet.action = std::move(onAction);
    wallet.go->SetHidden(!action);
    if (action) SetText(*wallet.go, *action);
    // SignOut disables this button while it waits, so each new card has to enable it again.
    wallet.go->SetEnabled(true);
    SetText(*wallet.no, "<u>" + no + "</u>");
}

void Home::StartWalletSignIn() {
    CloseWallet();
    OpenWallet(WalletSignIn);
    // Read after CloseWallet has raised it, so that this number belongs to the new attempt.
    const int attempt = wallet.attempt;
    wallet.trouble = false;
    WalletCard(std::string(SignInTitle), std::nullopt, std::nullopt, "Getting a code…", std::nullopt,
               std::nullopt, {}, "Cancel");
    api.StartDeviceSignIn(Guard([this, attempt](const std::optional<DeviceStart>& start) {
        // Closed or begun again meanwhile: this answer belongs to an attempt the player left.
        if (attempt != wallet.attempt) return;
        if (!start) {
            WalletCard(
                std::string(SignInTitle), std::nullopt, std::nullopt, Text(api.Error()), std::nullopt,
                "Try again", [this] { StartWalletSignIn(); }, "Cancel");
            return;
        }
        const double now = Now();
        // Setting signIn is what makes WalletTick start the countdown and the polls.
        wallet.signIn = *start;
        // A missing or zero lifetime counts as 600 seconds.
        wallet.ends = now + (start->expiresIn < 1 ? 600.0 : static_cast<double>(start->expiresIn));
        wallet.next = now + PollEvery(*start);
        // The button's action outlives this answer, so it needs its own copy of the address.
        const std::string url = start->url;
        // The status is empty rather than nullopt: the line has to stay visible for WalletTick to
        // write the countdown into it.
        WalletCard(
            std::string(SignInTitle), start->userCode, Place(url), std::string(GetCodeText), "",
            "Open the page", [this, url] { context.Opener.Open(url); }, "Cancel");
    }));
}

void Home::WalletTick(float dt) {
    if (wallet.mode == WalletClosed) return;
    wallet.t += dt;
    // Sways at most 2.2 degrees to either side, while the glow's opacity stays between 0.32 and
    // 0.52.
    wallet.lantern->Style().Rotate = Deg(2.2f * std::sin(1.3f * wallet.t));
    wallet.glow->Style().Opacity =
        0.42f + 0.06f * std::sin(2.1f * wallet.t) + 0.04f * std::sin(5.3f * wallet.t + 1.1f);

    // Only a running attempt counts down and polls.
    if (wallet.mode != WalletSignIn || !wallet.signIn) return;
    const double now = Now();
    if (wallet.trouble) {
        SetText(*wallet.status, TroubleText);
    } else {
        // Rounded down and held at zero: 89.9 seconds left count as 89, and after the end it stays
        // at 0 while polls may still go on.
        const auto left = static_cast<int64_t>(std::floor(std::max(0.0, wallet.ends - now)));
        SetText(*wallet.status, "Waiting for your wallet · " + Clock(left));
    }
    // One poll at a time, and none before its due time.
    if (wallet.asking || now < wallet.next) return;
    wallet.asking = true;
    const int attempt = wallet.attempt;
    // A copy, since signIn may be reset before the answer arrives.
    const DeviceStart start = *wallet.signIn;
    api.PollDeviceSignIn(start.deviceCode, Guard([this, attempt, start](const std::optional<DeviceCheck>& r) {
                             WalletPolled(attempt, start, r);
                         }));
}

void Home::WalletPolled(int attempt, const DeviceStart& start, const std::optional<DeviceCheck>& r) {
    // Cleared before any check of the attempt; otherwise the answer to an abandoned poll would
    // leave `asking` set and block all later ones.
    wallet.asking = false;
    if (r && r->status == "done") {
        // The client took the account and refreshed the profile: finished, whoever still waits.
        if (!r->id.empty() && !r->key.empty()) {
            SignedIn(*r);
            return;
        }
        // A "done" that names no account took none: nothing was signed in.
        if (attempt != wallet.attempt) return;
        // Ends the polling, while the overlay stays open to show the message.
        wallet.signIn.reset();
        WalletCard(
            std::string(SignInTitle), std::nullopt, std::nullopt, std::string(MetaApi::NotUnderstoodText),
            std::nullopt, "Try again", [this] { StartWalletSignIn(); }, "Cancel");
        return;
    }
    if (attempt != wallet.attempt) return;
    const double now = Now();
    // Counted from the answer, not the request, so a slow server still gets the full pause between
    // polls.
    wallet.next = now + PollEvery(start);
    wallet.trouble = !r;
    // Unanswered polls give up a while after the code's end; an answering service decides itself.
    const bool expired = r ? r->status == "expired" || r->status == "gone" : now > wallet.ends + 30;
    // For a 600-second code, unanswered polls end once more than 630 seconds have passed since it
    // came. An answer with another status changes nothing here, and WalletTick polls again.
    if (expired) SignInExpired();
}

// Drops the code but keeps the mode and the attempt, so the card stays open with its offer to try
// again.
void Home::SignInExpired() {
    wallet.signIn.reset();
    WalletCard(
        std::string(SignInTitle), std::nullopt, std::nullopt, std::string(RanOutText), std::nullopt,
        "Try again", [this] { StartWalletSignIn(); }, "Cancel");
}

void Home::SignedIn(const DeviceCheck& r) {
    CloseWallet();
    // A pending order is not carried over to another account; SignOut drops it too.
    shop.pendingOrder.reset();
    Redraw();
    Toast(r.note.empty() ? "Signed in as " + r.name : r.note);
}

void Home::ConfirmSignOut() {
    // Ends a sign-in that may be running before the same overlay is used for the question.
    CloseWallet();
    OpenWallet(WalletSignOut);
    WalletCard(
        std::string(SignOutTitle), std::nullopt, std::nullopt, std::string(StaysText), std::nullopt,
        "Sign out", [this] { SignOut(); }, "Not now");
}

void Home::SignOut() {
    // Prevents a second request while the first runs. The status line was hidden by the card, so
    // it is shown by hand.
    wallet.go->SetEnabled(false);
    wallet.status->SetHidden(false);
    SetText(*wallet.status, "Signing out…");
    api.SignOutDevice(Guard([this](bool ok) {
        if (ok) {
            // The overlay closes and the page redraws before the guest sign-in is asked for; the
            // toast waits for that second answer and tells its result.
            CloseWallet();
            shop.pendingOrder.reset();
            Redraw();
            // A fresh guest account for this phone.
            api.SignIn(
                Guard([this](bool in) { Toast(in ? "Signed out of this phone" : Text(api.Error())); }));
        } else if (wallet.mode == WalletSignOut) {
            // The question is still open, so the error goes on its card; if the player has left
            // it, a toast carries the error instead.
            WalletCard(
                std::string(SignOutTitle), std::nullopt, std::nullopt, Text(api.Error()), std::nullopt,
                "Try again", [this] { SignOut(); }, "Not now");
        } else {
            Toast(Text(api.Error()));
        }
    }));
}

} // namespace Quildor::Arena
