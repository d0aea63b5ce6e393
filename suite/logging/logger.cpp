#include "suite/logging/logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdio>

namespace {

QtMessageHandler previousHandler = nullptr;
QMutex fileMutex;
QFile *logFile = nullptr;

// "controller/fieldmate_controller.cpp" -> "fieldmate_controller"
QString sourceName(const char *file)
{
    if (!file)
        return QString();
    return QFileInfo(QString::fromUtf8(file)).completeBaseName();
}

const char *qtLevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug";
    case QtInfoMsg: return "Info";
    case QtWarningMsg: return "Warning";
    case QtCriticalMsg: return "Error";
    case QtFatalMsg: return "Fatal";
    }
    return "Debug";
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = QStringLiteral("%1 [%2] %3:%4 %5 - %6\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                  QLatin1String(qtLevelName(type)), sourceName(context.file),
                                  QString::number(context.line),
                                  QString::fromUtf8(context.function ? context.function : ""),
                                  message);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    {
        QMutexLocker lock(&fileMutex);
        if (logFile) {
            logFile->write(bytes);
            logFile->flush();
        }
    }
    if (type == QtFatalMsg)
        abort();
}

} // namespace

QString Logger::levelToString(LogLevel level)
{
    switch (level) {
    case Trace: return QStringLiteral("Trace");
    case Debug: return QStringLiteral("Debug");
    case Info: return QStringLiteral("Info");
    case Warning: return QStringLiteral("Warning");
    case Error: return QStringLiteral("Error");
    case Fatal: return QStringLiteral("Fatal");
    }
    return QString();
}

void Logger::write(LogLevel level, const char *file, int line, const char *function,
                   const QString &message)
{
    QMessageLogger qtLogger(file, line, function);
    switch (level) {
    case Trace:
    case Debug: qtLogger.debug().noquote() << message; break;
    case Info: qtLogger.info().noquote() << message; break;
    case Warning: qtLogger.warning().noquote() << message; break;
    case Error:
    // A fatal record must not abort the program from library code: it is written as an error.
    case Fatal: qtLogger.critical().noquote() << message; break;
    }
    emit recordWritten(level, QFileInfo(QString::fromUtf8(file ? file : "")).completeBaseName(),
                       line, QString::fromUtf8(function ? function : ""), message);
}

Logger *loggerInstance()
{
    static Logger instance;
    return &instance;
}

void setupLogger()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(messageHandler);
    const QString path = qEnvironmentVariable("FIELDMATE_LOG_FILE");
    if (!path.isEmpty()) {
        auto *file = new QFile(path);
        if (file->open(QIODevice::Append | QIODevice::Text)) {
            QMutexLocker lock(&fileMutex);
            logFile = file;
        } else {
            std::fprintf(stderr, "Cannot open log file %s: %s\n", qUtf8Printable(path),
                         qUtf8Printable(file->errorString()));
            delete file;
        }
    }
}

CuteMessageLogger::CuteMessageLogger(Logger *logger, Logger::LogLevel level, const char *file,
                                     int line, const char *function)
    : m_logger(logger)
    , m_level(level)
    , m_file(file)
    , m_line(line)
    , m_function(function)
{
}

CuteMessageLogger::~CuteMessageLogger()
{
    if (!m_logger)
        return;
    // The text keeps QDebug's formatting exactly, one blank after every item included.
    m_logger->write(m_level, m_file, m_line, m_function, m_message);
}

QDebug CuteMessageLogger::write()
{
    return QDebug(&m_message);
}
