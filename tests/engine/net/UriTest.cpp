#include "engine/net/Uri.h"

#include <gtest/gtest.h>

namespace Quildor::Engine {
namespace {

TEST(UriTest, AbsoluteAddressesGiveTheirParts) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        uint16_t port;
        bool written;
        const char* path;
        const char* query;
    };
    const Case cases[] = {
        {"wss://play.example.org:5080/play", "wss", "play.example.org", 5080, true, "/play", ""},
        {"ws://127.0.0.1/play?x=1", "ws", "127.0.0.1", 80, false, "/play", "x=1"},
        {"WSS://Example.org", "wss", "Example.org", 443, false, "/", ""},
        {"https://h:443/a%20b", "https", "h", 443, true, "/a%20b", ""},
        {"http://[::1]:8080/x", "http", "::1", 8080, true, "/x", ""},
        {"gopher://h/x", "gopher", "h", 0, false, "/x", ""},
        {"http://h:0/", "http", "h", 0, true, "/", ""},
        {"ws://user@h:1/p#frag", "ws", "h", 1, true, "/p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Uri uri = Uri::Parse(c.text);
        EXPECT_EQ(uri.Scheme, c.scheme);
        EXPECT_EQ(uri.Host, c.host);
        EXPECT_EQ(uri.Port, c.port);
        EXPECT_EQ(uri.PortWritten, c.written);
        EXPECT_EQ(uri.Path, c.path);
        EXPECT_EQ(uri.Query, c.query);
    }
    EXPECT_EQ(Uri::Parse("http://[::1]:8080/x").HostForAddress(), "[::1]");
    EXPECT_EQ(Uri::Parse("http://h/x").HostForAddress(), "h");
}

TEST(UriTest, MalformedTextIsRejected) {
    const char* cases[] = {
        "",
        "play.example.org:5080", // no "//": an authority is required
        "/play",                 // relative
        "ws:///play",            // empty host
        "ws://h:65536/",         // port out of range
        "ws://h:12345678/",      // port far out of range
        "ws://h:x/",             // port not a number
        "ws://h h/",             // blank inside
        "ws://h/\n",             // control character
        "ws://[::1/",            // unclosed literal
        "ws://%00h/",            // a host that decodes to a control character
        "ws://a%2Fb/",           // a host that decodes to a "/"
        " ws://h/",              // blanks are the caller's to trim
    };
    for (const char* text : cases) {
        EXPECT_FALSE(Uri::TryParse(text)) << text;
        EXPECT_THROW(Uri::Parse(text), UriFormatError) << text;
    }
}

TEST(UriTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("a b/c?d&e=f+g%"), "a%20b%2Fc%3Fd%26e%3Df%2Bg%25");
    EXPECT_EQ(PercentEncode("\xc3\xa9\n"), "%C3%A9%0A");
    EXPECT_EQ(PercentEncode(""), "");
}

} // namespace
} // namespace Quildor::Engine
