#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Quildor::Test {

// Certificates made at test time, so that no private key is ever committed: a certificate
// authority and a server certificate it signed, all as PEM texts.
struct TestCertificate {
    std::string CaPem;
    std::string ServerCertificatePem;
    std::string ServerKeyPem;

    // A fresh authority and a server certificate for the given DNS names and IP addresses.
    static TestCertificate Make(const std::vector<std::string>& dnsNames = {"localhost"},
                                const std::vector<std::string>& ipAddresses = {"127.0.0.1"});
};

// A folder under the system's temporary folder, removed with everything in it by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }
    // Writes a file in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path path;
};

} // namespace Quildor::Test
