#include "services/AccessLock.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tarlon::shell {

namespace {

// The key of the scrambled form of earlier versions: a fixed text of 84
// bytes, the same both ways. Only needed to recognise what those versions
// stored; it protects nothing.
constexpr std::string_view kScrambleKey = "Tarlon keeps the access password of this installation in a scrambled form, v1 2026..";
static_assert(kScrambleKey.size() == 84);

constexpr std::string_view kHashId = "pbkdf2-sha256";
constexpr std::string_view kScrambledHashId = "pbkdf2-sha256-scrambled";
// The work factor of new hashes. A stored text names its own; one beyond
// kMostRounds (only an edited file holds it) is refused rather than run.
constexpr unsigned kRounds = 600000;
constexpr unsigned kMostRounds = 10000000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string base64(const unsigned char* data, size_t size)
{
    std::string out(4 * ((size + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(size));
    out.resize(size_t(n));
    return out;
}

// The bytes of a base64 text of exactly `size` bytes, or nothing.
bool unbase64(std::string_view text, size_t size, std::vector<unsigned char>& out)
{
    if (text.size() != 4 * ((size + 2) / 3))
        return false;
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0)
        return false;
    // EVP_DecodeBlock counts the padding as zero bytes.
    const size_t padding = size_t(std::count(text.end() - 2, text.end(), '='));
    if (size_t(n) - padding != size)
        return false;
    bytes.resize(size);
    out = std::move(bytes);
    return true;
}

bool derive(std::string_view secret, const unsigned char* salt, size_t saltSize, unsigned rounds, unsigned char* hash)
{
    return PKCS5_PBKDF2_HMAC(secret.data(), int(secret.size()), salt, int(saltSize), int(rounds), EVP_sha256(),
               int(kHashBytes), hash)
        == 1;
}

std::string hashOf(std::string_view id, std::string_view secret)
{
    std::array<unsigned char, kSaltBytes> salt {};
    std::array<unsigned char, kHashBytes> hash {};
    if (RAND_bytes(salt.data(), int(salt.size())) != 1 || !derive(secret, salt.data(), salt.size(), kRounds, hash.data()))
        return {}; // no randomness or no hash: nothing a password could open
    std::string out = "$";
    out += id;
    out += "$i=" + std::to_string(kRounds) + "$";
    out += base64(salt.data(), salt.size());
    out += '$';
    out += base64(hash.data(), hash.size());
    OPENSSL_cleanse(hash.data(), hash.size());
    return out;
}

struct StoredHash {
    std::string_view id;
    unsigned rounds = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

// "$ID$i=ROUNDS$SALT$HASH", every part checked.
bool parseHash(std::string_view text, StoredHash& out)
{
    std::array<std::string_view, 4> parts;
    if (text.empty() || text[0] != '$')
        return false;
    text.remove_prefix(1);
    for (size_t i = 0; i < parts.size(); ++i) {
        const size_t end = i + 1 < parts.size() ? text.find('$') : text.size();
        if (end == std::string_view::npos)
            return false;
        parts[i] = text.substr(0, end);
        text.remove_prefix(end == text.size() ? end : end + 1);
    }
    if (parts[0] != kHashId && parts[0] != kScrambledHashId)
        return false;
    const std::string_view rounds = parts[1];
    if (rounds.size() < 3 || rounds.size() > 10 || rounds.substr(0, 2) != "i=")
        return false;
    unsigned long value = 0;
    for (char c : rounds.substr(2)) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value == 0 || value > kMostRounds)
        return false;
    out.id = parts[0];
    out.rounds = unsigned(value);
    return unbase64(parts[2], kSaltBytes, out.salt) && unbase64(parts[3], kHashBytes, out.hash);
}

} // namespace

std::string ScrambledPassword(const std::string& plain)
{
    std::string out;
    out.reserve(plain.size() * 3);
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned v = uint8_t(plain[i]) ^ uint8_t(kScrambleKey[i % kScrambleKey.size()]);
        out.push_back('a');
        out.push_back(char('A' + (v / 11) % 11));
        out.push_back(char('0' + v % 11));
    }
    return out;
}

bool IsScrambledPassword(const std::string& stored)
{
    if (stored.empty() || stored.size() % 3 != 0)
        return false;
    for (size_t i = 0; i < stored.size(); i += 3) {
        if (stored[i] != 'a' || stored[i + 1] < 'A' || stored[i + 1] > 'K' || stored[i + 2] < '0' || stored[i + 2] > ':')
            return false;
    }
    return true;
}

std::string PasswortSecure(const std::string& plain)
{
    if (plain.empty())
        return {};
    return hashOf(kHashId, plain);
}

std::string UpgradeStoredPassword(const std::string& stored)
{
    if (!IsScrambledPassword(stored))
        return stored;
    return hashOf(kScrambledHashId, stored);
}

bool PasswordMatches(const std::string& entered, const std::string& stored)
{
    if (stored.empty())
        return entered.empty();
    if (IsScrambledPassword(stored)) {
        // Not yet upgraded: an earlier version's entry as it stands.
        const std::string scrambled = ScrambledPassword(entered);
        return scrambled.size() == stored.size() && CRYPTO_memcmp(scrambled.data(), stored.data(), stored.size()) == 0;
    }
    StoredHash parsed;
    if (!parseHash(stored, parsed))
        return false;
    // A hash made of an earlier version's scrambled text is opened by the
    // scrambled form of the entry.
    const std::string secret = parsed.id == kScrambledHashId ? ScrambledPassword(entered) : entered;
    std::array<unsigned char, kHashBytes> hash {};
    const bool derived = derive(secret, parsed.salt.data(), parsed.salt.size(), parsed.rounds, hash.data());
    const bool equal = derived && CRYPTO_memcmp(hash.data(), parsed.hash.data(), kHashBytes) == 0;
    OPENSSL_cleanse(hash.data(), hash.size());
    return equal;
}

int IsAccessLocked(int accessClass, bool usePassword, const std::string& storedPassword,
    const std::function<bool(std::string&)>& ask)
{
    if (!usePassword && storedPassword.empty())
        return 0;
    if ((accessClass & 0xFFFF) != access_class::kPerform)
        return 1;
    std::string entered;
    if (!ask || !ask(entered))
        return 1;
    const bool equal = PasswordMatches(entered, storedPassword);
    OPENSSL_cleanse(entered.data(), entered.size());
    return equal ? 0 : 1;
}

} // namespace tarlon::shell
