// Operator passwords at rest: a salted, slow hash in a self-describing text
// form, "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", so that the
// iteration count can grow later without making stored passwords unreadable.
#pragma once

#include <optional>
#include <string>

// The stored form of a password: empty for an empty password; the text as it
// is when it already is in the hashed form; else a new salted hash. nullopt
// when no random salt could be drawn.
std::optional<std::string> storedOperatorPassword(const std::string &password);

// True when the text is in the hashed form.
bool isHashedOperatorPassword(const std::string &text);

// True when password matches the stored form. A stored text that is not in
// the hashed form is compared as it is (in constant time).
bool operatorPasswordMatches(const std::string &stored, const std::string &password);
