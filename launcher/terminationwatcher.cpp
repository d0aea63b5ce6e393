// SPDX-License-Identifier: LGPL-2.1-or-later
#include "launcher/terminationwatcher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
const int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signalNumber)
{
    // Only async-signal-safe work here: hand the number to the event loop.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    if (::write(signalPipe[0], &byte, 1) < 0) {
        // The pipe is full, so a wake-up is already pending; nothing else can be done here.
    }
    errno = savedErrno;
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        qDebug() << "Cannot create the signal pipe:" << std::strerror(errno);
        return;
    }
    // Neither end may block: the handler must never stall, and the reader drains until empty.
    for (int fd : signalPipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readSignal);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : watchedSignals) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            qDebug() << "Cannot watch signal" << signalNumber << ":" << std::strerror(errno);
    }
}

TerminationWatcher::~TerminationWatcher()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : watchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationWatcher::readSignal()
{
    char byte = 0;
    while (::read(signalPipe[1], &byte, 1) == 1) { }
    m_requested = true;
    // exit() leaves every running event loop, a modal message box's included; the launcher
    // checks terminationRequested() before it enters its own loop, so no request is lost.
    QCoreApplication::quit();
}
