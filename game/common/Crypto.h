#pragma once
// The three primitives behind the text cipher of Utilss: the MD5 digest, two-key Triple DES in ECB
// mode with PKCS #7 padding, and Base64. Natively they come from OpenSSL's libcrypto; the browser
// build, which has no OpenSSL, takes them from mbedtls. Both give the same bytes (the cipher's
// known-answer tests run in both builds).

#include <string>
#include <string_view>

namespace game::crypto {

bool Md5(std::string_view data, unsigned char (&digest)[16]);
// Encrypts (padding added) or decrypts (padding checked and removed) `in` with the 16-byte key.
bool TripleDesEcb(const unsigned char (&key)[16], std::string_view in, bool encrypt, std::string& out);
std::string EncodeBase64(std::string_view bytes);
// `text` holds only Base64 characters, a multiple of four of them, padding at the end.
bool DecodeBase64(std::string_view text, std::string& out);

}  // namespace game::crypto
