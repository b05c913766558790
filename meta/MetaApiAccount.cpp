// The account side of the meta-game client: sign-in with its guest fall-back, the profile calls,
// and the wallet sign-in on another device with its sign-out.
#include "engine/net/Uri.h"
#include "meta/MetaApi.h"
#include "meta/MetaBodies.h"
#include "meta/MetaJson.h"

namespace Quildor::Arena {

// Shared path for the calls that are answered with a whole ProfileView: a readable reply goes to
// SetProfile before done runs, an unreadable one to NotUnderstood. The status is passed on because
// SignIn must tell a refused account from other failures. done is called without an empty check,
// so callers must pass a real function.
void MetaApi::ProfileCall(std::string method, std::string path, std::optional<std::string> body,
                          std::function<void(bool ok, long status)> done) {
    Run(std::move(method), std::move(path), std::move(body),
        [this, done = std::move(done)](const Reply& reply) {
            bool ok = false;
            // A reply without text skips NotUnderstood: there was nothing to misread, so ok stays
            // false and the status is all the caller learns.
            if (reply.Text) {
                if (auto p = MetaJson::FromJson<ProfileView>(*reply.Text)) {
                    SetProfile(std::move(p));
                    ok = true;
                } else {
                    NotUnderstood();
                }
            }
            done(ok, reply.Status);
        });
}

namespace {

// Adapts a callback that may be empty to the two-argument form of ProfileCall, dropping the
// status. The returned function is never empty itself, which is what lets ProfileCall invoke it
// unchecked.
std::function<void(bool, long)> OkOnly(MetaApi::BoolDone done) {
    return [done = std::move(done)](bool ok, long) {
        if (done) done(ok);
    };
}

} // namespace

void MetaApi::Refresh(BoolDone done) {
    ProfileCall("GET", "/api/profile", std::nullopt, OkOnly(std::move(done)));
}

void MetaApi::Rename(std::string name, BoolDone done) {
    ProfileCall("POST", "/api/name", MetaJson::ToJson(NameBody{std::move(name)}), OkOnly(std::move(done)));
}

void MetaApi::SetDeck(std::vector<std::string> deck, BoolDone done) {
    // DeckBody writes the list under the key "cards", so a deck of a and b is sent as
    // {"cards":["a","b"]}.
    ProfileCall("POST", "/api/deck", MetaJson::ToJson(DeckBody{std::move(deck)}), OkOnly(std::move(done)));
}

void MetaApi::Upgrade(std::string card, BoolDone done) {
    // The card id is free text and has to stay one segment of the path, hence PathSegment; the
    // slot number in Unlock needs no such step.
    ProfileCall("POST", "/api/cards/" + Engine::PathSegment(card) + "/upgrade", std::nullopt,
                OkOnly(std::move(done)));
}

void MetaApi::Unlock(int32_t slot, BoolDone done) {
    ProfileCall("POST", "/api/chests/" + std::to_string(slot) + "/unlock", std::nullopt,
                OkOnly(std::move(done)));
}

void MetaApi::Buy(std::string offer, BoolDone done) {
    ProfileCall("POST", "/api/shop/buy", MetaJson::ToJson(OfferBody{std::move(offer)}),
                OkOnly(std::move(done)));
}

void MetaApi::CreateGuest(BoolDone done) {
    Run("POST", "/api/guest", MetaJson::ToJson(NameBody{"Player"}),
        [this, done = std::move(done)](const Reply& reply) {
            if (!reply.Text) {
                if (done) done(false);
                return;
            }
            auto guest = MetaJson::FromJson<GuestReply>(*reply.Text);
            // A reply of {} still parses, with id left empty, so the id is tested before
            // UseAccount can replace the account with a nameless one.
            if (!guest || guest->id.empty()) {
                NotUnderstood();
                if (done) done(false);
                return;
            }
            // The strings are moved out here, so guest->id and guest->secret must not be read
            // after this line. The account is switched before its profile is set, and both are
            // done before the callback runs.
            UseAccount(std::move(guest->id), std::move(guest->secret));
            SetProfile(std::move(guest->profile));
            if (done) done(true);
        });
}

// With no stored id this goes straight to a new guest. Otherwise the stored account is tried with
// a profile read: a 500 ends in done(false) with the account kept, while a 401 ends in
// CreateGuest.
void MetaApi::SignIn(BoolDone done) {
    if (id.empty()) {
        CreateGuest(std::move(done));
        return;
    }
    ProfileCall("GET", "/api/profile", std::nullopt,
                [this, done = std::move(done)](bool ok, long status) mutable {
                    // Only the service's own refusal of the account makes a new one: any other failure keeps
                    // the stored account, which may be linked to a wallet.
                    if (ok || status != 401) {
                        if (done) done(ok);
                        return;
                    }
                    // Cleared before the guest call, so that if it fails the id is still empty and
                    // the next SignIn goes directly to CreateGuest.
                    id.clear();
                    secret.clear();
                    CreateGuest(std::move(done));
                });
}

void MetaApi::StartDeviceSignIn(std::function<void(std::optional<DeviceStart>)> done) {
    Run("POST", "/api/auth/device", MetaJson::ToJson(DeviceBody{options.DeviceModel}),
        [this, done = std::move(done)](const Reply& reply) {
            std::optional<DeviceStart> start;
            if (reply.Text) start = MetaJson::FromJson<DeviceStart>(*reply.Text);
            // Both codes are required: deviceCode is what PollDeviceSignIn asks with, and userCode
            // goes into the link page's address.
            if (!start || start->deviceCode.empty() || start->userCode.empty()) {
                if (reply.Status == 404) {
                    error = std::string(WalletClosedText);
                } else if (reply.Text) {
                    NotUnderstood();
                }
                if (done) done(std::nullopt);
                return;
            }
            // The page address takes one of three forms. With an empty url and the user code AB12
            // it becomes base plus "/link.html?code=AB12"; a url of "/go" becomes base plus "/go";
            // anything else must be a full address and is checked below.
            if (start->url.empty()) {
                start->url = base.value_or("") + "/link.html?code=" + Engine::PercentEncode(start->userCode);
            } else if (start->url.front() == '/') {
                start->url = base.value_or("") + start->url;
            } else {
                // The page is opened in the player's browser: only a web address will do.
                const auto page = Engine::Uri::TryParse(start->url);
                if (!page || (page->Scheme != "http" && page->Scheme != "https")) {
                    NotUnderstood();
                    if (done) done(std::nullopt);
                    return;
                }
            }
            if (done) done(std::move(start));
        });
}

void MetaApi::PollDeviceSignIn(std::string deviceCode, std::function<void(std::optional<DeviceCheck>)> done) {
    Run("GET", "/api/auth/device/" + Engine::PathSegment(deviceCode), std::nullopt,
        [this, done = std::move(done)](const Reply& reply) {
            std::optional<DeviceCheck> check;
            if (reply.Text) {
                check = MetaJson::FromJson<DeviceCheck>(*reply.Text);
                if (!check) NotUnderstood();
            }
            if (!check) {
                // A 404 is turned into a check of its own with the status "gone", so the caller
                // can tell it from other failures, which arrive as nullopt.
                if (reply.Status == 404) {
                    DeviceCheck gone;
                    gone.status = "gone";
                    if (done) done(gone);
                } else if (done) {
                    done(std::nullopt);
                }
                return;
            }
            // Only this answer switches the account. Other readable answers go to done unchanged,
            // leaving the current account in use.
            if (check->status == "done" && !check->id.empty() && !check->key.empty()) {
                UseAccount(check->id, check->key);
                // UseAccount comes first so that the profile is asked for under the new account.
                // The check reaches done even if this read fails, because the sign-in itself has
                // already succeeded.
                ProfileCall("GET", "/api/profile", std::nullopt,
                            [done, check = std::move(*check)](bool, long) {
                                if (done) done(check);
                            });
                return;
            }
            if (done) done(std::move(check));
        });
}

void MetaApi::SignOutDevice(BoolDone done) {
    Run("POST", "/api/auth/signout", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        // The account is dropped here also when the service no longer knows it.
        if (!reply.Text && reply.Status != 401) {
            if (done) done(false);
            return;
        }
        // Everything cached for the account goes with it; a new member that holds account data
        // needs its reset here too. On the failure path above nothing is touched, so the player
        // stays signed in.
        ForgetAccount();
        profile.reset();
        passNow.reset();
        wardrobeNow.reset();
        error.reset();
        if (done) done(true);
    });
}

} // namespace Quildor::Arena
