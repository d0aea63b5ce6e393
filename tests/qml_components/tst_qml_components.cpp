// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/qml_components/testhelper.h"
#include "tests/support/qmlwarningguard.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

// Runs the Qt Quick Tests of librariesqml.HxComponents. Each QML test file is one CTest entry
// (see CMakeLists.txt); the engine imports the module from the build's QML folder.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { QStandardPaths::setTestModeEnabled(true); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        guardQmlWarnings(engine);
        engine->addImportPath(QStringLiteral(FIELDMATE_QML_DIR));
        engine->rootContext()->setContextProperty(QStringLiteral("testHelper"), &m_helper);
    }

private:
    TestHelper m_helper;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_components, Setup)

#include "tst_qml_components.moc"
