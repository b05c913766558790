#pragma once
// The battle HUD and the UI kit that every screen of the game is built with.
//
// File map (each file opens with a line saying what it holds; each area keeps its state in a
// nested struct of its own below, owned by its file):
//   HudKit.cpp         the kit's theme and shared helpers: Fill, Round, SetBorder, Text, Slice,
//                      StyleField, Plate, RarityColor, ShortName; the HUD's own Layer, Picture and
//                      EaseOutBack
//   HudKitButtons.cpp  MenuButton and the button art the HUD lends the kit
//   HudFrame.cpp       the HUD's construction and its element tree: top bar, arena, hand panel,
//                      labels, toast, hint, dragged card, menu
//   HudFrameTick.cpp   the frame in order, the safe area, the conversions between screen and
//                      panel, the arena's screen rectangle, the energy lamp, the host's calls
//   HudFrameShows.cpp  lanterns and their pops, clock, names, status, statistics, tower labels,
//                      toast, hint, menu, sound cues
//   HudHand.cpp        the hand slots and the Next card, energy number and bar, the dragged card,
//                      the slots' pointer handling and the self-test hooks
//   HudEmotes.cpp      the emote button, wheel and bubbles
//   HudBanners.cpp     the count-down stamp and the cloth banners
//   HudSparks.cpp      the spark pool
//   HudEnd.cpp         the end-of-match screen's elements and the rope
//   HudEndTick.cpp     the end screen's start, timeline, skip and end
//   HudEndRewards.cpp  the reward text read into the end screen's count-up and chest
//   HudClip.cpp        the captain clip: the still, the video and its unpacked picture
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/Element.h"
#include "engine/ui/Label.h"
#include "engine/ui/MeshContext.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextField.h"
#include "render/ArtRandom.h"
#include "sim/PlayerState.h"
#include "sim/Rarity.h"

namespace Quildor::Engine {
class GlRenderer;
class VideoPlayer;
} // namespace Quildor::Engine

namespace Quildor::Testing {
struct HudTestAccess;
struct HudInside;
} // namespace Quildor::Testing

namespace Quildor::Arena {

class ArtKit;
class CardFace;
namespace Ui = Engine::Ui;
using Engine::Color;
using Engine::MaterialPtr;
using Engine::Rect;
using Engine::SpritePtr;
using Engine::TexturePtr;
using Engine::Vec2;

// The battle's on-screen interface. Its static UI kit (theme colours, text and button styles,
// plates, rarity colours, short names, easing) gives every screen of the game one look. The kit's
// helpers only style the elements they make or are given; none adds an element to a parent. All
// lengths are panel units, reference pixels of the 1080-wide portrait page, y down. Main thread
// only.
class Hud final {
public:
    // ---- UI kit (HudKit.cpp, HudKitButtons.cpp)

    // The dark plum of panels.
    static constexpr Color Panel{0.10f, 0.07f, 0.13f, 0.94f};
    // The accent colour: energy, accent buttons (a menu button of exactly this colour gets the red
    // button art).
    static constexpr Color EnergyColor{1, 0.55f, 0.28f, 1};

    // The UI sprites "button-red" and "button-dark", lent by the HUD when it is built; null before
    // that and when the resource is missing.
    static inline SpritePtr ButtonArt;
    static inline SpritePtr ButtonDarkArt;

    // Positions e absolutely with all four insets 0, so that it covers its parent.
    static void Fill(Ui::Element& e);
    // All four corner radii of e.
    static void Round(Ui::Element& e, float r);
    // All four border colours of e; the widths are the caller's.
    static void SetBorder(Ui::Element& e, Color c);
    // A label reading s in the kit's text style: centred, outlined and with a drop shadow that
    // grow with the size; the pointer passes through it.
    static std::shared_ptr<Ui::Label> Text(std::string s, float size, Color c);
    // A big themed button of the colour that calls onClick when clicked: the red button art for
    // exactly EnergyColor, the dark art for any other colour, a flat rounded box where the art is
    // missing (or no HUD lent it yet).
    static std::shared_ptr<Ui::Button> MenuButton(std::string text, Color color,
                                                  std::function<void()> onClick);
    // The nine-slice borders of e from the sprite's borders, in whole texels; nothing without one.
    static void Slice(Ui::Element& e, const SpritePtr& pic);
    // Styles the input box of a one-line text field (not the field around it).
    static void StyleField(Ui::TextField& field);
    // Turns e into a dark rounded plate with a faint warm border; always true.
    static bool Plate(Ui::Element& e);
    // The colour of a card rarity; any value outside Rare to Legendary reads as Common.
    static Color RarityColor(Sim::Rarity r);
    // The display name of a card, tower or item id: "-tower" dropped, dashes as spaces, the first
    // character upper-cased ("taiko-tower" reads "Taiko", "kasa-obake" "Kasa obake").
    static std::string ShortName(std::string_view id);

    // ---- The HUD (HudFrame*.cpp and the files of each area)

    static constexpr float EmoteLife = 2.4f; // seconds an emote bubble lives
    static constexpr float EmoteGap = 3;     // seconds between the player's own emotes
    static constexpr float DragFade = 0.16f; // seconds the dragged card takes to fade
    static constexpr float ClothW = 920;
    static constexpr float ClothFall = 0.28f;
    static constexpr float ClothExit = 0.35f;
    static constexpr float CrownPop = 0.45f; // seconds a newly lit lantern icon pops
    static constexpr int ClipW = 720, ClipH = 896;
    static constexpr float HeadTop = 210;
    static constexpr float RopeY = 26, RopeSag = 64, RopeW = 1080;

    // Where the player's actions go; the director implements it. Points are screen points
    // (device pixels, origin at the bottom left, y up).
    class IHandler {
    public:
        virtual ~IHandler() = default;
        // A press landed on hand slot 0 to 3, which holds the pointer from now on.
        virtual void CardDown(int slot, Vec2 screen) = 0;
        // The pointer moved, or was released, while that slot held it; overHand: at or below the
        // top edge of the hand panel.
        virtual void CardMove(int slot, Vec2 screen, bool overHand) = 0;
        virtual void CardUp(int slot, Vec2 screen, bool overHand) = 0;
        // The toolkit gave up on the pointer of that slot.
        virtual void CardCancel(int slot) = 0;
        // A press that nothing on its way stopped: the arena, or the top bar outside the clock.
        virtual void ArenaTap(Vec2 screen) = 0;
        virtual void PlayAgain() = 0;
        // A press on the clock.
        virtual void ToggleStats() = 0;
        // "Play online" with the server field's text as it stands.
        virtual void Online(const std::string& url) = 0;
        virtual void Practice() = 0;
        virtual void Cancel() = 0;
        // An emote picked on the wheel once the player's cooldown ran out.
        virtual void Emote(const std::string& id) = 0;
    };

    // The HUD's sound cues by name ("emote", "drum", "slam", "lantern", "cheer", "slump"); the HUD
    // plays nothing itself. A listener that throws is logged and the others still hear the cue.
    class CueEvent {
    public:
        using Listener = std::function<void(std::string_view cue)>;
        // A token for Unsubscribe.
        int Subscribe(Listener listener);
        void Unsubscribe(int token);

    private:
        friend class Hud;
        std::map<int, Listener> listeners;
        int next = 1;
    };
    CueEvent Cue;

    // The still picture of a card for faces without painted art (the director's card-art provider).
    using CardArt = std::function<SpritePtr(int card)>;

    // Builds the whole HUD on a panel of its own and lends the kit its art. The director makes
    // exactly one, after the art kit and before the home screens. Options choose the panel's text
    // measurer (tests measure with fixed advances).
    Hud(IHandler& handler, CardArt cardArt, ArtKit& kit, Ui::Panel::Options options = {});
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // --- For the host: the panel (for its input), the screen in device pixels with its safe area
    // (origin at the bottom left; the whole screen on the desktop), and drawing over the scene
    // without clearing it.
    Ui::Panel& UiPanel() { return *panel; }
    void SetScreen(int widthPixels, int heightPixels);
    void SetScreen(int widthPixels, int heightPixels, Rect safeArea);
    // Brings the panel's layout up to what the frame's calls changed; Draw does it first.
    void Layout();
    void Draw(Engine::GlRenderer& renderer);

    // --- The frame and the top bar
    // Once a frame, with the unscaled frame time: the panel's clock and layout, the safe area,
    // banners, end screen, sparks, lantern pops, emotes, toast, hint, lamp, card faces and the
    // dragged card.
    void Tick(float dt);
    // The safe-area container, where the home screens are built.
    Ui::Element& SafeRoot() { return *frame.safe; }
    // The lantern icons of each side, lit and unlit (null: the default ones), and the glow of the
    // player's lanterns on the end screen. The icons change at the next SetCrowns.
    void SetLanterns(SpritePtr ownOn, SpritePtr ownOff, SpritePtr enemyOn, SpritePtr enemyOff,
                     Color ownLight);
    void SetNames(std::string own, std::string enemy);
    void SetStatus(std::string text);
    // Lanterns lit on each side; one newly lit pops.
    void SetCrowns(int own, int enemy);
    void SetClock(std::string time, std::string label, bool urgent);
    // Tower label i (0 to 5) centred on a screen point, in the side's colour, or hidden (keeping
    // its text and place).
    void TowerLabel(int i, Vec2 screen, std::string text, bool own, bool visible);
    // The statistics overlay; its text changes only while shown.
    void SetStats(std::string text, bool show);
    // The screen between the top bar and the hand panel within the safe area, in screen pixels
    // (x, y the bottom-left corner); the whole screen until the HUD is laid out.
    Rect ArenaScreenRect() const;
    // A line shown for 1.4 s, fading over its last 0.3.
    void Toast(std::string text);
    // A lesson hint that eases in and fades out over its last 0.4 s.
    void Hint(std::string text, float seconds = 4.5f);
    bool Hinting() const { return frame.hintT > 0; }
    // Fades the hint out at once.
    void ClearHint();
    // The title and connecting menu; its status line takes the text either way.
    void ShowMenu(bool show, std::string text);
    void SetServer(std::string url);
    // With home screens the menu is the connecting screen ("Cancel") and the end screen's button
    // reads "Continue"; without them (the tool modes) the title screen with the server field and
    // both play buttons, and "Play again".
    void SetHomeMode(bool home);

    // --- The hand (HudHand.cpp)
    // The local player's hand, Next card and energy, every frame of a match: energy in points as
    // shown, lifted the slot dragged or on its way (-1: none), held the slot pressed or selected
    // (-1: none), reserved milli-energy set aside for a play in flight.
    void SetHand(const Sim::PlayerState& p, float energy, int lifted, int held, int reserved = 0);
    // The card following a drag over the hand: placed at the screen point (unless (0, 0)), shown,
    // or faded out within DragFade.
    void DragCard(int card, Vec2 screen, bool show);
    // The centre of hand slot 0 to 3 on the panel, as drawn.
    Vec2 SlotCentre(int slot) const;
    Vec2 ScreenToPanel(Vec2 screen) const { return ToPanel(screen); }
    // A synthetic mouse event at a panel point, dispatched as a touch is: Down a press, Up a
    // release, anything else a move.
    void Inject(Ui::PointerEventType type, Vec2 panelPoint);

    // --- Emotes (HudEmotes.cpp)
    // At each match set-up: whether emotes are on, the wheel's ids (UI sprite names) and the word
    // of an id (may be empty).
    void SetEmotes(bool on, std::vector<std::string> wheelIds,
                   std::function<std::string(std::string_view)> word);
    // The screen points of both captain halls; (0, 0) keeps that anchor.
    void SetHallSpots(Vec2 ownScreen, Vec2 enemyScreen);
    void ShowEmote(bool own, std::string_view id);

    // --- Banners (HudBanners.cpp)
    // "Quildor!" and single digits are stamped; every other text drops in on a cloth.
    void Banner(std::string_view text, Color color, float seconds = 2);

    // --- The end screen (HudEnd*.cpp)
    void ShowEnd(std::string title, Color color, std::string score, std::string reason, int crownsWon = -1);
    void HideEnd();
    void SetEndExtra(std::string text, std::string chestKind = {}, int stamps = -1,
                     std::string stampNote = {});
    // The player's chosen captain for the end screen's picture and clip (the director points it
    // at the home screens' choice); empty: "kitsune".
    std::function<std::string()> ChosenCaptain;

private:
    friend struct Testing::HudTestAccess;

    // ---- UI kit (HudKit.cpp, HudKitButtons.cpp)

    // The HUD's warm white for its own texts, and the end screen's spark tint.
    static constexpr Color Cream{1, 0.95f, 0.84f, 1};
    static constexpr Color Warm{1, 0.66f, 0.30f, 1};

    // The shared art kit, lent by the HUD when it is built (null before).
    static inline ArtKit* art = nullptr;
    // Lends the kit its art: the kit itself and the two button sprites looked up in it. The HUD's
    // constructor calls it, once; a second HUD would overwrite them.
    static void LendArt(ArtKit& kit);

    // An element stretched over its parent that the pointer passes through: a layer to stack
    // animated pieces in.
    static Ui::ElementPtr Layer();
    // An absolutely placed picture of w by h that the pointer passes through, showing the whole of
    // pic, else of tex (pic wins when both are given), aspect kept.
    static Ui::ElementPtr Picture(float w, float h, TexturePtr tex = nullptr, SpritePtr pic = nullptr);
    // A uniform scale and a rotation in degrees, for an element's scale and rotate styles.
    static Vec2 Uniform(float s) { return {s, s}; }
    static float Degrees(float d) { return d; }
    // The overshooting ease-out of pops: 0 at 0, 1 at 1, about 1.0998 near 0.58; k is already
    // clamped to 0..1.
    static float EaseOutBack(float k);

    // ---- The HUD's state, one struct per area, each owned by its files.

    // A hand slot or the Next card (HudHand.cpp).
    struct Slot {
        std::unique_ptr<CardFace> face;
        float dealT = 0;   // seconds left of the deal; 0.3 when one starts
        bool held = false; // as SetHand last said
        Ui::Element& el() const;
    };

    // The frame, top bar, lamp, labels, toast, hint and menu (HudFrame*.cpp).
    struct Frame {
        SpritePtr ownLit, ownUnlit, enemyLit, enemyUnlit;
        Color ownGlow{1, 0.66f, 0.28f, 1};
        Ui::ElementPtr root, safe, top, bottom, menu;
        std::shared_ptr<Ui::TextField> server;
        std::shared_ptr<Ui::Label> menuStatus, status, ownName, enemyName;
        Ui::ElementPtr menuButtons;
        std::shared_ptr<Ui::Button> cancelButton;
        std::shared_ptr<Ui::Label> timer, phase, toast, stats;
        std::array<Ui::ElementPtr, 3> ownCrowns, enemyCrowns;
        std::array<float, 3> ownPop{}, enemyPop{};
        std::int32_t shownOwn = 0, shownEnemy = 0;
        std::array<std::shared_ptr<Ui::Label>, 6> towerLabels;
        SpritePtr crown, crownEmpty;
        bool paintedCrown = false;
        float toastT = 0;
        Ui::ElementPtr hintBox;
        std::shared_ptr<Ui::Label> hint;
        float hintT = 0, hintIn = 0;
        Rect lastSafe;
        Ui::ElementPtr energyHalo, lampEl;
        float energyFlash = 0, energyT = 0;
    };

    // The hand, energy number and bar, the dragged card (HudHand.cpp).
    struct Hand {
        std::array<Slot, 4> slots;
        Slot next;
        std::shared_ptr<Ui::Label> energyText;
        Ui::ElementPtr energyFill, energyEdge, energyBar;
        std::int32_t lastEnergy = -1; // whole energy last shown; -1 before the first SetHand
        Ui::ElementPtr dragCard;
        std::unique_ptr<CardFace> dragFace;
        float dragFadeT = 0;
        Vec2 nextCentre; // the Next card's centre on the panel, as laid out
        bool dragShown = false;
    };

    // An emote bubble (HudEmotes.cpp).
    struct Bubble {
        Ui::ElementPtr box, glow, pic;
        std::shared_ptr<Ui::Label> word;
        float t = -1; // seconds since shown; -1 idle
    };
    struct Emotes {
        Ui::ElementPtr emoteButton, emoteWheel;
        std::shared_ptr<Ui::Label> muteLabel;
        std::array<Bubble, 2> bubbles; // the player's own, the opponent's
        std::array<Ui::ElementPtr, 4> wheelSlots;
        std::vector<std::string> wheel = std::vector<std::string>(4);
        Vec2 ownHallSpot, enemyHallSpot; // panel units; (0, 0) until known
        float emoteCooldown = 0;
        bool enemyMuted = false, emotesOn = false;
        std::function<std::string(std::string_view)> emoteWord;
    };

    // The count-down stamp and the cloth banner (HudBanners.cpp).
    struct Banners {
        Ui::ElementPtr stampLayer, stampBox, stampPic, stampGlow, stampRing;
        std::shared_ptr<Ui::Label> stampText;
        float stampT = -1, stampDur = 0;
        bool stampBig = false, stampHit = false;
        Ui::ElementPtr clothLayer, clothBox, clothArt, clothShadow, clothIcon;
        std::shared_ptr<Ui::Label> clothText;
        float clothT = -1, clothDur = 0;
        bool clothHit = false;
    };

    // A spark of the pool (HudSparks.cpp).
    struct Spark {
        Ui::ElementPtr el;
        Vec2 p, v;
        float age = 0, life = -1, size = 1;
    };
    struct Sparks {
        std::array<Spark, 28> sparks;
        Ui::ElementPtr sparkLayer;
        std::int32_t liveSparks = 0;
    };

    // A lantern on the end screen's rope (HudEnd*.cpp).
    struct EndLantern {
        Ui::ElementPtr box, halo, pic;
        bool lit = false;
        float litT = 0;
    };
    struct End {
        Ui::ElementPtr passGroup;
        std::shared_ptr<Ui::Label> passText, passNote;
        std::int32_t passDelta = 0, shownPass = 0;
        Ui::ElementPtr end, endWash, endGlow, endHead, captainBox, captainPic, endTitleBox, endTitleCloth,
            ropeRow, rewardsBox, rewardsRow, darumaGroup, coinGroup, endChest;
        std::shared_ptr<Ui::Label> endTitle, endScore, endReason, endExtra, darumaText, coinText;
        std::shared_ptr<Ui::Button> againButton;
        std::array<EndLantern, 3> endLanterns;
        bool endShown = false, endQuiet = false;
        bool endCaptainCue = false, endTitleHit = false, endButtonShown = false, endRewardsShown = false,
             endChestShown = false;
        float endT = 0, endRewardsAt = 0, endChestAt = 0, endButtonAt = 0;
        std::int32_t endOutcome = 0, endLit = 0;
        std::string extraText;
        SpritePtr extraChest;
        bool extraArrived = false, extraParsed = false;
        float extraAtT = 0;
        std::int32_t darumaDelta = 0, coinDelta = 0, shownDaruma = 0, shownCoins = 0;
    };

    // The captain clip (HudClip.cpp).
    struct Clip {
        std::unique_ptr<Engine::VideoPlayer> endPlayer;
        TexturePtr endPacked, endOut;
        MaterialPtr alphaPack;
        bool endClipReady = false, endClipShown = false, endClipFailed = false;
        std::int64_t endClipFrame = -1;
    };

    friend struct Testing::HudInside;

    IHandler* handler;
    CardArt cardArt;
    std::unique_ptr<Ui::Panel> panel;
    float panelDt = 0; // frame time the panel has not been told yet
    Frame frame;
    Hand hand;
    Emotes emotes;
    Banners banners;
    Sparks sparkPool;
    End endScreen;
    Clip clip;

    // Frame (HudFrame.cpp, HudFrameTick.cpp, HudFrameShows.cpp)
    Ui::Element& CrownRow(Ui::Element& parent, const std::string& who, std::array<Ui::ElementPtr, 3>& icons,
                          Color team, std::shared_ptr<Ui::Label>& name);
    void BuildBottom(Ui::Element& safe);
    void BuildMenu();
    void TickSafeArea();
    void TickCrownPops(float dt);
    static void Pop(Ui::Element& e, float& t, float dt);
    void Raise(std::string_view cue);
    // The laid-out page in panel units (the panel's page before the first layout).
    Vec2 Page() const;
    bool LaidOut() const;
    Vec2 ToPanel(Vec2 screen) const;
    Vec2 ToScreen(Vec2 panelPoint) const;
    bool OverHand(Vec2 panelPoint) const;

    // Hand (HudHand.cpp)
    Slot MakeSlot(float w, float h, int index);
    void SetSlot(Slot& s, int card, bool affordable, bool lifted, bool held, bool deal);
    void TickHand(float dt);

    // Emotes (HudEmotes.cpp)
    void BuildEmotes(ArtKit& kit);
    void ShowWheel(bool show);
    void PickEmote(int i);
    void TickEmotes(float dt);

    // Banners and sparks (HudBanners.cpp, HudSparks.cpp)
    void BuildStamp(ArtKit& kit);
    void BuildCloth(ArtKit& kit);
    void BuildSparks(ArtKit& kit);
    // "Quildor!" or one decimal digit: a stamp, not a cloth.
    static bool IsCount(std::string_view t);
    void Stamp(std::string_view text, Color color, float seconds);
    void Cloth(std::string_view text, Color color, float seconds);
    // A cloth filling its parent and swinging from its top edge, with an icon (hidden) and a label
    // in a row; the end screen's title is one too.
    static Ui::ElementPtr MakeCloth(std::shared_ptr<Ui::Label>& text, Ui::ElementPtr& icon, float fontSize);
    // The cloth's picture, or without one a rounded red or indigo.
    static void SetClothPicture(Ui::Element& cloth, SpritePtr pic, bool red);
    // A cloth's pose at time t of a run of dur seconds (0 or less: it never leaves) dropped from
    // drop above: its offset down, scales, rotation in degrees and opacity.
    struct ClothPose {
        float y = 0, sx = 1, sy = 1, rot = 0, op = 0;
    };
    static ClothPose ClothMotion(float t, float dur, float drop);
    // Throws up to count free sparks from a panel point.
    void Burst(Vec2 at, int count, Color tint, float speed);
    void TickStamp(float dt);
    void TickCloth(float dt);
    void TickSparks(float dt);
    // The sparks' own generator, seeded once, so that pictures come out the same on every run.
    ArtRandom sparkRandom{28};

    // End screen and clip (HudEnd*.cpp, HudClip.cpp)
    void BuildEnd(ArtKit& kit);
    static Ui::ElementPtr RewardGroup(Ui::Element& parent, SpritePtr icon, float w, float h,
                                      std::shared_ptr<Ui::Label>& text);
    // The rope sagging across the row, drawn in the rope layer's coordinates.
    static void DrawRope(Ui::MeshContext& mesh);
    // The rope's height at parameter s (0 at 40 left of the row, 1 at 40 right of it).
    static float RopeHeight(float s);
    static float LanternAt(int i);
    float LanternsDone() const;
    float ButtonAt() const;
    void TickEnd(float dt);
    void TickRewards(float dt);
    void ShowRewards(bool show);
    // A press on the screen: on to the lanterns lit, then on to the button.
    void SkipEnd();
    // The still of the chosen captain, and its clip when one is named ("cheer", "slump").
    void PlayCaptain(std::string_view clipName);
    void TickClipPlayer(float dt);
    void TickCaptainClip();
    void StopCaptain();
};

} // namespace Quildor::Arena
