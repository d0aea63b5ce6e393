// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// The suite's logging front end. Records are written with
//     CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, __LINE__, Q_FUNC_INFO).write() << ...;
// or the LOG_* macros below, and reach Qt's message handling carrying the source file, line and
// function, in the logging category of the area the source file belongs to (fieldmate.controller,
// fieldmate.datasources, ...; see docs/logging.md), so QT_LOGGING_RULES filters them by area.
// Debug records are off unless a rule turns them on. Secrets (ODBC PWD=..., passwords of
// connection strings and URLs) are masked before a record leaves the front end.
// setupLogger() installs the back end that formats records for standard error and, when
// FIELDMATE_LOG_FILE names a file, appends them to it as well.

#include <QDebug>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

// One category per area. Records of the LOG_* macros find theirs from the source file's folder.
Q_DECLARE_LOGGING_CATEGORY(fieldmateGeneral) // "fieldmate": anything outside the areas
Q_DECLARE_LOGGING_CATEGORY(fieldmateController) // "fieldmate.controller": controller/
Q_DECLARE_LOGGING_CATEGORY(fieldmateDatasources) // "fieldmate.datasources": suite/datasources/
Q_DECLARE_LOGGING_CATEGORY(fieldmateLabelfile) // "fieldmate.labelfile": suite/labelfile/
Q_DECLARE_LOGGING_CATEGORY(fieldmateCanvas) // "fieldmate.canvas": suite/canvas/
Q_DECLARE_LOGGING_CATEGORY(fieldmateRecords) // "fieldmate.records": suite/records/
Q_DECLARE_LOGGING_CATEGORY(fieldmateQml) // "fieldmate.qml": QML messages, suite/qml/, plugin/
Q_DECLARE_LOGGING_CATEGORY(
    fieldmatePicture) // "fieldmate.picture": suite/qmlutils/ (image provider)
Q_DECLARE_LOGGING_CATEGORY(fieldmateAnalytics) // "fieldmate.analytics": suite/analytics/
Q_DECLARE_LOGGING_CATEGORY(fieldmateLauncher) // "fieldmate.launcher": launcher/
Q_DECLARE_LOGGING_CATEGORY(fieldmateTools) // "fieldmate.tools": tools/

/// The category of records written from a source file: by the folder the path names.
const QLoggingCategory &fieldmateCategoryForSource(const char *file);

/// The text with every secret replaced by "***": the values of PWD= / Password= attributes
/// (ODBC connection strings, libpq key=value strings, braced or not) and the password of a
/// URL's user information (postgresql://user:secret@host).
QString maskSecrets(const QString &text);

class Logger : public QObject
{
    Q_OBJECT
public:
    enum LogLevel { Trace, Debug, Info, Warning, Error, Fatal };
    Q_ENUM(LogLevel)

    static QString levelToString(LogLevel level);

    /// Writes one record through Qt's message handling, at the Qt level matching `level`, in
    /// `category` (or the source file's category when null) when that category has the level
    /// enabled. The message is masked first (maskSecrets).
    void write(LogLevel level, const char *file, int line, const char *function,
               const QString &message, const QLoggingCategory *category = nullptr);

signals:
    /// Emitted for every record written through this logger (after Qt's handler ran), also
    /// when its category does not pass the level on to Qt; the message is already masked.
    void recordWritten(Logger::LogLevel level, const QString &file, int line,
                       const QString &function, const QString &message);
};

/// The process-wide logger.
Logger *loggerInstance();

/// Installs the log back end (Qt message handler, optional log file). Safe to call twice. A
/// message handler installed before is kept: every record is passed on to it (it then decides
/// what reaches standard error); without one, records are written to standard error here.
void setupLogger();

/// One record: collects text through the QDebug stream returned by write() and hands it to
/// the logger when destroyed.
class CuteMessageLogger
{
public:
    CuteMessageLogger(Logger *logger, Logger::LogLevel level, const char *file, int line,
                      const char *function, const QLoggingCategory *category = nullptr);
    ~CuteMessageLogger();
    CuteMessageLogger(const CuteMessageLogger &) = delete;
    CuteMessageLogger &operator=(const CuteMessageLogger &) = delete;

    QDebug write();

private:
    Logger *m_logger;
    Logger::LogLevel m_level;
    const char *m_file;
    int m_line;
    const char *m_function;
    const QLoggingCategory *m_category;
    QString m_message;
};

#define LOG_DEBUG()                                                                                \
    CuteMessageLogger(loggerInstance(), Logger::Debug, __FILE__, __LINE__, Q_FUNC_INFO).write()
#define LOG_INFO()                                                                                 \
    CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, __LINE__, Q_FUNC_INFO).write()
#define LOG_WARNING()                                                                              \
    CuteMessageLogger(loggerInstance(), Logger::Warning, __FILE__, __LINE__, Q_FUNC_INFO).write()
#define LOG_ERROR()                                                                                \
    CuteMessageLogger(loggerInstance(), Logger::Error, __FILE__, __LINE__, Q_FUNC_INFO).write()
// The same with a category named in the call, e.g. LOG_C_INFO(fieldmateQml) for QML's messages.
#define LOG_C_DEBUG(category)                                                                      \
    CuteMessageLogger(loggerInstance(), Logger::Debug, __FILE__, __LINE__, Q_FUNC_INFO,            \
                      &category())                                                                 \
        .write()
#define LOG_C_INFO(category)                                                                       \
    CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, __LINE__, Q_FUNC_INFO,             \
                      &category())                                                                 \
        .write()
#define LOG_C_WARNING(category)                                                                    \
    CuteMessageLogger(loggerInstance(), Logger::Warning, __FILE__, __LINE__, Q_FUNC_INFO,          \
                      &category())                                                                 \
        .write()
