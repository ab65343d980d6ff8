/*
 * Computes an MD5 digest through OpenSSL's EVP interface and returns it as lowercase hex, 32
 * characters for the 16 bytes. If any step fails it logs an error and returns an empty string.
 */
#include "bridge/Md5.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/base/Log.h"

std::string md5Hex(const void* data, size_t size) {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data, size) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    engine::log::error("md5: OpenSSL could not compute the digest");
    return std::string();
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xa7 becomes "a7", and 0x05 keeps its leading zero.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xf];
  }
  return out;
}
