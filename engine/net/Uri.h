#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quildor::Engine {

// Text that is not an absolute address (scheme, "//" authority with a host).
class UriFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The parts of an absolute address ("wss://example.org:5080/play?x=1"). Kept free of the parser
// library so that any folder can use it cheaply.
struct Uri {
    std::string Scheme; // lower case
    std::string Host;   // as written, IPv6 literals without their brackets
    uint16_t Port = 0;  // the written port, else the scheme's default (0 when the scheme has none)
    bool PortWritten = false;
    std::string Path;  // "/..." percent-encoded as written; "/" when the address has none
    std::string Query; // without the "?"; empty when there is none

    // Parses an absolute address; throws UriFormatError for anything else (relative references,
    // a missing or empty host, a port out of range, characters no address may hold).
    static Uri Parse(std::string_view text);
    // The same without throwing.
    static std::optional<Uri> TryParse(std::string_view text);

    // The host as it appears inside an address: IPv6 literals get their brackets back.
    std::string HostForAddress() const;
};

// The default port of "http", "https", "ws" and "wss"; 0 for other schemes.
uint16_t DefaultPort(std::string_view scheme);

// Percent-encodes every byte but the unreserved characters (letters, digits, "-", ".", "_", "~"),
// so that the text can stand as one path segment or one query value.
std::string PercentEncode(std::string_view text);

// One path segment made from outside text (an id the service handed out): percent-encoded, and a
// bare "." or ".." fully encoded too, so the text can neither add segments nor climb out of the
// path it is put into.
std::string PathSegment(std::string_view text);

} // namespace Quildor::Engine
