#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// SHA-256 of what passes through, from the system's cryptography (OpenSSL on Linux, CNG on
// Windows): Qt's own runs at a tenth of their speed, and every file the tool getter fetches
// or takes out of an archive passes through here as it arrives.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView bytes);
    // Lower-case hex; the hash is finished with it.
    QByteArray hex();

    // Of a whole file; empty when it can't be read.
    static QByteArray hex_of_file(const QString &path);

private:
    struct State;
    std::unique_ptr<State> state_;
};
