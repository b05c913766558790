#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "meta/DeviceStart.h"
#include "meta/Loot.h"
#include "meta/OddsView.h"
#include "meta/OfferView.h"
#include "meta/PassView.h"
#include "meta/ProfileView.h"
#include "meta/WardrobeView.h"

namespace Quildor::Engine {
class Clock;
class CredentialStore;
class HttpHost;
class SettingsStore;
struct HttpResponse;
} // namespace Quildor::Engine

namespace Quildor::Arena {

// The game's client of the meta-game service (account, profile, cards, chests, shop, orders,
// wallet sign-in, wardrobe, season pass), an HTTP service with JSON bodies at the battle server's
// host and port. Every request runs on the HTTP host and completes in its Poll, on the main
// thread: each operation calls its callback exactly once, after the cached state (and `Changed`,
// when the reply carried a profile) was updated. A failure leaves the player's text in Error().
// A reply that arrives after SetServer moved the client to another base is not taken: it changes
// neither the account nor anything cached (StatusCode included), and its operation fails with
// ServerChangedText (the launch and version checks answer with their cached value, as after any
// failed check).
class MetaApi {
public:
    static constexpr std::string_view NotRecognisedText = "Account not recognised by this server";
    static constexpr std::string_view NotUnderstoodText =
        "The server sent an answer the game does not understand. Try again later.";
    static constexpr std::string_view WalletClosedText =
        "Wallet sign-in is not open on this server yet. Try again later.";
    // An answer from a server the client has left since: it is not taken.
    static constexpr std::string_view ServerChangedText =
        "The game switched to another server before this answer came. Try again.";

    struct Options {
        std::chrono::milliseconds Timeout{10000};
        // Seconds since the program started; must outlive the client. None: the steady clock.
        const Engine::Clock* Clock = nullptr;
        // The name the wallet sign-in gives for this device; the default asks the system.
        std::string DeviceModel;
    };

    using BoolDone = std::function<void(bool)>;
    using WardrobeDone = std::function<void(std::optional<WardrobeView>)>;
    using PassDone = std::function<void(std::optional<PassView>)>;
    using ChangedHandler = std::function<void(const ProfileView&)>;

    MetaApi(Engine::HttpHost& host, Engine::SettingsStore& settings, Engine::CredentialStore& credentials);
    MetaApi(Engine::HttpHost& host, Engine::SettingsStore& settings, Engine::CredentialStore& credentials,
            Options options);
    ~MetaApi();
    MetaApi(const MetaApi&) = delete;
    MetaApi& operator=(const MetaApi&) = delete;

    // Derives the service base from the battle server's WebSocket address and loads the account
    // stored for it. Throws Engine::UriFormatError, changing nothing, for text that is not an
    // absolute address. Cached state stays.
    void SetServer(std::string_view wsUrl);

    const std::optional<std::string>& Base() const { return base; }
    const std::string& Id() const { return id; }
    bool SignedIn() const { return !id.empty(); }
    const std::optional<std::string>& Error() const { return error; }
    int64_t StatusCode() const { return statusCode; }
    const std::optional<ProfileView>& Profile() const { return profile; }
    const std::optional<std::vector<CosmeticView>>& Catalog() const { return catalog; }
    const std::optional<WardrobeView>& WardrobeNow() const { return wardrobeNow; }
    const std::optional<PassView>& PassNow() const { return passNow; }
    bool LaunchLive() const { return launchLive; }
    int32_t ServerRules() const { return serverRules; }

    // "hello <id> <secret>", the first line on the battle connection; nothing without an account.
    std::optional<std::string> HelloLine() const;
    // The page that offers the new version of the game.
    std::string DownloadUrl() const;
    // The first catalogue entry with this id; nothing for an empty id or without a catalogue.
    std::optional<CosmeticView> Item(std::string_view itemId) const;

    // Raised, synchronously, each time a reply replaces the cached profile.
    int SubscribeChanged(ChangedHandler handler);
    void UnsubscribeChanged(int token);

    // Whether the real-money gem packs are open: asks at most once a minute and never again once
    // they are; otherwise answers at once from the cached value.
    void CheckLaunch(BoolDone done = {});
    // The service's rules version, asked whenever a base is set (-1 at once when none is).
    void CheckVersion(std::function<void(int32_t)> done = {});

    // Makes sure an account is held and the profile is fresh: a guest account is made when none
    // is held, and once more when the service does not recognise the held one (status 401).
    void SignIn(BoolDone done);
    void Refresh(BoolDone done = {});
    void Rename(std::string name, BoolDone done = {});
    void SetDeck(std::vector<std::string> deck, BoolDone done = {});
    void Upgrade(std::string card, BoolDone done = {});
    void Unlock(int32_t slot, BoolDone done = {});
    void Buy(std::string offer, BoolDone done = {});
    void Open(int32_t slot, bool payGems, std::function<void(std::optional<Loot>)> done);
    void Odds(std::function<void(std::optional<std::vector<OddsView>>)> done);
    void Shop(std::function<void(std::optional<std::vector<OfferView>>)> done);

    // Wallet sign-in on another device: start (codes and the page to open), polls until "done"
    // takes the wallet's account into use, and sign-out (which also succeeds on a 401).
    void StartDeviceSignIn(std::function<void(std::optional<DeviceStart>)> done);
    void PollDeviceSignIn(std::string deviceCode, std::function<void(std::optional<DeviceCheck>)> done);
    void SignOutDevice(BoolDone done);

    // A gem-pack payment: the order id and the checkout page (an address on the service's own
    // host), then the order's status.
    void Order(std::string pack,
               std::function<void(std::optional<std::string>, std::optional<std::string>)> done);
    void OrderStatus(std::string order, std::function<void(std::optional<std::string>)> done);

    void LoadCatalog(BoolDone done = {});
    void Wardrobe(WardrobeDone done);
    void BuyItem(std::string item, WardrobeDone done = {});
    void Equip(std::string kind, std::string item, WardrobeDone done = {}, int32_t slot = 0,
               std::string card = "");
    void Pass(PassDone done);
    void Claim(int32_t tier,
               std::function<void(std::optional<PassView>, std::optional<std::vector<RewardView>>)> done);
    void BuyPremium(PassDone done);

private:
    // What the request routine hands its continuation: the reply text on success, nothing after
    // a failure (whose text is then in `error`), and the status either way (0 for a reply from a
    // base the client has left).
    struct Reply {
        std::optional<std::string> Text;
        long Status = 0;
    };
    using ReplyDone = std::function<void(const Reply&)>;

    std::string Pref(std::string_view what) const;
    void UseAccount(std::string accountId, std::string key);
    void ForgetAccount();
    void Run(std::string method, std::string path, std::optional<std::string> body, ReplyDone done);
    void Fetch(std::string path, std::function<void(std::optional<std::string>)> done);
    std::string FailureText(const Engine::HttpResponse& response) const;
    // Whether a reply to a request sent to `sentTo` may still be taken; logs the one dropped.
    bool StillOn(const std::string& sentTo) const;
    void NotUnderstood();
    void SetProfile(std::optional<ProfileView> p);
    void SetWardrobe(std::optional<WardrobeView> w);
    void ProfileCall(std::string method, std::string path, std::optional<std::string> body,
                     std::function<void(bool ok, long status)> done);
    // A wardrobe change whose reply carries the wardrobe and the profile.
    void WardrobeChange(std::string path, std::string body, WardrobeDone done);
    void CreateGuest(BoolDone done);
    double Now() const;

    Engine::HttpHost& host;
    Engine::SettingsStore& settings;
    Engine::CredentialStore& credentials;
    Options options;
    std::optional<std::string> base;
    std::string baseHost;
    std::string id;
    std::string secret;
    std::optional<std::string> error;
    int64_t statusCode = 0;
    std::optional<ProfileView> profile;
    std::map<int, ChangedHandler> changed;
    int nextToken = 1;
    std::optional<std::vector<CosmeticView>> catalog;
    std::optional<WardrobeView> wardrobeNow;
    std::optional<PassView> passNow;
    bool launchLive = false;
    double launchCheckedAt = -999;
    int32_t serverRules = -1;
    // Completions of requests still in flight check this, so that none runs after the client is
    // gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Quildor::Arena
