#pragma once
#include <string>
#include <vector>

namespace Quildor::Testing {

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

} // namespace Quildor::Testing
