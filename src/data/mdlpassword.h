#pragma once

#include <QString>

// Login passwords are never stored as typed: each is kept as a salted, slow hash
// (PBKDF2-HMAC-SHA256 with a random salt), written "pbkdf2-sha256$iterations$salt$hash", so that
// every stored hash says its own work factor and hashes of an older, lower count stay readable.
// Letters are compared without regard to case, as the login always has: the hash is taken of
// the upper-cased password.
namespace mdlPassword {

// The work factor of new hashes. A stored hash of fewer iterations still verifies, and the login
// replaces it with a new one (fnNeedsUpgrade).
inline constexpr int Iterations = 600000;

// A new hash of password with a fresh random salt and the given work factor.
QString fnHashPassword(const QString &password, int iterations = Iterations);

// True when password matches a stored hash; false for anything that is not one of our hashes.
bool fnVerifyPassword(const QString &password, const QString &stored);

// The work factor a stored hash says it was made with; 0 when it is not one of our hashes.
int fnIterationsOf(const QString &stored);

// True when a stored hash is ours but of a lower work factor than new hashes get.
bool fnNeedsUpgrade(const QString &stored);

// A hash of today's work factor that no password matches. Verifying against it takes as long as
// against a user's real hash, so that a refusal takes the same time whether or not the user
// exists.
const QString &fnDecoyHash();

} // namespace mdlPassword
