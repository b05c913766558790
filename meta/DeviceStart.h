#pragma once
#include <cstdint>
#include <string>

namespace Quildor::Arena {

// The start of a wallet sign-in on another device.
struct DeviceStart {
    std::string deviceCode;
    std::string userCode;
    std::string url; // the sign-in page; the client completes an empty or relative one
    int32_t expiresIn = 0;
    int32_t interval = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("deviceCode", s.deviceCode);
        v("userCode", s.userCode);
        v("url", s.url);
        v("expiresIn", s.expiresIn);
        v("interval", s.interval);
    }
};

// One answer to the wallet sign-in poll.
struct DeviceCheck {
    std::string status; // "done", "expired", "gone" (made by the client), else still waiting
    std::string id;
    std::string key;
    std::string name;
    std::string address;
    std::string note;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("status", s.status);
        v("id", s.id);
        v("key", s.key);
        v("name", s.name);
        v("address", s.address);
        v("note", s.note);
    }
};

} // namespace Quildor::Arena
