// SPDX-License-Identifier: LGPL-2.1-or-later
// The connector's window for a German-speaking user (the test runs with LANGUAGE=de and
// LANG=de_DE.UTF-8): the build's translation is found and loaded as the launcher does it, and
// the main window and the create wizard show German texts instead of the English ones.

#include "controller/datafiles.h"
#include "controller/fieldmate_controller.h"
#include "suite/qmlutils/qmlimageprovidercode.h"
#include "suite/qmlutils/translations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMetaProperty>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_TranslatedWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindowAndWizardSpeakGerman();

private:
    QTemporaryDir m_dir;
    QString m_translation;
};

namespace {

// Every text a user may read: string properties of the item and of everything below it (texts,
// placeholders, titles, tool tips), for the visible items only.
void collectTexts(QObject *object, QSet<QString> *texts)
{
    if (auto *item = qobject_cast<QQuickItem *>(object); item && !item->isVisible())
        return;
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.userType() != QMetaType::QString)
            continue;
        const QString value = property.read(object).toString().trimmed();
        if (!value.isEmpty())
            texts->insert(value);
    }
    for (QObject *child : object->children())
        collectTexts(child, texts);
}

QSet<QString> visibleTexts(QQuickWindow *window)
{
    // Items of an ApplicationWindow are QObject children of the window, not of its content item.
    QSet<QString> texts;
    for (QObject *child : window->children())
        collectTexts(child, &texts);
    return texts;
}

QQuickItem *findItem(QQuickWindow *window, const QString &name)
{
    return window->findChild<QQuickItem *>(name);
}

QString missing(const QSet<QString> &texts, const QStringList &wanted)
{
    QStringList absent;
    for (const QString &text : wanted) {
        if (!texts.contains(text))
            absent << text;
    }
    return absent.isEmpty() ? QString()
                            : QStringLiteral("missing %1 among %2")
                                  .arg(absent.join(QLatin1String(" | ")),
                                       QStringList(texts.values()).join(QLatin1String(" | ")));
}

} // namespace

void tst_TranslatedWindow::initTestCase()
{
    QCOMPARE(QLocale().uiLanguages().value(0).left(2), QStringLiteral("de"));
    // The build's translations, as the launcher finds them from bin/.
    QVERIFY(fieldmateTranslationFolders().contains(
        QDir::cleanPath(QStringLiteral(FIELDMATE_TRANSLATIONS_BUILD_DIR))));
    m_translation =
        installFieldmateTranslations({QStringLiteral(FIELDMATE_TRANSLATIONS_BUILD_DIR)});
    QVERIFY2(m_translation.endsWith(QLatin1String("/fieldmate_de.qm")), qPrintable(m_translation));

    QVERIFY(m_dir.isValid());
    for (const char *name : {"product-label.json", "products.csv", "inventory.db", "logo.svg"}) {
        QVERIFY(QFile::copy(QStringLiteral(FIELDMATE_SOURCE_DIR "/examples/") + QLatin1String(name),
                            m_dir.filePath(QLatin1String(name))));
    }
}

void tst_TranslatedWindow::mainWindowAndWizardSpeakGerman()
{
    // The window goes before the controller its bindings read.
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(FIELDMATE_QML_DIR));
    auto pictures =
        std::make_unique<QmlImageProviderCode>(engine.get(), QStringLiteral("canvasImage"));
    FieldmateController controller(m_dir.filePath(QStringLiteral("product-label.json")),
                                   pictures.get());
    engine->rootContext()->setContextProperty(QStringLiteral("FieldmateController"), &controller);
    const auto closeWindow = qScopeGuard([&engine]() { engine.reset(); });
    engine->loadData("import QtQuick 2.12\n"
                     "import QtQuick.Controls 2.12\n"
                     "import librariesqml.HxFieldmate 1.0\n"
                     "ApplicationWindow { visible: true; width: 1024; height: 545\n"
                     "    FieldmateMainContainer {} }\n");
    QCOMPARE(engine->rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The main window: filter, search, the OK / Reset / Cancel row and the tool tips.
    const QStringList mainTexts = {
        QStringLiteral("Alle Datenquellen"), QStringLiteral("Felder suchen"),
        QStringLiteral("Zurücksetzen"), QStringLiteral("Abbrechen"),
        QStringLiteral("Klicken, um eine neue Datenquelle hinzuzufügen.")};
    QTRY_VERIFY2(missing(visibleTexts(window), mainTexts).isEmpty(),
                 qPrintable(missing(visibleTexts(window), mainTexts)));
    const QSet<QString> mainWindow = visibleTexts(window);
    for (const char *english : {"All Datasources", "Find fields", "Reset", "Cancel"})
        QVERIFY2(!mainWindow.contains(QLatin1String(english)), english);

    // The create wizard, opened with the add button as a user does.
    QQuickItem *add = findItem(window, QStringLiteral("addButton"));
    QVERIFY(add);
    const QPointF centre = add->mapToScene(QPointF(add->width() / 2, add->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QQuickItem *wizard = findItem(window, QStringLiteral("createDataSourceDialog"));
    QVERIFY(wizard);
    QTRY_VERIFY(wizard->isVisible());
    const QStringList wizardTexts = {QStringLiteral("Art der Datenquelle wählen"),
                                     QStringLiteral("Datenquelle anlegen"),
                                     QStringLiteral("Vorhandene Datenbank hinzufügen"),
                                     QStringLiteral("Datei als Datenquelle wählen"),
                                     QStringLiteral("Datei wählen"),
                                     QStringLiteral("-- Option wählen --")};
    QTRY_VERIFY2(missing(visibleTexts(window), wizardTexts).isEmpty(),
                 qPrintable(missing(visibleTexts(window), wizardTexts)));
    const QSet<QString> wizardPage = visibleTexts(window);
    for (const char *english : {"Choose Data Source Option", "Create Data Source", "Choose File"})
        QVERIFY2(!wizardPage.contains(QLatin1String(english)), english);

    // A refused file: the dialog's cause in German, the validation's own record in English
    // (fieldmate-inspect prints that one).
    QFile empty(m_dir.filePath(QStringLiteral("empty.csv")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    controller.dataSourceFileSelected(empty.fileName());
    QCOMPARE(controller.chosenFiles()->problem(), QStringLiteral("Empty file"));
    QCOMPARE(controller.chosenFiles()->problemText(), QStringLiteral("Leere Datei"));
}

QTEST_MAIN(tst_TranslatedWindow)
#include "tst_translated_window.moc"
