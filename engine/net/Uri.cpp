/*
 * Splits absolute addresses into a Uri and encodes text for use inside one. TryParse does the
 * checking, and Parse only turns its empty result into an exception. The host is stored decoded
 * while path and query keep their percent-encoding, which is why the host gets a second character
 * check after parsing.
 */
#include "engine/net/Uri.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

// The parser library is header-only; its definitions are compiled here and nowhere else.
#include <algorithm>
#include <cctype>

#include <boost/url/src.hpp>

namespace Quildor::Engine {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

uint16_t DefaultPort(std::string_view scheme) {
    const std::string s = Lower(scheme);
    if (s == "http" || s == "ws") return 80;
    if (s == "https" || s == "wss") return 443;
    return 0;
}

std::optional<Uri> Uri::TryParse(std::string_view text) {
    auto parsed = boost::urls::parse_uri(text);
    if (!parsed) return std::nullopt;
    const boost::urls::url_view& view = *parsed;
    // Turns away addresses such as "mailto:someone", which have a scheme but no "//" part.
    if (!view.has_authority()) return std::nullopt;

    Uri uri;
    uri.Scheme = Lower(view.scheme());
    switch (view.host_type()) {
        case boost::urls::host_type::ipv6:
            uri.Host = std::string(view.host_address());
            break;
        case boost::urls::host_type::ipvfuture:
            return std::nullopt;
        default:
            uri.Host = view.host();
            break;
    }
    if (uri.Host.empty()) return std::nullopt;
    // A decoded host may not smuggle in characters that end an address or a line.
    for (unsigned char c : uri.Host) {
        // The host "a%2Fb" passes the parser but decodes to "a/b" and is refused here; bytes from
        // 0x80 up are let through.
        if (c < 0x21 || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\') {
            return std::nullopt;
        }
    }

    if (view.has_port()) {
        if (view.port().empty()) return std::nullopt;
        // Five digits are enough for 65535 and keep std::stoul from overflowing; "000080" is
        // refused for its length despite its value.
        if (view.port().size() > 5) return std::nullopt;
        const unsigned long port = std::stoul(std::string(view.port()));
        if (port > 65535) return std::nullopt;
        uri.Port = static_cast<uint16_t>(port);
        uri.PortWritten = true;
    } else {
        uri.Port = DefaultPort(uri.Scheme);
    }
    uri.Path = view.encoded_path();
    if (uri.Path.empty()) uri.Path = "/";
    if (view.has_query()) uri.Query = view.encoded_query();
    return uri;
}

Uri Uri::Parse(std::string_view text) {
    auto uri = TryParse(text);
    if (!uri) throw UriFormatError("Invalid URI: the format of the URI could not be determined.");
    return *uri;
}

std::string Uri::HostForAddress() const {
    // A colon is taken as the mark of an IPv6 literal: "::1" becomes "[::1]".
    if (Host.find(':') != std::string::npos) return "[" + Host + "]";
    return Host;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits come first: "/" is 0x2F and gives "%2F". A two-byte UTF-8 letter
            // becomes two such triplets.
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 15]);
        }
    }
    return out;
}

std::string PathSegment(std::string_view text) {
    // PercentEncode leaves dots alone, so these two texts need their own case; "..." goes through
    // unchanged.
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    return PercentEncode(text);
}

} // namespace Quildor::Engine
