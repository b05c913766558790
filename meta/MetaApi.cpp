/*
 * Turns calls into HTTP requests to one server and keeps the account and the last good answers.
 * SetServer comes first, since the base it derives prefixes request addresses and the keys the
 * account is stored under. Run carries the account and records status and error; Fetch serves the
 * launch and version checks and touches neither. Both remember the base they were sent to and drop
 * a reply once the client is gone or has moved. SetProfile and SetWardrobe put parsed answers into
 * the cache, and SetProfile also tells the subscribers.
 */
#include "meta/MetaApi.h"

#include <exception>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/HttpHost.h"
#include "engine/net/Uri.h"
#include "meta/MetaBodies.h"
#include "meta/MetaJson.h"

namespace Quildor::Arena {

namespace {

// The machine's product name as the firmware reports it, the desktop's stand-in for a phone's
// model name.
std::string SystemModelName() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    // If the file cannot be opened or read, the name stays empty and the fallback below is used.
    std::getline(in, name);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    return name.empty() ? std::string("Linux PC") : name;
}

// The result is a view into the caller's text and lasts only as long as that text.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

MetaApi::MetaApi(Engine::HttpHost& host, Engine::SettingsStore& settings,
                 Engine::CredentialStore& credentials)
    : MetaApi(host, settings, credentials, Options{}) {}

MetaApi::MetaApi(Engine::HttpHost& host, Engine::SettingsStore& settings,
                 Engine::CredentialStore& credentials, Options options)
    : host(host), settings(settings), credentials(credentials), options(std::move(options)) {
    // The parameter of the same name hides the member and has been moved from, so the member is
    // reached through `this`.
    if (!this->options.Clock) this->options.Clock = &Engine::Clock::Steady();
    if (this->options.DeviceModel.empty()) this->options.DeviceModel = SystemModelName();
}

MetaApi::~MetaApi() {
    *alive = false;
}

void MetaApi::SetServer(std::string_view wsUrl) {
    // Parsed before anything is assigned, so a throw leaves the old server and account in place.
    const Engine::Uri uri = Engine::Uri::Parse(Trim(wsUrl));
    const std::string scheme = uri.Scheme == "wss" ? "https" : "http";
    // A port written in the address is kept even when it is 0; the scheme's default fills in only
    // when none is known.
    const uint16_t port = uri.PortWritten || uri.Port != 0 ? uri.Port : Engine::DefaultPort(scheme);
    base = scheme + "://" + uri.HostForAddress() + ":" + std::to_string(port);
    baseHost = uri.HostForAddress();
    // Must follow the new base, because Pref builds the key from it. With nothing stored for this
    // server the client is left signed out.
    id = settings.GetString(Pref("id"));
    secret = credentials.Read(Pref("secret")).value_or("");
}

std::optional<std::string> MetaApi::HelloLine() const {
    if (id.empty()) return std::nullopt;
    return "hello " + id + " " + secret;
}

std::string MetaApi::DownloadUrl() const {
    return base.value_or("") + "/download/android";
}

std::optional<CosmeticView> MetaApi::Item(std::string_view itemId) const {
    if (itemId.empty() || !catalog) return std::nullopt;
    for (const CosmeticView& item : *catalog) {
        // Returned as a copy, so it stays valid when SetWardrobe replaces the catalogue.
        if (item.id == itemId) return item;
    }
    return std::nullopt;
}

int MetaApi::SubscribeChanged(ChangedHandler handler) {
    // Tokens count up and are not handed out again, so a late unsubscribe cannot remove another
    // listener.
    const int token = nextToken++;
    changed.emplace(token, std::move(handler));
    return token;
}

void MetaApi::UnsubscribeChanged(int token) {
    changed.erase(token);
}

// The base is part of the key, so each server has its own account and switching back finds the
// earlier one.
std::string MetaApi::Pref(std::string_view what) const {
    return "acct:" + base.value_or("") + ":" + std::string(what);
}

// Takes the account into use and stores it under the current base, so the base must be set first.
// The id goes to the settings and the secret to the credential store.
void MetaApi::UseAccount(std::string accountId, std::string key) {
    id = std::move(accountId);
    secret = std::move(key);
    settings.SetString(Pref("id"), id);
    // The stores log a failed write; the account then holds for this run only.
    (void)credentials.Store(Pref("secret"), secret);
    (void)settings.Save();
    // The pass and wardrobe belong to the account before. The catalogue stays, and the profile
    // stays until a reply replaces it.
    passNow.reset();
    wardrobeNow.reset();
}

// Removes only the current server's account. The cached profile, pass and wardrobe are left as
// they are.
void MetaApi::ForgetAccount() {
    settings.Delete(Pref("id"));
    (void)credentials.Delete(Pref("secret"));
    (void)settings.Save();
    id.clear();
    secret.clear();
}

double MetaApi::Now() const {
    return options.Clock->Now();
}

void MetaApi::Run(std::string method, std::string path, std::optional<std::string> body, ReplyDone done) {
    Engine::HttpRequest request;
    request.Method = std::move(method);
    request.Url = base.value_or("") + path;
    request.Timeout = options.Timeout;
    if (body) {
        request.Headers.emplace_back("Content-Type", "application/json");
        request.Body = std::move(body);
    }
    // Without an account the request goes out with no authorization, as one that creates an
    // account must.
    if (!id.empty()) request.Headers.emplace_back("Authorization", "Bearer " + id + ":" + secret);

    // The account, the profile and everything cached belong to the base the request went to: a
    // reply that comes back after a switch to another base must not land on that one's.
    host.Start(std::move(request), [this, life = std::weak_ptr<bool>(alive), sentTo = base.value_or(""),
                                    done = std::move(done)](const Engine::HttpResponse& response) {
        // Tested before any member is touched, since `this` may be gone. In that case the caller's
        // callback is not run.
        if (life.expired()) return;
        if (!StillOn(sentTo)) {
            error = std::string(ServerChangedText);
            done(Reply{});
            return;
        }
        // Status and error are set before done runs, so the callback can read both from the
        // client.
        statusCode = response.Status;
        Reply reply;
        reply.Status = response.Status;
        // Completed is tested too, because a status of 0 would pass the comparison with 400.
        if (response.Completed && response.Status < 400) {
            error.reset();
            reply.Text = response.Body;
        } else {
            error = FailureText(response);
        }
        done(reply);
    });
}

// Goes from the most specific cause to the least: an unknown account, then the server's own
// message, then a connection problem. A 404 whose body holds an "error" text shows that text,
// while a 503 with a plain page falls through to "Cannot reach".
std::string MetaApi::FailureText(const Engine::HttpResponse& response) const {
    if (response.Status == 401) return std::string(NotRecognisedText);
    if (response.Status >= 400 && response.Body.find("\"error\"") != std::string::npos) {
        // An error body that cannot be read is still a failure, told as an answer not understood.
        const auto reply = MetaJson::FromJson<ErrorReply>(response.Body);
        return reply ? reply->error : std::string(NotUnderstoodText);
    }
    if (base && base->starts_with("https://")) {
        return "Cannot reach the game server (" + response.Error + "). Check your connection and try again.";
    }
    return "Cannot reach the game server at " + baseHost + " (" + response.Error +
           "). Is it running on your computer, with the phone on the same Wi-Fi?";
}

bool MetaApi::StillOn(const std::string& sentTo) const {
    if (base.value_or("") == sentTo) return true;
    // The path stays out of the line: it may hold a sign-in device code.
    Engine::Log("Quildor meta: dropped an answer from " + sentTo + ", which the client has left for " +
                base.value_or("no server"));
    return false;
}

void MetaApi::NotUnderstood() {
    error = std::string(NotUnderstoodText);
}

// Sends no account and leaves error and statusCode alone, so a background check cannot overwrite
// the message of something the player did.
void MetaApi::Fetch(std::string path, std::function<void(std::optional<std::string>)> done) {
    Engine::HttpRequest request;
    request.Url = base.value_or("") + path;
    request.Timeout = options.Timeout;
    host.Start(std::move(request), [this, life = std::weak_ptr<bool>(alive), sentTo = base.value_or(""),
                                    done = std::move(done)](const Engine::HttpResponse& response) {
        if (life.expired()) return;
        if (!StillOn(sentTo)) {
            done(std::nullopt);
            return;
        }
        // A refusal (400 or more) is a failed check like a lost connection: the cached value stays.
        if (response.Completed && response.Status < 400) {
            done(response.Body);
        } else {
            done(std::nullopt);
        }
    });
}

void MetaApi::CheckLaunch(BoolDone done) {
    if (!launchLive && base && Now() - launchCheckedAt >= 60.0) {
        // Stamped before the reply is in, so further calls within the minute use the cached value
        // and a failed check also waits its turn. The starting value of -999 lets the first call
        // through: at 5 s the difference is 1004.
        launchCheckedAt = Now();
        Fetch("/api/web/launch", [this, done = std::move(done)](std::optional<std::string> text) {
            if (text) {
                // An empty answer counts as not live, while one that cannot be parsed keeps the
                // cached value.
                if (text->empty()) {
                    launchLive = false;
                } else if (const auto reply = MetaJson::FromJson<LaunchView>(*text)) {
                    launchLive = reply->live;
                }
            }
            if (done) done(launchLive);
        });
        return;
    }
    if (done) done(launchLive);
}

void MetaApi::CheckVersion(std::function<void(int32_t)> done) {
    if (!base) {
        if (done) done(serverRules);
        return;
    }
    Fetch("/api/web/version", [this, done = std::move(done)](std::optional<std::string> text) {
        if (text) {
            if (text->empty()) {
                // An empty answer resets the version to -1, the value held before any check; a
                // failed or unreadable one keeps the last known version.
                serverRules = -1;
            } else if (const auto reply = MetaJson::FromJson<VersionView>(*text)) {
                serverRules = reply->rules;
            }
        }
        if (done) done(serverRules);
    });
}

void MetaApi::SetProfile(std::optional<ProfileView> p) {
    // No profile means nothing to take: the cached one stays and nobody is told.
    if (!p) return;
    profile = std::move(p);
    // Listeners may subscribe or leave while being told; tell those present now.
    std::vector<ChangedHandler> listeners;
    // The handlers are copied, so one that unsubscribes during the round does not break the loop,
    // but a listener removed this way is still called once more.
    for (const auto& [token, handler] : changed) listeners.push_back(handler);
    for (const ChangedHandler& handler : listeners) {
        try {
            // Passes the cached object itself: if a listener causes another SetProfile, those
            // after it see the newer profile.
            if (handler) handler(*profile);
        } catch (const std::exception& e) {
            // One failing listener is logged and the rest are still told.
            Engine::Log(std::string("Quildor meta: a profile listener failed: ") + e.what());
        }
    }
}

void MetaApi::SetWardrobe(std::optional<WardrobeView> w) {
    if (!w) return;
    // Copied before w is moved from. A wardrobe without items keeps the catalogue loaded earlier.
    if (w->items) catalog = w->items;
    wardrobeNow = std::move(w);
}

} // namespace Quildor::Arena
