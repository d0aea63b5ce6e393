// SPDX-License-Identifier: LGPL-2.1-or-later
#include "cupsfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpSocket>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Runs a CUPS scheduler on generated configuration files and plays the network printer behind its
// queues. start() opens the device's TCP port first, because the port number goes into the queue
// definitions, then writes three configuration files, starts the scheduler under a small shell and
// polls its socket until a connection succeeds. Bytes sent to the device gather in one buffer per
// connection, which joins the job list when the peer disconnects. This is driven by signals, so
// jobs arrive only while this thread's event loop runs. The destructor ends the scheduler by
// closing the shell's input.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

CupsFixture::CupsFixture()
{
    connect(&m_device, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_device.nextPendingConnection()) {
            // The buffer outlives this handler: readyRead fills it, and the disconnected handler
            // below stores and deletes it.
            auto *received = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, received] { received->append(socket->readAll()); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, received] {
                // Takes bytes that are still unread when the peer closes, so that the stored job
                // has its end too.
                received->append(socket->readAll());
                m_jobs.append(*received);
                delete received;
                socket->deleteLater();
            });
        }
    });
}

CupsFixture::~CupsFixture()
{
    if (m_scheduler.state() != QProcess::NotRunning) {
        // The shell's read meets the end of its input; the shell then kills cupsd and waits for
        // it, so a finished shell means a finished cupsd.
        m_scheduler.closeWriteChannel(); // the watching shell stops cupsd
        if (!m_scheduler.waitForFinished(30000))
            m_scheduler.kill();
        m_scheduler.waitForFinished(5000);
    }
}

bool CupsFixture::start()
{
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd is not installed (cups, scripts/debian-packages.txt)");
        return false;
    }
    // Port 0 lets the system pick a free port. The device listens from here on, so no other
    // process can take the port before the queues use it.
    if (!m_dir.isValid() || !m_device.listen(QHostAddress::LocalHost, 0)) {
        m_error = QStringLiteral("no temporary folder or no free port");
        return false;
    }
    // The backends run as lp when this runs as root: they must reach the spool.
    QFile::setPermissions(m_dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QDir dir(m_dir.path());
    for (const char *sub : {"spool", "cache", "state", "log", "tmp"})
        dir.mkdir(QLatin1String(sub));
    const QByteArray root = QFile::encodeName(m_dir.path());
    // These names hold for a run as root. An unprivileged scheduler cannot switch accounts, so
    // below they become the caller's own user and group.
    QByteArray user = "lp";
    QByteArray groupName = "lp";
    QByteArray systemGroup = "root";
    if (geteuid() != 0) {
        const passwd *account = getpwuid(geteuid());
        const struct group *own = getgrgid(getegid());
        if (!account || !own) {
            m_error = QStringLiteral("this user has no name");
            return false;
        }
        user = account->pw_name;
        groupName = systemGroup = own->gr_name;
    }
    // Every path lies under the temporary folder, which keeps this scheduler apart from one
    // installed on the system.
    const QByteArray files = "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir "
        + root + "/cache\nStateDir " + root + "/state\nTempDir " + root + "/tmp\nAccessLog " + root
        + "/log/access_log\nErrorLog " + root + "/log/error_log\nPageLog " + root
        + "/log/page_log\nPrintcap " + root + "/printcap\nUser " + user + "\nGroup " + groupName
        + "\nSystemGroup " + systemGroup + "\n";
    const QByteArray server = "LogLevel info\nListen " + QFile::encodeName(socketPath())
        + "\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray device = "socket://127.0.0.1:" + QByteArray::number(m_device.serverPort());
    // Both queues lead to the same device and differ only in Accepting, so a refusal by "closed"
    // comes from the queue's state.
    const QByteArray printers = "<Printer capture>\nDeviceURI " + device
        + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n"
          "<Printer closed>\nDeviceURI "
        + device + "\nState Idle\nAccepting No\nShared No\n</Printer>\n";
    if (!writeFile(dir.filePath(QStringLiteral("cups-files.conf")), files)
        || !writeFile(dir.filePath(QStringLiteral("cupsd.conf")), server)
        || !writeFile(dir.filePath(QStringLiteral("printers.conf")), printers)) {
        m_error = QStringLiteral("cannot write the configuration in %1").arg(m_dir.path());
        return false;
    }
    // cupsd in the foreground, stopped when this side of the pipe closes.
    m_scheduler.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments after the script become $0, $1 and $2, so paths need no quoting of their own.
    // cupsd reads /dev/null, which leaves the pipe to the shell's read.
    m_scheduler.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("\"$0\" -f -c \"$1\" -s \"$2\" </dev/null & pid=$!; "
                                      "read -r _; kill $pid; wait $pid"),
                       cupsd, dir.filePath(QStringLiteral("cupsd.conf")),
                       dir.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_scheduler.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start cupsd: %1").arg(m_scheduler.errorString());
        return false;
    }
    // Ready once the socket takes a connection.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_scheduler.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("cupsd stopped: %1").arg(log());
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(socketPath());
        if (probe.waitForConnected(1000))
            return true;
        // Serves as the pause between two probes, and ends early if the shell exits.
        m_scheduler.waitForFinished(50); // a short wait for the scheduler to come up
    }
    m_error = QStringLiteral("cupsd did not answer on %1: %2").arg(socketPath(), log());
    return false;
}

QString CupsFixture::log() const
{
    // A log that cannot be opened gives an empty string, so start() can put log() into its
    // messages at any stage.
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
