#pragma once

#include <QString>

// Login passwords are never stored as typed: each is kept as a salted, slow hash
// (PBKDF2-HMAC-SHA256 with a random salt), written "pbkdf2-sha256$iterations$salt$hash".
// Letters are compared without regard to case, as the login always has: the hash is taken of
// the upper-cased password.
namespace mdlPassword {

inline constexpr int Iterations = 120000;

QString fnHashPassword(const QString &password);

// True when password matches a stored hash; false for anything that is not one of our hashes.
bool fnVerifyPassword(const QString &password, const QString &stored);

} // namespace mdlPassword
