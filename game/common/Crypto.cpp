/*
 * Implements hashing, encryption and Base64 twice, and ZQ_CRYPTO_MBEDTLS picks one set at compile
 * time: direct calls to mbedtls, or calls through a table of function pointers taken from
 * libcrypto at run time. Failure comes back as false, or as an empty string from EncodeBase64, and
 * an output string may already have been changed by then. Calls need no set order, since each
 * encryption or decryption builds and frees its own context; the only state kept between calls is
 * the libcrypto table.
 */
#include "game/common/Crypto.h"

#include <limits>

#if ZQ_CRYPTO_MBEDTLS
#include <mbedtls/base64.h>
#include <mbedtls/des.h>
#include <mbedtls/md5.h>
#else
#include <dlfcn.h>
#include <openssl/evp.h>

#include <type_traits>
#endif

namespace game::crypto {

#if ZQ_CRYPTO_MBEDTLS

bool Md5(std::string_view data, unsigned char (&digest)[16]) {
    return mbedtls_md5_ret(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest) == 0;
}

bool TripleDesEcb(const unsigned char (&key)[16], std::string_view in, bool encrypt, std::string& out) {
    constexpr size_t kBlock = 8;
    std::string text(in);
    if (encrypt) {
        // The pad is 1 to 8 bytes, each holding the pad's length: 5 bytes of input gain three
        // bytes of 3, and a full 8 gain eight of 8. Because something is added even to whole
        // blocks, decryption can rely on finding a pad.
        const size_t pad = kBlock - text.size() % kBlock;
        text.append(pad, static_cast<char>(pad));
    } else if (text.empty() || text.size() % kBlock != 0) {
        // Encrypted text is at least one whole block, so other lengths are refused; this also
        // guarantees that out.back() below has a byte to read.
        return false;
    }
    mbedtls_des3_context ctx;
    mbedtls_des3_init(&ctx);
    // The direction lives in the key schedule, not in the block call, which is the same for both.
    const int set = encrypt ? mbedtls_des3_set2key_enc(&ctx, key) : mbedtls_des3_set2key_dec(&ctx, key);
    bool ok = set == 0;
    out.resize(text.size());
    auto* src = reinterpret_cast<const unsigned char*>(text.data());
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    // ECB handles each block on its own, so nothing carries over between steps. A failure ends the
    // loop rather than returning, so that the context is still freed.
    for (size_t i = 0; ok && i < text.size(); i += kBlock) ok = mbedtls_des3_crypt_ecb(&ctx, src + i, dst + i) == 0;
    mbedtls_des3_free(&ctx);
    if (!ok) return false;
    if (!encrypt) {
        // The padding check that tells a wrong key or damaged data from a good one.
        const size_t pad = static_cast<unsigned char>(out.back());
        if (pad == 0 || pad > kBlock) return false;
        for (size_t i = out.size() - pad; i < out.size(); ++i)
            if (static_cast<unsigned char>(out[i]) != pad) return false;
        out.resize(out.size() - pad);
    }
    return true;
}

std::string EncodeBase64(std::string_view bytes) {
    size_t n = 0;
    // Four characters for every three bytes begun, plus the closing zero the encoder writes: 4
    // bytes need 8 + 1. The resize to n drops that zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &n,
                              reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 0)
        return "";
    out.resize(n);
    return out;
}

bool DecodeBase64(std::string_view text, std::string& out) {
    size_t n = 0;
    // An upper bound that ignores padding: "QQ==" reserves 3 bytes, and n then cuts the result to
    // 1.
    out.assign(text.size() / 4 * 3, '\0');
    if (mbedtls_base64_decode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &n,
                              reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 0)
        return false;
    out.resize(n);
    return true;
}

#else

// libcrypto is opened on first use rather than linked: it is a large library that binds hundreds
// of its symbols when loaded, which every start of the program (--help, a headless run that never
// saves) would pay for, and only saving and reading stored files need it.
namespace {
// The types come from the OpenSSL headers through decltype, which does not evaluate its operand,
// so no symbol has to be linked.
struct Libcrypto {
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
    decltype(&EVP_CIPHER_CTX_new) newContext = nullptr;
    decltype(&EVP_CIPHER_CTX_free) freeContext = nullptr;
    decltype(&EVP_CipherInit_ex) init = nullptr;
    decltype(&EVP_des_ede_ecb) desEde = nullptr;
    decltype(&EVP_CipherUpdate) update = nullptr;
    decltype(&EVP_CipherFinal_ex) finish = nullptr;
    decltype(&EVP_EncodeBlock) encode = nullptr;
    decltype(&EVP_DecodeBlock) decode = nullptr;
    bool ok = false;

    Libcrypto() {
        // The handle is not closed, because the pointers taken from it must stay valid for the
        // rest of the run.
        void* lib = dlopen(ZQ_LIBCRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        ok = get(digest, "EVP_Digest") && get(md5, "EVP_md5") && get(newContext, "EVP_CIPHER_CTX_new") &&
             get(freeContext, "EVP_CIPHER_CTX_free") && get(init, "EVP_CipherInit_ex") &&
             get(desEde, "EVP_des_ede_ecb") && get(update, "EVP_CipherUpdate") && get(finish, "EVP_CipherFinal_ex") &&
             get(encode, "EVP_EncodeBlock") && get(decode, "EVP_DecodeBlock");
    }
    static const Libcrypto* Get() {
        // Built once, on the first call, even with several threads. A failed load is remembered
        // too: later calls get null without another try.
        static const Libcrypto lib;
        return lib.ok ? &lib : nullptr;
    }
};
}  // namespace

bool Md5(std::string_view data, unsigned char (&digest)[16]) {
    const Libcrypto* lc = Libcrypto::Get();
    unsigned int len = 0;
    return lc && lc->digest(data.data(), data.size(), digest, &len, lc->md5(), nullptr) == 1 && len == 16;
}

namespace {
// Frees the context on every return path. lc must stay declared before ctx, whose initializer uses
// it.
struct CipherContext {
    const Libcrypto& lc;
    EVP_CIPHER_CTX* ctx = lc.newContext();
    ~CipherContext() { lc.freeContext(ctx); }
};
}  // namespace

bool TripleDesEcb(const unsigned char (&key)[16], std::string_view in, bool encrypt, std::string& out) {
    const Libcrypto* lc = Libcrypto::Get();
    if (!lc) return false;
    CipherContext c{*lc};
    // ECB takes no initialization vector, hence the null, and EVP applies PKCS #7 padding by
    // default.
    if (!c.ctx || lc->init(c.ctx, lc->desEde(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1) return false;
    // EVP counts lengths in int; the margin of 16 keeps the enlarged output within that range as
    // well.
    if (in.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 16)) return false;
    // Leaves room for the padding block. `in` must not view `out`, since this resize may move the
    // buffer before it is read.
    out.resize(in.size() + 16);
    int written = 0, last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (lc->update(c.ctx, dst, &written, reinterpret_cast<const unsigned char*>(in.data()),
                   static_cast<int>(in.size())) != 1)
        return false;
    // Padding is checked here: a wrong key or damaged data almost always fails it.
    if (lc->finish(c.ctx, dst + written, &last) != 1) return false;
    // Encrypting 5 bytes gives 0 from update and 8 from finish; encrypting 8 gives 8 and 8.
    out.resize(static_cast<size_t>(written + last));
    return true;
}

std::string EncodeBase64(std::string_view bytes) {
    const Libcrypto* lc = Libcrypto::Get();
    if (!lc) return {};
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = lc->encode(reinterpret_cast<unsigned char*>(out.data()),
                             reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

bool DecodeBase64(std::string_view text, std::string& out) {
    const Libcrypto* lc = Libcrypto::Get();
    if (!lc) return false;
    // The decoder's count is a multiple of three whatever the padding, so the '=' signs are
    // counted here: "QUI=" decodes to 3 bytes, less 1, leaving 2.
    size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    out.assign(text.size() / 4 * 3, '\0');
    const int n = lc->decode(reinterpret_cast<unsigned char*>(out.data()),
                             reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // Also keeps the unsigned subtraction below from wrapping.
    if (n < 0 || static_cast<size_t>(n) < pad) return false;
    out.resize(static_cast<size_t>(n) - pad);  // the decoder counts padding as zero bytes
    return true;
}

#endif

}  // namespace game::crypto
