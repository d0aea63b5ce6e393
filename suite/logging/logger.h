#pragma once

// The suite's logging front end. Records are written with
//     CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, __LINE__, Q_FUNC_INFO).write() << ...;
// or the LOG_* macros below, and reach Qt's message handling carrying the source file, line and
// function. setupLogger() installs the back end that formats them for standard error and, when
// FIELDMATE_LOG_FILE names a file, appends them to it as well.

#include <QDebug>
#include <QObject>
#include <QString>

class Logger : public QObject
{
    Q_OBJECT
public:
    enum LogLevel { Trace, Debug, Info, Warning, Error, Fatal };
    Q_ENUM(LogLevel)

    static QString levelToString(LogLevel level);

    /// Writes one record through Qt's message handling, at the Qt level matching `level`.
    void write(LogLevel level, const char *file, int line, const char *function,
               const QString &message);

signals:
    /// Emitted for every record written through this logger (after Qt's handler ran).
    void recordWritten(Logger::LogLevel level, const QString &file, int line,
                       const QString &function, const QString &message);
};

/// The process-wide logger.
Logger *loggerInstance();

/// Installs the log back end (Qt message handler, optional log file). Safe to call twice.
void setupLogger();

/// One record: collects text through the QDebug stream returned by write() and hands it to
/// the logger when destroyed.
class CuteMessageLogger
{
public:
    CuteMessageLogger(Logger *logger, Logger::LogLevel level, const char *file, int line,
                      const char *function);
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
    QString m_message;
};

#define LOG_DEBUG() CuteMessageLogger(loggerInstance(), Logger::Debug, __FILE__, __LINE__, Q_FUNC_INFO).write()
#define LOG_INFO() CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, __LINE__, Q_FUNC_INFO).write()
#define LOG_WARNING() CuteMessageLogger(loggerInstance(), Logger::Warning, __FILE__, __LINE__, Q_FUNC_INFO).write()
#define LOG_ERROR() CuteMessageLogger(loggerInstance(), Logger::Error, __FILE__, __LINE__, Q_FUNC_INFO).write()
