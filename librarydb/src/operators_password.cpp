/*
 * Turns operator passwords into the stored text form and checks them against it.
 * storedOperatorPassword draws a random 16-byte salt with OpenSSL, derives a 32-byte
 * PBKDF2-HMAC-SHA256 hash with 100000 iterations, and joins the scheme name, the count, the salt
 * and the hash with '$', with salt and hash in lowercase hex. parse splits such a text back and
 * checks each part; both isHashedOperatorPassword and operatorPasswordMatches rely on it. A match
 * derives the hash again with the stored salt and count, then compares the two in constant time.
 * No state is kept between calls.
 */
#include "operators_password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kIterations = 100000;
// parse refuses a stored count above ten million, so a stored text cannot make one check run more
// rounds than that.
constexpr int kMaxIterations = 10000000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

struct thashedPassword {
  int iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> hash;
};

std::string toHex(const std::vector<unsigned char> &bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // The high nibble is written first, so the byte 0xA7 becomes "a7" and 16 bytes become 32
    // characters.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty text, odd-length text or any non-hex character gives nullopt. Both letter cases are
// accepted, so "A7" and "a7" both decode to 167.
std::optional<std::vector<unsigned char>> fromHex(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = hexValue(text[i]);
    const int low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return bytes;
}

std::optional<thashedPassword> parse(const std::string &text) {
  const std::string_view all(text);
  const std::string_view scheme = std::string_view(kScheme);
  // The text must be longer than the scheme name, start with it and have '$' right after it;
  // "pbkdf2-sha256" alone fails.
  if (all.size() <= scheme.size() || all.substr(0, scheme.size()) != scheme ||
      all[scheme.size()] != '$')
    return std::nullopt;
  const std::string_view rest = all.substr(scheme.size() + 1);
  const size_t saltStart = rest.find('$');
  if (saltStart == std::string_view::npos) return std::nullopt;
  // The salt lies between the first and second '$' after the scheme. The hash is everything after
  // the second '$', so a third '$' ends up inside the hash text and makes fromHex fail.
  const size_t hashStart = rest.find('$', saltStart + 1);
  if (hashStart == std::string_view::npos) return std::nullopt;

  thashedPassword parsed;
  const std::string_view iterations = rest.substr(0, saltStart);
  const auto [end, error] =
      std::from_chars(iterations.data(), iterations.data() + iterations.size(), parsed.iterations);
  // from_chars must use up the whole count text: "", "100000x" and "0" all fail, and only 1 to
  // kMaxIterations is accepted.
  if (error != std::errc() || end != iterations.data() + iterations.size() ||
      parsed.iterations < 1 || parsed.iterations > kMaxIterations)
    return std::nullopt;
  auto salt = fromHex(rest.substr(saltStart + 1, hashStart - saltStart - 1));
  auto hash = fromHex(rest.substr(hashStart + 1));
  // The salt is only required to be non-empty, even-length hex. The hash must decode to exactly
  // kHashBytes.
  if (!salt || !hash || hash->size() != kHashBytes) return std::nullopt;
  parsed.salt = std::move(*salt);
  parsed.hash = std::move(*hash);
  return parsed;
}

std::optional<std::vector<unsigned char>>
derive(const std::string &password, const std::vector<unsigned char> &salt, int iterations) {
  std::vector<unsigned char> hash(kHashBytes);
  // OpenSSL returns 1 on success. Any other result becomes nullopt, and callers treat that as a
  // failed store or a failed match.
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(hash.size()), hash.data()) != 1)
    return std::nullopt;
  return hash;
}

bool equalInConstantTime(const void *a, size_t aSize, const void *b, size_t bSize) {
  // Inputs of different lengths return false at once. Two empty inputs match without calling
  // CRYPTO_memcmp.
  if (aSize != bSize) return false;
  return aSize == 0 || CRYPTO_memcmp(a, b, aSize) == 0;
}

} // namespace

std::optional<std::string> storedOperatorPassword(const std::string &password) {
  // A text that already parses is returned as it is, so saving a record again does not hash its
  // stored hash a second time.
  if (password.empty() || isHashedOperatorPassword(password)) return password;
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::nullopt;
  const auto hash = derive(password, salt, kIterations);
  if (!hash) return std::nullopt;
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + toHex(salt) + "$" +
         toHex(*hash);
}

bool isHashedOperatorPassword(const std::string &text) {
  return parse(text).has_value();
}

bool operatorPasswordMatches(const std::string &stored, const std::string &password) {
  const auto hashed = parse(stored);
  // A stored text that parse rejects is compared byte for byte with the given password.
  if (!hashed)
    return equalInConstantTime(stored.data(), stored.size(), password.data(), password.size());
  const auto hash = derive(password, hashed->salt, hashed->iterations);
  return hash &&
         equalInConstantTime(hash->data(), hash->size(), hashed->hash.data(), hashed->hash.size());
}
