// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QStandardPaths>
#include <QtTest>

// The QML module plugin as the engine meets it: a library below the import folder that carries
// the window's QML as resources and registers exactly FieldmateMainContainer 1.0.
class TestFieldmatePlugin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void metadataAndInstance();
    void resourcesExistOnceLoaded_data();
    void resourcesExistOnceLoaded();
    void moduleImport_data();
    void moduleImport();

private:
    // Set once in initTestCase(), which Qt Test runs before the other tests; if a check there
    // fails, none of them run, so they use the path without checking it again.
    QString m_pluginPath;
};

void TestFieldmatePlugin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // FIELDMATE_QML_DIR has to be a string literal macro, because the compiler joins it to the
    // literal beside it.
    m_pluginPath = QStringLiteral(FIELDMATE_QML_DIR "/librariesqml/HxFieldmate/libHxFieldmate.so");
    QVERIFY2(QFile::exists(m_pluginPath), qPrintable(m_pluginPath));
    QFile qmldir(QStringLiteral(FIELDMATE_QML_DIR "/librariesqml/HxFieldmate/qmldir"));
    QVERIFY2(qmldir.open(QIODevice::ReadOnly), qPrintable(qmldir.errorString()));
    const QByteArray text = qmldir.readAll();
    // The line break in the pattern makes the name end there: a longer one such as
    // HxFieldmateExtra would not match.
    QVERIFY(text.contains("module librariesqml.HxFieldmate\n"));
    // The qmldir gives the bare plugin name; the engine adds the platform's prefix and suffix,
    // which leads to libHxFieldmate.so on Linux.
    QVERIFY(text.contains("plugin HxFieldmate\n"));
}

void TestFieldmatePlugin::metadataAndInstance()
{
    QPluginLoader loader(m_pluginPath);
    // metaData() reads the JSON embedded in the library file without running its code, so these
    // checks come before instance() loads it.
    const QJsonObject metaData = loader.metaData();
    QCOMPARE(metaData.value(QLatin1String("IID")).toString(),
             QStringLiteral("org.qt-project.Qt.QQmlExtensionInterface/1.0"));
    QCOMPARE(metaData.value(QLatin1String("className")).toString(),
             QStringLiteral("FieldmatePlugin"));
    // A missing key also converts to an empty object, so this passes both with no plugin JSON and
    // with an empty one.
    QVERIFY(metaData.value(QLatin1String("MetaData")).toObject().isEmpty());

    QObject *first = loader.instance();
    QVERIFY2(first, qPrintable(loader.errorString()));
    QVERIFY(qobject_cast<QQmlExtensionPlugin *>(first));
    QCOMPARE(loader.instance(), first);
}

void TestFieldmatePlugin::resourcesExistOnceLoaded_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("window") << QStringLiteral(":/Qml/DSMainContainer.qml");
    QTest::newRow("icon") << QStringLiteral(":/Icons/fieldmate_icon.svg");
    QTest::newRow("left column") << QStringLiteral(":/Qml/Components/DSMainLeftSide.qml");
    QTest::newRow("drop target") << QStringLiteral(":/Qml/Delegates/CanvasItemDelegate.qml");
    QTest::newRow("rename dialog") << QStringLiteral(":/Qml/Pages/RenameDataSourceDialog.qml");
    QTest::newRow("wizard") << QStringLiteral(":/Qml/Pages/CreateDataSourceDialog.qml");
}

void TestFieldmatePlugin::resourcesExistOnceLoaded()
{
    QFETCH(QString, path);
    QPluginLoader loader(m_pluginPath);
    // load() maps the library but, unlike instance(), creates no plugin object. The loader's
    // destructor does not unload it, so the library stays in the process for later rows and tests.
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    // Loading the library is enough; no QML has been created yet.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QVERIFY(file.size() > 0);
}

void TestFieldmatePlugin::moduleImport_data()
{
    QTest::addColumn<QByteArray>("import");
    QTest::addColumn<bool>("ready");
    QTest::newRow("1.0") << QByteArray("import librariesqml.HxFieldmate 1.0\n") << true;
    QTest::newRow("2.0 has no type")
        << QByteArray("import librariesqml.HxFieldmate 2.0\n") << false;
}

void TestFieldmatePlugin::moduleImport()
{
    QFETCH(QByteArray, import);
    QFETCH(bool, ready);
    // A fresh engine for each row keeps the imports and types resolved for 1.0 out of the 2.0 row.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(FIELDMATE_QML_DIR));
    QQmlComponent component(&engine);
    // Compiling resolves the type and its whole file tree; creating it would need a controller.
    component.setData("import QtQuick 2.12\n" + import + "Item { FieldmateMainContainer {} }\n",
                      QUrl(QStringLiteral("file:///window-test.qml")));
    QCOMPARE(component.isReady(), ready);
    // isReady() is also false while a component is still loading, so the 2.0 row must report an
    // error as well to count as refused.
    if (!ready)
        QVERIFY(!component.errors().isEmpty());
    else
        QVERIFY2(component.errors().isEmpty(), qPrintable(component.errorString()));
}

QTEST_MAIN(TestFieldmatePlugin)

#include "tst_fieldmateplugin.moc"
