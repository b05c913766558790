#pragma once
// The home screens: every menu outside battle, one class.
//
// File map (each file opens with a line saying what it holds; the state of each area lives in a
// nested struct of its own below, owned by its file):
//   Home.cpp            construction (the element tree), destruction, the frame's small parts:
//                       Show, Tick, Animate, Back, Toast, tabs, Visible, Inset
//   HomeRedraw.cpp      Redraw: header, tab bar, dock, background, content, festival signs
//   HomeMenu.cpp        the menu, the server field and the update sheet
//   HomeKit.cpp         the kit's static makers (texts, buttons, pictures, placement)
//   HomeKitMath.cpp     easing, clock text, the wobble and mote rules
//   HomeKitWidgets.cpp  the kit's instance makers: draws, glows, wobbles, signs, page, title
//                       strip, sheet, motes
//   HomeStall.cpp       the festival stall scene: scene, stall, tags, mote layer, its animation
//   HomeCaptains.cpp    the captain list: ids, names, the stored choice, which have key art
//   HomeChestKinds.cpp  chest kinds: names and colours
//   HomeChests.cpp      the Chests tab: slots on the stall, their tags and motion, the tap
//                       flows, sparks and the odds popup
//   HomeReveal.cpp      the loot reveal: the chest's glide, shake and burst, coins and flying cards
//   HomeWallet.cpp      the wallet entry and the wallet overlay: sign-in with a code, sign-out
//   HomeBattleTab.cpp   the Battle tab's content (the hero picture), the captain arrows and choice
//   HomeLoop.cpp        the captain's looping video behind the Battle tab
//   HomeCards.cpp       the Cards tab: deck and collection tiles, the detail plate, the swaps
//   LivingPicture.h     the hero picture's element (its own class)
//   HomeShop.cpp        the Shop tab: shelves of offers, purchase sheets, buying, gem orders
//                       and their polls
//   HomePass.cpp        the season pass page: stamps and tier progress, the rally card, the
//                       lantern path of tiers with their reward plates, claims and the premium
//                       track
//   HomeWardrobe.cpp    the wardrobe page: the stage with what is tried on, the try-on strip
//                       and its action, shelf tabs, the emote wheel, the item grid, wearing and
//                       buying
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "meta/DeviceStart.h"
#include "meta/Loot.h"
#include "meta/OddsView.h"
#include "meta/OfferView.h"
#include "meta/PassView.h"
#include "meta/ProfileView.h"
#include "meta/WardrobeView.h"
#include "render/ArtRandom.h"

namespace Quildor::Engine {
class Clock;
class SettingsStore;
class UrlOpener;
class VideoPlayer;
} // namespace Quildor::Engine

namespace Quildor::Engine::Ui {
class Element;
class Label;
class Button;
class ScrollView;
class TextField;
} // namespace Quildor::Engine::Ui

namespace Quildor::Sim {
struct CardDef;
} // namespace Quildor::Sim

namespace Quildor::Testing {
struct HomeTestAccess;
} // namespace Quildor::Testing

namespace Quildor::Arena {

class ArtKit;
class CardFace;
class LivingPicture;
class MetaApi;
using Engine::Color;
using Engine::SpritePtr;
using Engine::TexturePtr;
using Engine::Vec2;

// The whole interface outside battle: a header with the player's name and counts, a tab bar
// (0 Battle, 1 Cards, 2 Chests, 3 Shop), two full pages opened from festival signs (4 the season
// pass, 5 the wardrobe), a popup layer for sheets and the menu, a toast line, drifting fireflies
// and the Battle tab's hero. Built once by the game's owner and kept; driven by Show, Tick each
// frame and Back, and by the meta-game client's replies and its changed event, on which the
// current tab is redrawn from scratch. Lengths are panel units of the 1080-wide page, y down;
// times are seconds of unscaled frame time. Main thread only.
class Home final {
public:
    // What the home screens ask their owner to do.
    class IHandler {
    public:
        virtual ~IHandler() = default;
        // The Battle button, or "Battle online" on the Chests tab.
        virtual void Battle() = 0;
        // "Practice vs bot" in the menu (the popup is hidden first).
        virtual void Practice() = 0;
        // The server field lost the focus holding a trimmed address other than the shown one.
        virtual void ServerChanged(const std::string& url) = 0;
        // The Battle tab's hero picture was tapped.
        virtual void HeroTapped() = 0;
    };

    // A still picture for a card face without painted art (null: none), by card index.
    using CardArt = std::function<SpritePtr(int card)>;
    // Plays a sound effect by id at a volume.
    using SfxHook = std::function<void(int id, float volume)>;

    // What the owner lends besides the client, the handler and the art: it outlives the screens.
    struct Context {
        Engine::SettingsStore& Settings; // "captain" lives here
        Engine::UrlOpener& Opener;       // web pages open through it
        const Engine::Clock& Clock;      // seconds since start-up
        std::filesystem::path Assets;    // the read-only asset folder (the hero videos)
        bool PublicBuild = false;        // a public build has no server field
    };

    // ---- Constants
    static constexpr int PassTab = 4;
    static constexpr int WardrobeTab = 5;
    static constexpr float PageW = 1080;
    static constexpr int WalletClosed = 0;
    static constexpr int WalletSignIn = 1;
    static constexpr int WalletSignOut = 2;
    static constexpr std::string_view SignInTitle = "Sign in with a wallet";
    // The festival stall's geometry, in its own pixels (origin at its top left).
    static constexpr float StallW = 1080;
    static constexpr float StallH = 1560;
    static constexpr float ShelfBase = 815;    // foot of the goods in the upper row
    static constexpr float CounterBase = 1322; // foot of the goods in the lower row
    static constexpr float CounterLip = 1374;  // the counter's front edge in the stall picture
    static constexpr float InnerLeft = 88;     // the usable inner span
    static constexpr float InnerRight = 992;
    static constexpr float ChestFoot = 0.01875f; // part of a chest picture below its foot line
    static constexpr float OpenAt = 1.15f;       // the loot reveal's chest opens
    static constexpr float Fly = 0.42f;          // flight of one won card
    // A mote list never holds more than this many.
    static constexpr std::size_t MaxMotes = 48;

    // ---- Palette
    static constexpr Color Rope{0.20f, 0.10f, 0.06f, 1};
    static constexpr Color Faded{0.27f, 0.15f, 0.09f, 0.62f};
    static constexpr Color Bg{0.07f, 0.05f, 0.10f, 1};
    static constexpr Color Card{0.16f, 0.12f, 0.20f, 1};
    static constexpr Color Gold{1, 0.82f, 0.30f, 1};
    static constexpr Color Gem{0.55f, 0.85f, 1, 1};
    static constexpr Color InkColor{0.27f, 0.15f, 0.09f, 1};
    static constexpr Color Cloth{0.97f, 0.90f, 0.76f, 1};
    static constexpr Color Vermilion{0.64f, 0.12f, 0.07f, 1};
    static constexpr Color LanternLight{1, 0.62f, 0.28f, 1};
    static constexpr Color PopupVeil{0, 0, 0, 0.75f};

    // The wardrobe's shelves as (kind, title), and the captains with their names, index for index.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> Shelves{{
        {"captain", "Captain"},
        {"hall", "Hall"},
        {"lantern", "Lanterns"},
        {"portrait", "Cards"},
        {"emote", "Emotes"},
    }};
    static constexpr std::array<std::string_view, 3> CaptainIds{"kitsune", "oni", "tanuki"};
    static constexpr std::array<std::string_view, 3> CaptainNames{"Kitsune", "Oni", "Tanuki"};

    // Builds the element tree under root, hidden, and subscribes to the client's changed event.
    Home(Engine::Ui::Element& root, MetaApi& api, IHandler& handler, CardArt cardArt, ArtKit& kit,
         Context context);
    // Unsubscribes and takes the screens out of root; replies still on their way then do nothing.
    ~Home();
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    // Shows or hides the screens; a server address given replaces the one the server field shows.
    void Show(bool show, std::optional<std::string> serverUrl = std::nullopt);
    // Once per frame with the unscaled frame time.
    void Tick(float dt);
    // The back key: false when there is nothing left to go back to (the owner then quits).
    bool Back();
    void Toast(std::string_view text);
    // The server plays other rules: a toast while it updates (0 or below), else the update sheet.
    void ShowUpdate(int serverRules);
    // Switches to tab t for the owner's screenshot mode.
    void ShowTabForCheck(int t);
    bool Visible() const;
    void Inset(float left, float top, float right, float bottom);
    // The stored captain ("captain"), "kitsune" when none or another id is stored.
    static std::string ChosenCaptain(const Engine::SettingsStore& settings);

    // The sound hook; unset plays nothing.
    SfxHook Sfx;

private:
    friend struct Testing::HomeTestAccess;
    using ElementPtr = std::shared_ptr<Engine::Ui::Element>;
    using LabelPtr = std::shared_ptr<Engine::Ui::Label>;
    using ButtonPtr = std::shared_ptr<Engine::Ui::Button>;

    // ---- Kit records (HomeKitMath.cpp, HomeKitWidgets.cpp)

    // An element that sways and flickers with the stall clock.
    struct Wobble {
        ElementPtr el;
        float rot = 0;      // base rotation, degrees
        float rotAmp = 0;   // rotation swing, degrees
        float opacity = -1; // base opacity; below 0 leaves the opacity alone
        float opacityAmp = 0;
        float speed = 1;
        float phase = 0; // radians
        bool flicker = false;
    };
    // What one wobble step sets: a rotation in degrees, an opacity, or neither.
    struct WobblePose {
        std::optional<float> rotation;
        std::optional<float> opacity;
    };
    // A pooled drifting speck or spark of the soft glow sprite.
    struct Mote {
        ElementPtr el;
        Vec2 pos;          // centre in the layer's pixels
        Vec2 vel;          // pixels per second, y down
        float life = 0;    // seconds left; 0 or less: free for reuse
        float max = 0;     // life at spawn
        float size = 0;    // width and height
        float gravity = 0; // added to vel.y per second; 0: a drifting mote
    };

    // ---- Records of the areas to come

    // One filled chest slot on the stall.
    struct SlotView {
        ChestView chest;
        ElementPtr pic, glow, gem;
        LabelPtr top, bottom;
        float x = 0, baseY = 0, size = 0, phase = 0;
        int mode = -9; // shown state: 0 locked, 1 locked while another unlocks, 2 unlocking, 3 ready
    };
    // One won card of the loot reveal on its way into the grid.
    struct Flyer {
        ElementPtr el, badge;
        Vec2 home;
        bool placed = false, landed = false;
        float start = 0;
    };
    // The running loot reveal.
    struct Reveal {
        Loot loot;
        ElementPtr layer, sparkLayer, chest, bloom, flash, title, coins, ok;
        LabelPtr coinsText;
        SpritePtr open;
        Vec2 at, from;
        float t = 0, w = 460, fromScale = 0.6f, end = 0;
        bool opened = false, done = false, quiet = false;
        std::vector<Flyer> flyers;
        std::vector<std::shared_ptr<CardFace>> faces;
        std::vector<Mote> sparks;
    };

    // ---- Kit: static makers (HomeKit.cpp) and rules (HomeKitMath.cpp)
    static LabelPtr Ink(std::string text, float size, Color c, bool onPaper);
    static LabelPtr Line(std::string text, float size, Color c, float top = 0);
    static LabelPtr Heading(std::string text);
    static ElementPtr Row();
    static ButtonPtr SmallButton(std::string text, Color color, std::function<void()> onClick);
    static ButtonPtr QuietLink(std::string text, float size, Color c, std::function<void()> onClick);
    static ElementPtr Pic(SpritePtr s, float w, float h);
    static void At(Engine::Ui::Element& e, float left, float top);
    static void Pivot(Engine::Ui::Element& e, float x, float y);
    static float Deg(float d) { return d; }
    static Vec2 Scaled(float x, float y) { return {x, y}; }
    static Vec2 Uniform(float s) { return {s, s}; }
    static float EaseOutCubic(float k);
    static float EaseOutBack(float k);
    static std::string Clock(int64_t seconds);
    // A whole number with "," between groups of three digits ("{0:N0}").
    static std::string Grouped(int64_t n);
    static void SetText(Engine::Ui::Label& l, std::string_view t);
    static void Fade(Engine::Ui::Element& e, float k, float rise);
    static WobblePose Pose(const Wobble& w, float t);
    static void StepWobble(const Wobble& w, float t);
    // Advances one live mote's record by dt: the opacity it shows now, or nothing when its life
    // just ran out.
    static std::optional<float> AdvanceMote(Mote& m, float dt);

    // ---- Kit: instance makers (HomeKitWidgets.cpp)
    float Rand(float a, float b);
    bool Chance(float p);
    ElementPtr Glow(Engine::Ui::Element& parent, float x, float y, float size, Color c, float opacity);
    Wobble& Wob(ElementPtr e, float speed, float phase);
    ElementPtr Sign(Engine::Ui::Element& stage, std::string text, float x, float top, float w,
                    std::function<void()> onClick);
    ElementPtr Page();
    void TitleStrip(Engine::Ui::Element& page, std::string title, std::string line);
    void Sheet(SpritePtr pic, std::string title, std::string detail, std::string action,
               std::function<void()> onAction, std::optional<std::string> note = std::nullopt);
    void CloseSheet();
    void SpawnMote(Engine::Ui::Element* layer, std::vector<Mote>& list, Vec2 pos, Vec2 vel, float life,
                   float size, Color c, float gravity = 0);
    static void UpdateMotes(std::vector<Mote>& list, float dt);

    // ---- Shell (Home.cpp, HomeRedraw.cpp, HomeMenu.cpp)
    void Redraw();
    void ShowTab(int t);
    void Animate(float dt);
    void ShowMenu();
    void ServerField(Engine::Ui::Element& box);
    void FestivalSigns(const ProfileView& p);
    ElementPtr Stat(LabelPtr& label, std::string_view icon);
    void ProfileChanged();
    // fn, run only while these screens still exist (for the client's callbacks).
    template <typename F>
    auto Guard(F fn) const;
    double Now() const;

    // ---- Stall (HomeStall.cpp)
    ElementPtr Scene();
    void FitScene();
    ElementPtr Stall(std::string title);
    ElementPtr Tag(Engine::Ui::Element& parent, float x, float y, float w, float tilt, LabelPtr& top,
                   LabelPtr& bottom, ElementPtr& gem);
    void FinishStall(Engine::Ui::Element& stage);
    void AnimateStall(float dt);

    // ---- Captains (HomeCaptains.cpp)
    std::vector<std::string> Available();
    static std::string CaptainName(std::string_view id);

    // ---- Chest kinds (HomeChestKinds.cpp)
    static std::string ChestName(std::string_view kind);
    static std::string ShortChest(std::string_view kind);
    static Color ChestColor(std::string_view kind);

    // ---- Chests tab (HomeChests.cpp)
    void Spot(Engine::Ui::Element& stage, const ChestView& c, float x, float baseY, float size,
              const std::string& ghostKind);
    // Seconds left now: 0 or below as the profile says, else counted down since it arrived.
    int64_t SecondsLeft(const ChestView& c) const;
    // "{0} min" or "{0} h" for a chest kind, empty without its odds.
    std::string UnlockTime(std::string_view kind) const;
    void TapChest(const ChestView& c, const ElementPtr& pic);
    void StartOpen(const ChestView& c, const ElementPtr& pic, bool pay);
    void Spark(const SlotView& s, float strength);
    void ShowOdds();
    // The odds popup's two lines for one chest kind: what it holds, then the chances.
    static std::pair<std::string, std::string> OddsText(const OddsView& o);

    // ---- Loot reveal (HomeReveal.cpp)
    void ShowLoot(Loot loot);
    // A press on the reveal: closes a finished one, else hurries it to its end without sounds.
    void SkipReveal();
    void CloseReveal();
    void Burst();

    // ---- Shop tab and payments (HomeShop.cpp)
    void Stock(Engine::Ui::Element& stage, const std::vector<OfferView>& list);
    void ShelfRow(Engine::Ui::Element& stage, const std::vector<OfferView>& items, float baseY, float maxSize,
                  float maxTag);
    void OnGoods(const OfferView& o);
    void GemPackSheet(const OfferView& o);
    void Buy(const OfferView& o);
    // Whether two offer lists show the same goods at the same prices (names and kinds aside).
    static bool SameOffers(const std::optional<std::vector<OfferView>>& a,
                           const std::optional<std::vector<OfferView>>& b);
    // "Rp " and the whole amount with "." between groups of three digits.
    static std::string Rupiah(int64_t idr);
    // The web shop's top-up page for this player, optionally for one pack.
    std::string TopUpUrl(const std::string& player, const std::string& pack = "") const;

    // ---- Season pass page (HomePass.cpp)
    void StampProgress(Engine::Ui::Element& page, const PassView& v);
    void RallyCard(Engine::Ui::Element& page, const PassView& v);
    void LanternPath(Engine::Ui::Element& page, const PassView& v);
    void RewardPlate(Engine::Ui::Element& row, const TierView& t, const std::vector<RewardView>& rewards,
                     float left, bool taken, bool open, bool ready);
    // Takes one tier's rewards, or with tier 0 every reward waiting.
    void ClaimTier(int tier);
    void ConfirmPremium(const PassView& v);
    static std::string DaysLeft(int64_t nowMs, int64_t endMs);
    static std::string RewardShort(const RewardView& r);
    static std::string RewardWords(const RewardView& r);
    // How full the stamp bar is, 0 to 1.
    static float StampFraction(const PassView& v);

    // ---- Wardrobe page (HomeWardrobe.cpp)
    void Stage(Engine::Ui::Element& page, const WardrobeView& w, const LookView& look,
               const CosmeticView* item);
    void TryOnStrip(Engine::Ui::Element& stage, const LookView& look, const CosmeticView* item,
                    const std::string& captainNow);
    // What the strip says of an item and the button it offers (null: none).
    std::pair<std::string, ButtonPtr> ItemAction(const LookView& look, const CosmeticView& c);
    void ShelfTabs(Engine::Ui::Element& page);
    void EmoteWheel(Engine::Ui::Element& page, const LookView& look, const CosmeticView* item);
    void ItemGrid(Engine::Ui::Element& page, const WardrobeView& w, const LookView& look);
    ElementPtr ItemTile(SpritePtr pic, std::string name, std::string status, bool worn, bool tried,
                        std::function<void()> onTap, bool tall = false);
    static std::string TileStatus(const CosmeticView& c);
    // A shelf's items in the order they stand: default ones, owned, buyable, coming soon.
    static std::vector<const CosmeticView*> ShelfOrder(std::vector<const CosmeticView*> items);
    void Try(const std::string& id);
    static const CosmeticView* FindItem(const WardrobeView& w, const std::optional<std::string>& id);
    void Wear(const std::string& kind, const std::string& id, const std::string& card);
    // Puts a captain of CaptainIds on the hall, stored, shown and sent; any other id is refused.
    void WearCaptain(const std::string& id);
    void ConfirmBuy(const CosmeticView& c);
    static bool IsCaptain(std::string_view id);

    // ---- Wallet overlay (HomeWallet.cpp)
    // The wallet entry of the menu or the Shop tab: sign in (a guest), or the wallet and sign out.
    void WalletEntry(Engine::Ui::Element& parent, bool inMenu);
    void StartWalletSignIn();
    void ConfirmSignOut();
    void SignOut();
    // Each frame while the screens are visible: the lantern's swing, the countdown, the polls.
    void WalletTick(float dt);
    // Closes the overlay and ends its attempt: the attempt's later answers are dropped.
    void CloseWallet();
    // Closes an open overlay; whether it was open.
    bool WalletBack();
    void OpenWallet(int mode);
    void BuildWalletLayer();
    // Shows the card: each line its text, or hidden without one; the action button only with an
    // action text.
    void WalletCard(std::optional<std::string> title, std::optional<std::string> code,
                    std::optional<std::string> where, std::optional<std::string> text,
                    std::optional<std::string> status, std::optional<std::string> action,
                    std::function<void()> onAction, std::string no);
    // Seconds between two polls of an attempt.
    static float PollEvery(const DeviceStart& s);
    void WalletPolled(int attempt, const DeviceStart& start, const std::optional<DeviceCheck>& r);
    void SignInExpired();
    void SignedIn(const DeviceCheck& r);
    // A wallet address short enough for a line: its first 4 and last 2 characters from 9 on.
    static std::string ShortAddress(std::string_view a);

    // ---- Captain choice, hero video and Battle tab (HomeBattleTab.cpp, HomeLoop.cpp)
    void StartLoop(bool changed = false);
    // The video's first picture since its last start.
    void LoopFrame();
    // The video's clock and the hero picture, each frame while the screens are visible.
    void AnimateHero(float dt);
    void BattleTab(const ProfileView* p);
    ButtonPtr Arrow(std::string glyph, std::function<void()> onClick);
    void ChangeCaptain(int step);

    // ---- Cards tab (HomeCards.cpp)
    void CardsTab(const ProfileView& p);
    // A tile w wide for a card the card table knows.
    ElementPtr Tile(const CardView& card, float w, bool inDeck, std::function<void()> onTap);
    ElementPtr Details(const ProfileView& p, const CardView& card);
    void TapCollection(const CardView& card);
    void TapDeck(const ProfileView& p, const std::string& deckCard);
    void UpgradeCard(const std::string& card);
    static std::string CardText(const Sim::CardDef& def);

    // ---- The areas' members that the shell calls (each in its area's file)
    void ChestsTab(const ProfileView& p); // HomeChests.cpp
    void UpdateChestTimers();
    void AnimateChest(SlotView& s, float dt);
    void UpdateReveal(float dt);        // HomeReveal.cpp
    void ShopTab(const ProfileView& p); // HomeShop.cpp
    void OrderPolled(const std::string& order, const std::optional<std::string>& status);
    void OpenPass(); // HomePass.cpp
    void MatsuriPass(const ProfileView& p);
    void OpenWardrobe(); // HomeWardrobe.cpp
    void Wardrobe(const ProfileView& p);

    // ---- Fields
    MetaApi& api;
    IHandler& handler;
    CardArt cardArt;
    ArtKit& kit;
    Context context;
    // Replies that arrive after the screens are gone find this expired.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    int changedToken = 0;

    ElementPtr screen;
    std::shared_ptr<Engine::Ui::ScrollView> content;
    ElementPtr popup;
    ElementPtr battleDock;
    LabelPtr captainName;
    ElementPtr captainBar;
    std::array<ElementPtr, 4> tabIcons{}; // the wooden tab bar's icons; null in the text bar
    std::array<ButtonPtr, 4> tabs{};
    std::vector<std::shared_ptr<CardFace>> liveCards;
    ElementPtr fireflyLayer;
    std::array<ElementPtr, 16> flies{};
    std::array<std::array<float, 4>, 16> flyData{}; // x fraction, y fraction, phase, speed
    float flyT = 0;
    LabelPtr name, trophies, coins, gems;
    bool paperHeader = false; // the header's texts are ink on a paper strip
    LabelPtr toast;
    int tab = 0;
    std::optional<std::string> selected; // the Cards tab's selected card id
    float toastT = 0;
    double fetchedAt = 0; // when the drawn profile arrived: base of the chest countdowns
    std::string server;
    ArtRandom rng{11};
    // Swaying elements of the current drawing, stepped by the stall animation; a deque, so that
    // the reference Wob hands out stays valid while more are added.
    std::deque<Wobble> wobbles;

    // The festival stall (HomeStall.cpp); a redraw drops the scene and the motes, the clocks run on.
    struct StallState {
        ElementPtr scene;     // the tab's scene, or null
        ElementPtr moteLayer; // the stall's mote layer, or null
        std::vector<Mote> motes;
        std::vector<std::array<float, 4>> sparkleSpots; // x, y, spread, kind (above 0: icy)
        float stallT = 0, emberT = 0, sparkleT = 0;
    } stall;

    // The wallet sign-in overlay.
    struct WalletState {
        int mode = WalletClosed;
        ElementPtr layer, lantern, glow;
        LabelPtr title, code, where, text, status;
        ButtonPtr go, no;
        std::function<void()> action;
        float t = 0;
        std::optional<DeviceStart> signIn; // the running attempt's codes
        double ends = 0, next = 0;         // when the code runs out and the next poll is due
        bool asking = false, trouble = false;
        int attempt = 0; // raised by every close and every new attempt
    } wallet;

    // The captain of the Battle tab and its hero video and picture.
    std::string captain = "kitsune";
    struct HeroState {
        std::unique_ptr<Engine::VideoPlayer> player;
        TexturePtr texture;  // the player's 1080 by 1920 target
        TexturePtr heroLoop; // the target once the current video has shown a frame, else null
        std::shared_ptr<LivingPicture> hero;
    } loop;

    // The Chests tab and the opening of a chest.
    struct ChestsState {
        std::vector<SlotView> slots;
        std::optional<std::vector<OddsView>> odds;
        int openingSlot = -1;
        float openingT = 0, openingSize = 0;
        Vec2 openingFrom;
    } chests;
    std::unique_ptr<Reveal> reveal;

    // The Shop tab and a gem order awaiting payment.
    struct ShopState {
        std::optional<std::vector<OfferView>> offers;
        std::optional<std::string> pendingOrder;
        float pollT = 0;
    } shop;

    // The pass page's scroll target (-1: none) and the wardrobe's shelf and item on trial.
    int scrollToTier = -1;
    std::string wardrobeKind = "captain";
    std::optional<std::string> trying;
};

template <typename F>
auto Home::Guard(F fn) const {
    return [life = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) {
        if (!life.expired()) fn(std::forward<decltype(args)>(args)...);
    };
}

} // namespace Quildor::Arena
