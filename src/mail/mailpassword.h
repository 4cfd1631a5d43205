#pragma once

#include <QString>

// The mail server's password, kept in the system keyring (Secret Service, KWallet, the macOS
// keychain, the Windows credential store), never in the settings file. Without a keyring
// service the calls fail with its reason: nothing falls back to a file in the clear.
namespace mdlMailPassword {

// The keyring entry of a user on a server.
QString fnEntry(const QString &user, const QString &server);

// Each returns false with the keyring's reason in error.
bool fnStore(const QString &entry, const QString &password, QString &error);
bool fnRead(const QString &entry, QString &password, QString &error);
bool fnForget(const QString &entry, QString &error);

} // namespace mdlMailPassword
