// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs the controller's QML interface tests with a real controller published as
// "FieldmateController".

#include "controller/fieldmate_controller.h"
#include "labelfixture.h"
#include "suite/logging/logger.h"
#include "tests/support/qmlwarningguard.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Keeps the text of every Info record the controller writes, for the QML test to read.
class LogCapture : public QObject
{
    Q_OBJECT
public:
    LogCapture()
    {
        connect(loggerInstance(), &Logger::recordWritten, this,
                [this](Logger::LogLevel level, const QString &file, int, const QString &function,
                       const QString &text) {
                    if (level == Logger::Info && file == QLatin1String("fieldmate_controller")
                        && function.contains(QLatin1String("qmlLogger")))
                        m_records << text;
                });
    }
    Q_INVOKABLE QStringList records() const { return m_records; }
    Q_INVOKABLE void clear() { m_records.clear(); }

private:
    QStringList m_records;
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        guardQmlWarnings(engine);
        label = std::make_unique<LabelFixture>();
        const int csv = label->addCsv(QStringLiteral("Products"), "Name,Price\nTea,2.50\n");
        LabelFixture::link(label->addItem(3, QRectF(10, 5, 20, 10)), csv, QStringLiteral("Name"));
        LabelFixture::link(label->addItem(4, QRectF(40, 5, 20, 10)), csv, QStringLiteral("Name"));
        label->addItem(5, QRectF(70, 5, 20, 10));
        controller =
            std::make_unique<FieldmateController>(&label->canvas, &label->controller, nullptr);
        engine->rootContext()->setContextProperty(QStringLiteral("FieldmateController"),
                                                  controller.get());
        engine->rootContext()->setContextProperty(QStringLiteral("csvSourceId"), csv);
        engine->rootContext()->setContextProperty(QStringLiteral("logCapture"), &capture);
    }
    void cleanupTestCase()
    {
        controller.reset();
        label.reset();
    }

private:
    LogCapture capture;
    std::unique_ptr<LabelFixture> label;
    std::unique_ptr<FieldmateController> controller;
};

// The label's canvas is a QGraphicsScene, which needs a QApplication; the Quick Test runner
// uses the application that already exists.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tst_controller_qml", QUICK_TEST_SOURCE_DIR,
                                      &setup);
}
#include "tst_controller_qml.moc"
