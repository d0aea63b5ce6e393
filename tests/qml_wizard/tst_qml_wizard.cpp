// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/fieldmate_controller.h"
#include "tests/qml_wizard/wizardfixture.h"

#include "suite/qmlutils/qmlimageprovidercode.h"
#include "suite/qmlutils/translations.h"
#include "tests/support/pictureforwarder.h"
#include "tests/support/qmlwarningguard.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

#include <memory>

// Runs the wizard's Qt Quick Tests against a real controller over a real label. Each QML test
// file is one CTest entry; the engine imports the plugin and the shared controls from the
// build's QML folder.
class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        // English texts unless a run asks for the user's language.
        if (qEnvironmentVariableIsSet("FIELDMATE_TEST_TRANSLATE"))
            installFieldmateTranslations();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        guardQmlWarnings(engine);
        engine->addImportPath(QStringLiteral(FIELDMATE_QML_DIR));
        if (!m_fixture) {
            m_fixture = std::make_unique<WizardFixture>();
            // The ODBC set-up happens here, before the controller can ask for DSNs.
            if (!m_fixture->prepareFiles())
                qFatal("the wizard test fixture could not be prepared");
            m_fixture->createController();
        }
        engine->rootContext()->setContextProperty(QStringLiteral("FieldmateController"),
                                                  m_fixture->controller());
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_fixture.get());
        engine->addImageProvider(QStringLiteral("canvasImage"),
                                 new PictureForwarder(m_fixture->pictures()));
    }

    void cleanupTestCase() { m_fixture.reset(); }

private:
    std::unique_ptr<WizardFixture> m_fixture;
};

// What QUICK_TEST_MAIN_WITH_SETUP expands to, with one difference: the label's canvas is a
// QGraphicsScene, which needs a QApplication, and the runner only makes a QGuiApplication when
// no application exists yet.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "qml_wizard", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_qml_wizard.moc"
