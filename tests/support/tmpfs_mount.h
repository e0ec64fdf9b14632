#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A small file system of a test's own on a folder, for a full or a read-only disk, unmounted
// with this object. Where mount can't (it needs root, and a system that lets it), mounted()
// is false and the caller skips, saying so.
class TmpfsMount {
public:
    // options: mount's -o, e.g. "size=96k" or "ro,size=64k".
    TmpfsMount(const QString &folder, const QString &options) : folder_(folder)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                     QStringLiteral("tmpfs"), folder});
        mounted_ = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                   mount.exitCode() == 0;
    }
    ~TmpfsMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return mounted_; }

private:
    QString folder_;
    bool mounted_ = false;
};
