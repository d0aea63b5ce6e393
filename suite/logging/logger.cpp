// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/logging/logger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <cstring>

// Debug records are off unless QT_LOGGING_RULES (or a rules file) turns them on for an area.
Q_LOGGING_CATEGORY(fieldmateGeneral, "fieldmate", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateController, "fieldmate.controller", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateDatasources, "fieldmate.datasources", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateLabelfile, "fieldmate.labelfile", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateCanvas, "fieldmate.canvas", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateRecords, "fieldmate.records", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateQml, "fieldmate.qml", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmatePicture, "fieldmate.picture", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateAnalytics, "fieldmate.analytics", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateLauncher, "fieldmate.launcher", QtInfoMsg)
Q_LOGGING_CATEGORY(fieldmateTools, "fieldmate.tools", QtInfoMsg)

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

// Records of every origin pass here, Qt's own and other libraries' included, so the back end
// masks secrets as well as the front end.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &rawMessage)
{
    const QString message = maskSecrets(rawMessage);
    const QString line =
        QStringLiteral("%1 [%2] %3:%4 %5 - %6\n")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                 QLatin1String(qtLevelName(type)), sourceName(context.file),
                 QString::number(context.line),
                 QString::fromUtf8(context.function ? context.function : ""), message);
    const QByteArray bytes = line.toUtf8();
    {
        QMutexLocker lock(&fileMutex);
        if (logFile) {
            logFile->write(bytes);
            logFile->flush();
        }
    }
    // A host's (or a test's) handler installed before ours gets every record and decides what
    // reaches the terminal; without one, standard error gets our format.
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
    if (type == QtFatalMsg)
        abort();
}

struct AreaCategory
{
    const char *folder; // as it appears in a source path, between slashes
    const QLoggingCategory &(*category)();
};

const AreaCategory areaCategories[] = {
    {"suite/datasources/", fieldmateDatasources},
    {"suite/labelfile/", fieldmateLabelfile},
    {"suite/canvas/", fieldmateCanvas},
    {"suite/records/", fieldmateRecords},
    {"suite/qmlutils/", fieldmatePicture},
    {"suite/qml/", fieldmateQml},
    {"suite/analytics/", fieldmateAnalytics},
    {"controller/", fieldmateController},
    {"plugin/", fieldmateQml},
    {"launcher/", fieldmateLauncher},
    {"tools/", fieldmateTools},
};

bool pathHasFolder(const char *path, const char *folder)
{
    if (std::strncmp(path, folder, std::strlen(folder)) == 0)
        return true;
    for (const char *at = std::strstr(path, folder); at; at = std::strstr(at + 1, folder)) {
        if (at > path && at[-1] == '/')
            return true;
    }
    return false;
}

} // namespace

const QLoggingCategory &fieldmateCategoryForSource(const char *file)
{
    if (file) {
        for (const AreaCategory &area : areaCategories) {
            if (pathHasFolder(file, area.folder))
                return area.category();
        }
    }
    return fieldmateGeneral();
}

QString maskSecrets(const QString &text)
{
    // Cheap test first: almost every record has nothing to mask.
    if (!text.contains(QLatin1String("pw"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("pass"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("://")))
        return text;

    // key=value, key: value, "key":"value" (also as QDebug escapes it). The value is braced
    // ({a;b}, ODBC), quoted, or runs to a ';', a quote, a line end, or a blank before the next
    // key= (libpq's key=value list); ODBC values may hold blanks, so a value followed by other
    // words is masked up to the end of the line: masking too much is the safe side.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(pwd|password|passwd)(\\\\?\"?\\s*[=:]\\s*\\\\?\"?)"
                       "(\\{[^}]*\\}?|'(?:[^'\\\\]|\\\\.)*'?"
                       "|(?:\\\\.|[^;\"\\n\\\\])*?(?=\\s+[A-Za-z_]+\\s*=|[;\"\\n&]|$))"),
        QRegularExpression::CaseInsensitiveOption);
    // scheme://user:password@host
    static const QRegularExpression userInfo(
        QStringLiteral("\\b([a-z][a-z0-9+.-]*://[^:/@\\s\"]*:)([^@\\s\"/]*)@"),
        QRegularExpression::CaseInsensitiveOption);

    QString masked = text;
    masked.replace(attribute, QStringLiteral("\\1\\2***"));
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    return masked;
}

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
                   const QString &rawMessage, const QLoggingCategory *category)
{
    const QLoggingCategory &area = category ? *category : fieldmateCategoryForSource(file);
    const QString message = maskSecrets(rawMessage);
    QMessageLogger qtLogger(file, line, function, area.categoryName());
    switch (level) {
    case Trace:
    case Debug:
        if (area.isDebugEnabled())
            qtLogger.debug().noquote() << message;
        break;
    case Info:
        if (area.isInfoEnabled())
            qtLogger.info().noquote() << message;
        break;
    case Warning:
        if (area.isWarningEnabled())
            qtLogger.warning().noquote() << message;
        break;
    case Error:
    // A fatal record must not abort the program from library code: it is written as an error.
    case Fatal:
        if (area.isCriticalEnabled())
            qtLogger.critical().noquote() << message;
        break;
    }
    emit recordWritten(level, QFileInfo(QString::fromUtf8(file ? file : "")).completeBaseName(),
                       line, QString::fromUtf8(function ? function : ""), message);
}

Logger *loggerInstance()
{
    // Observers (a QSignalSpy, a queued connection) need the level's meta-type.
    static const int levelType = qRegisterMetaType<Logger::LogLevel>("Logger::LogLevel");
    Q_UNUSED(levelType)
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
                                     int line, const char *function,
                                     const QLoggingCategory *category)
    : m_logger(logger)
    , m_level(level)
    , m_file(file)
    , m_line(line)
    , m_function(function)
    , m_category(category)
{ }

CuteMessageLogger::~CuteMessageLogger()
{
    if (!m_logger)
        return;
    // The text keeps QDebug's formatting exactly, one blank after every item included.
    m_logger->write(m_level, m_file, m_line, m_function, m_message, m_category);
}

QDebug CuteMessageLogger::write()
{
    return QDebug(&m_message);
}
