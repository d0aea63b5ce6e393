// SPDX-License-Identifier: LGPL-2.1-or-later
// What the private database servers of the tests (postgresfixture.h, mariadbfixture.h) do
// alike: their passwords, their folder, their SQL client and their ODBC files.
#pragma once

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace serverfixture {

/// A password that starts with prefix, distinctive so that a test can look for it in logs
/// and files.
inline QString randomPassword(const QString &prefix)
{
    QString text = prefix;
    for (int i = 0; i < 6; ++i)
        text += QString::number(QRandomGenerator::global()->generate(), 36);
    return text;
}

/// Where to make the server's folder: the temporary folder, or /tmp when the server runs as
/// another user (forAnotherUser) and cannot pass through a private temporary folder.
inline QString folderBase(const QString &temporary, bool forAnotherUser)
{
    struct stat info
    {
    };
    if (forAnotherUser
        && (::stat(QFile::encodeName(temporary).constData(), &info) != 0
            || !(info.st_mode & S_IXOTH)))
        return QStringLiteral("/tmp");
    return temporary;
}

/// Runs a server's SQL client with sql on its standard input (in environment when it is not
/// empty), its output in *output; false with *error ("NAME failed: what it said", or
/// notStarted) when it cannot be started or fails.
inline bool runClient(const QString &program, const QStringList &arguments,
                      const QStringList &environment, const QString &sql, const QString &name,
                      const QString &notStarted, QString *output, QString *error)
{
    QProcess process;
    if (!environment.isEmpty())
        process.setEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        *error = notStarted;
        return false;
    }
    process.write(sql.toUtf8());
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(300000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (output)
        *output = out;
    if (!finished || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(name, err.trimmed());
        return false;
    }
    return true;
}

/// Writes folder/odbcinst.ini (the driver file as driverName, with its description), an empty
/// folder/odbc.ini and userIni with the DSNs (name -> keys besides Driver), and points
/// ODBCSYSINI and ODBCINI at them; false with *error when a file cannot be written.
inline bool writeOdbcFiles(const QString &folder, const QString &userIni, const QString &driverName,
                           const QString &description, const QString &driverFile,
                           const QMap<QString, QMap<QString, QString>> &dsns, QString *error)
{
    QFile drivers(folder + QStringLiteral("/odbcinst.ini"));
    QFile system(folder + QStringLiteral("/odbc.ini"));
    QFile user(userIni);
    QByteArray text;
    for (auto it = dsns.cbegin(); it != dsns.cend(); ++it) {
        text += '[' + it.key().toUtf8() + "]\nDriver=" + driverName.toUtf8() + '\n';
        for (auto key = it.value().cbegin(); key != it.value().cend(); ++key)
            text += key.key().toUtf8() + '=' + key.value().toUtf8() + '\n';
        text += '\n';
    }
    if (!drivers.open(QIODevice::WriteOnly)
        || drivers.write('[' + driverName.toUtf8() + "]\nDescription=" + description.toUtf8()
                         + "\nDriver=" + QFile::encodeName(driverFile) + "\n")
            < 0
        || !system.open(QIODevice::WriteOnly) || !user.open(QIODevice::WriteOnly)
        || user.write(text) < 0) {
        *error = QStringLiteral("cannot write the ODBC configuration");
        return false;
    }
    qputenv("ODBCSYSINI", QFile::encodeName(folder));
    qputenv("ODBCINI", QFile::encodeName(user.fileName()));
    return true;
}

} // namespace serverfixture
