#include "mdlpassword.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <optional>

namespace mdlPassword {

namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int KeyLength = 32;
constexpr int SaltLength = 16;
// A stored count beyond this is not ours: verifying it would hold the login for minutes.
constexpr int MaxIterations = 10000000;

struct StoredHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<StoredHash> parse(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return std::nullopt;
    bool ok = false;
    StoredHash hash;
    hash.iterations = parts.at(1).toInt(&ok);
    if (!ok || hash.iterations < 1 || hash.iterations > MaxIterations)
        return std::nullopt;
    hash.salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    hash.key = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (hash.salt.isEmpty() || hash.key.size() != KeyLength)
        return std::nullopt;
    return hash;
}

// OpenSSL's PBKDF2 gives the same key as Qt's QPasswordDigestor, in a fraction of the time: at
// 600,000 iterations a login waits about 0.2 s instead of 1.3 s.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUpper().toUtf8();
    QByteArray key(KeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), KeyLength,
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        return QByteArray();
    return key;
}

} // namespace

QString fnHashPassword(const QString &password, int iterations)
{
    QByteArray salt(SaltLength, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    return Scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(key.toBase64());
}

bool fnVerifyPassword(const QString &password, const QString &stored)
{
    const std::optional<StoredHash> hash = parse(stored);
    if (!hash)
        return false;
    const QByteArray key = derive(password, hash->salt, hash->iterations);
    // Compared without stopping at the first difference, so the time taken tells nothing.
    return key.size() == KeyLength &&
           CRYPTO_memcmp(key.constData(), hash->key.constData(), KeyLength) == 0;
}

int fnIterationsOf(const QString &stored)
{
    const std::optional<StoredHash> hash = parse(stored);
    return hash ? hash->iterations : 0;
}

bool fnNeedsUpgrade(const QString &stored)
{
    const int iterations = fnIterationsOf(stored);
    return iterations > 0 && iterations < Iterations;
}

const QString &fnDecoyHash()
{
    // A fixed salt and a key of zeros: deriving any password gives a random-looking key, which
    // is never all zeros in practice.
    static const QString decoy =
        Scheme + QLatin1Char('$') + QString::number(Iterations) + QLatin1Char('$') +
        QString::fromLatin1(QByteArray(SaltLength, 'O').toBase64()) + QLatin1Char('$') +
        QString::fromLatin1(QByteArray(KeyLength, '\0').toBase64());
    return decoy;
}

} // namespace mdlPassword
