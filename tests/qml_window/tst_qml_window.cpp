// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/fieldmate_records.h"
#include "suite/qmlutils/translations.h"
#include "tests/qml_window/windowfixture.h"
#include "tests/support/itempicture.h"
#include "tests/support/qmlwarningguard.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUrl>
#include <QtQuickTest>

// Runs the Qt Quick Tests of the connector window. Every QML test file gets its own engine,
// on which a real controller runs in the embedded setting on a real label (windowFixture).
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        registerFieldmateRecordTypes();
        // The window's texts are English unless a run asks for the user's language (the
        // tests that read texts expect English).
        if (qEnvironmentVariableIsSet("FIELDMATE_TEST_TRANSLATE"))
            installFieldmateTranslations();
        m_filesWritten = m_fixture.writeFiles();
        if (!m_filesWritten)
            qWarning("The window tests' label could not be written: %s",
                     qPrintable(m_fixture.error()));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        guardQmlWarnings(engine);
        engine->addImportPath(QStringLiteral(FIELDMATE_QML_DIR));
        // The launcher's own window, for the tests that need the real top-level window.
        engine->rootContext()->setContextProperty(
            QStringLiteral("launcherWindowUrl"),
            QUrl::fromLocalFile(QStringLiteral(FIELDMATE_LAUNCHER_QML)));
        // Pictures of items, whose pixels the drawing tests read.
        engine->rootContext()->setContextProperty(QStringLiteral("itemPicture"), &m_picture);
        if (m_filesWritten)
            m_fixture.attach(engine);
    }

    void cleanupTestCase() { m_fixture.detach(); }

private:
    WindowFixture m_fixture;
    ItemPicture m_picture;
    bool m_filesWritten = false;
};

// The label's canvas is a QGraphicsScene, which needs a QApplication; the runner would create
// only a QGuiApplication, so this is QUICK_TEST_MAIN_WITH_SETUP with the application made first.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tst_qml_window", nullptr, &setup);
}

#include "tst_qml_window.moc"
