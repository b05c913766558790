/*
 * Builds a small chain of trust in memory with OpenSSL: a self-signed authority, then a server
 * certificate signed with the authority's key. Both start from the same bare certificate and get
 * their issuer, extensions and signature in that order. OpenSSL objects are held by owning
 * pointers, so a failed Check can throw at any step without leaking them. Only the server's
 * private key is handed out; the authority's key ends with Make.
 */
#include "tests/support/TestCertificate.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Quildor::Testing {

namespace {

// One deleter for the three OpenSSL types; the overload is chosen by the pointer's type.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context tells OpenSSL which certificates to read when a value is computed: "hash" uses
    // the subject's public key and "keyid" the issuer's key identifier. Both must already be set.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "certificate extension");
    // X509_add_ext stores a copy, so the extension made here still has to be freed. The position
    // -1 appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert NewCertificate(EVP_PKEY* key, const std::string& commonName, long serial) {
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    // Versions count from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // The start lies an hour in the past, so a peer whose clock is a little behind still accepts
    // the certificate; the end is a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    // This is the certificate's own name object, so the entries added to it change the certificate
    // directly.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quildor tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return cert;
}

std::string Pem(X509* cert) {
    Bio bio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed.
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

std::string Pem(EVP_PKEY* key) {
    Bio bio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

} // namespace

TestCertificate TestCertificate::Make(const std::vector<std::string>& dnsNames,
                                      const std::vector<std::string>& ipAddresses) {
    Key caKey = NewKey();
    Cert ca = NewCertificate(caKey.get(), "Quildor test authority", 1);
    // Subject and issuer are the same name, which together with signing by its own key makes this
    // a root.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server's authority key identifier below is taken from this one, so it has to be added
    // first.
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    // The signature covers the name, key and extensions, so it comes last; a later change would
    // make it invalid. X509_sign returns the signature's length, or 0 on failure.
    Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "authority signature");

    Key serverKey = NewKey();
    Cert server = NewCertificate(serverKey.get(), dnsNames.empty() ? "server" : dnsNames.front(), 2);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    std::string names;
    for (const auto& d : dnsNames) names += (names.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const auto& ip : ipAddresses) names += (names.empty() ? "" : ",") + std::string("IP:") + ip;
    if (!names.empty()) AddExtension(server.get(), ca.get(), NID_subject_alt_name, names);
    Check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

    return TestCertificate{Pem(ca.get()), Pem(server.get()), Pem(serverKey.get())};
}

} // namespace Quildor::Testing
