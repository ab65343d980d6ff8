#pragma once
// MD5 (RFC 1321) through OpenSSL, only to name downloaded files after their address; not for
// security.
#include <cstddef>
#include <string>

// Lower-case hex digest of the bytes (32 characters); empty, and logged, if OpenSSL fails.
std::string md5Hex(const void* data, size_t size);
inline std::string md5Hex(const std::string& s) { return md5Hex(s.data(), s.size()); }
