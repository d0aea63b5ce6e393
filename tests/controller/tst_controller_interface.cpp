// SPDX-License-Identifier: LGPL-2.1-or-later
#include "labelfixture.h"

#include "controller/editedfile.h"
#include "controller/fieldmate_controller.h"
#include "controller/folders.h"
#include "controller/picturescale.h"
#include "suite/qmlutils/qmlimageprovidercode.h"

#include <QDir>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

// What the controller's meta-object offers QML and hosts, member by member: its fixed
// interface (two lists, eight signals, the slots in their order) and one constant property
// per small object that holds everything else. A member added to the controller itself, or
// one gone, fails here by name.
class TestControllerInterface : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots and sends QStandardPaths to its test locations, so that a
    // controller made here does not use the user's own folders through it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void methods_data();
    void methods();
    // The table-driven tests prove that each listed member exists; the two "noOther" tests prove
    // the reverse, that nothing else does.
    void noOtherMethods();
    void properties_data();
    void properties();
    void noOtherProperties();
    void pictureScaleFollowsFitAndZoom();
    void labelFolder_data();
    void labelFolder();

private:
    // One expected row of the meta-object. The signature is also the name of the test row, so a
    // failure names the member.
    struct Method
    {
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
        // In Qt's normalized form, without spaces, const or references, because indexOfMethod()
        // compares the text exactly.
        const char *signature;
        const char *result;
    };
    // One expected property, which is read-only in every row. The type of a small object is plain
    // QObject*, so its real class is kept apart in className.
    struct Property
    {
        const char *name;
        const char *type;
        // Just the signal's name, without parentheses, as QMetaMethod::name() gives it.
        const char *notify; // empty: constant
        const char *className; // of a small object; empty for a value
    };
    static const QVector<Method> &methodTable();
    static const QVector<Property> &propertyTable();
};

// The row number is the expected position, so the order matters as much as the content. A new row
// belongs at the place where the member is declared, not at the end.
const QVector<TestControllerInterface::Method> &TestControllerInterface::methodTable()
{
    using M = QMetaMethod;
    // moc lists signals ahead of slots, private slots included, and gives a separate entry to each
    // signature that can be called. That is why qmlLogger has three rows, one for each number of
    // arguments.
    static const QVector<Method> table {
        {M::Signal, M::Public, "showAgain()", "void"},
        {M::Signal, M::Public, "imageUpdated()", "void"},
        {M::Signal, M::Public, "qmlCanvasInfoUpdated()", "void"},
        {M::Signal, M::Public, "dataSourceInfoUpdated()", "void"},
        {M::Signal, M::Public, "noValidItems()", "void"},
        {M::Signal, M::Public, "fileSourceValidated(QString,QString,QString,QStringList)", "void"},
        {M::Signal, M::Public, "invalidEditedFileName()", "void"},
        {M::Signal, M::Public, "fieldmateComplete(bool)", "void"},
        {M::Slot, M::Public, "updateInfoOnShow()", "void"},
        {M::Slot, M::Public, "getQmlCanvasInfo()", "QVariantList"},
        {M::Slot, M::Public, "getDataSourceInfo()", "QVariantList"},
        {M::Slot, M::Public, "getQmlImageSize(QSizeF,double,double)", "QSizeF"},
        {M::Slot, M::Public, "updateZoomedItems(double)", "void"},
        {M::Slot, M::Public, "addNewDataSource(QString,QStringList)", "void"},
        {M::Slot, M::Public, "deleteDataSource(QString)", "void"},
        {M::Slot, M::Public, "editDataSource(QString,QStringList)", "void"},
        {M::Slot, M::Public, "newPairCreated(int,int,QString)", "void"},
        {M::Slot, M::Public, "newPairRemoved(int,int,QString)", "void"},
        {M::Slot, M::Public, "dataSourceFileSelected(QString)", "void"},
        {M::Slot, M::Public, "dataSourceFileModified(QString,QString)", "void"},
        {M::Slot, M::Public, "renameDataSource(QString,QString)", "void"},
        {M::Slot, M::Public, "getAllSourceNames(QStringList,QString)", "QStringList"},
        {M::Slot, M::Public, "getDataSourceType(QString)", "QString"},
        {M::Slot, M::Public, "getDataSourceFields(QString)", "QStringList"},
        {M::Slot, M::Public, "getDsnList()", "QStringList"},
        {M::Slot, M::Public, "getDsnTables(QString)", "QStringList"},
        {M::Slot, M::Public, "getDateTimeIndexesForDataSource(QString)", "QList<int>"},
        {M::Slot, M::Public, "getDataSourceProperties(QString)", "QStringList"},
        {M::Slot, M::Public, "getDataSourceDirectory(QString)", "QString"},
        {M::Slot, M::Public, "getFunctionsTypes()", "QVariantList"},
        {M::Slot, M::Public, "getFunctionFields()", "QStringList"},
        {M::Slot, M::Public, "getCurrentFunctionProcessed(QString)", "QVariant"},
        {M::Slot, M::Public, "getNewFunctionProcessed(QString)", "QVariant"},
        {M::Slot, M::Public, "updateInfoOnOk()", "void"},
        {M::Slot, M::Public, "signalAndClose()", "void"},
        {M::Slot, M::Public, "restoreInfo()", "bool"},
        {M::Slot, M::Public, "addWithWindowsFileDialog()", "void"},
        {M::Slot, M::Public, "editWithWindowsFileDialog(QString,QString)", "void"},
        {M::Slot, M::Public, "qmlLogger(QString,QString,int)", "void"},
        {M::Slot, M::Public, "qmlLogger(QString,QString)", "void"},
        {M::Slot, M::Public, "qmlLogger(QString)", "void"},
        {M::Slot, M::Private, "dsnPropertiesUpdated(HxDatasource*,int)", "void"},
    };
    return table;
}

// The order of these rows is free, unlike that of the methods: properties are looked up by name
// and their position is not compared.
const QVector<TestControllerInterface::Property> &TestControllerInterface::propertyTable()
{
    static const QVector<Property> table {
        {"qmlCanvasInfo", "QVariantList", "qmlCanvasInfoUpdated", ""},
        {"dataSourceInfo", "QVariantList", "dataSourceInfoUpdated", ""},
        {"sourceTypes", "QObject*", "", "SourceTypes"},
        {"labelSave", "QObject*", "", "LabelSave"},
        {"livePicture", "QObject*", "", "LivePicture"},
        {"fieldLists", "QObject*", "", "FieldLists"},
        {"itemModel", "QObject*", "", "GadgetListModel"},
        {"sourceModel", "QObject*", "", "GadgetListModel"},
        {"dataFiles", "QObject*", "", "DataFiles"},
        {"pictureScale", "QObject*", "", "PictureScale"},
        {"folders", "QObject*", "", "Folders"},
        {"editedFile", "QObject*", "", "EditedFile"},
    };
    return table;
}

// Passes the row number and not the row, since a Method is not a type registered for QFETCH; the
// test fetches the row from the table again.
void TestControllerInterface::methods_data()
{
    QTest::addColumn<int>("position");
    const QVector<Method> &table = methodTable();
    for (int i = 0; i < table.size(); ++i)
        QTest::newRow(table.at(i).signature) << i;
}

// Checks one row against the static meta-object, so no controller has to be made.
void TestControllerInterface::methods()
{
    QFETCH(int, position);
    const Method &expected = methodTable().at(position);
    const QMetaObject &meta = FieldmateController::staticMetaObject;
    // Signals and slots in their declaration order, after those of QObject.
    const int index = meta.indexOfMethod(expected.signature);
    QVERIFY2(index >= 0, expected.signature);
    // indexOfMethod() counts from QObject's first method, and methodOffset() takes those off. The
    // eight signals have positions 0 to 7, so updateInfoOnShow() is at 8; a ninth signal would
    // move it to 9 and fail this row and all after it. A method found in the base class would give
    // a negative number.
    QCOMPARE(index - meta.methodOffset(), position);
    const QMetaMethod method = meta.method(index);
    QCOMPARE(method.methodType(), expected.type);
    QCOMPARE(method.access(), expected.access);
    QCOMPARE(QByteArray(method.typeName()), QByteArray(expected.result));
}

// Walks through the methods the controller declares itself, leaving out those of QObject, and
// collects all unknown ones first so that a failure names them together.
void TestControllerInterface::noOtherMethods()
{
    QSet<QByteArray> known;
    // Stored as QByteArray so that the set compares the text, not the addresses of the literals.
    for (const Method &method : methodTable())
        known.insert(method.signature);
    const QMetaObject &meta = FieldmateController::staticMetaObject;
    QStringList others;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QByteArray signature = meta.method(i).methodSignature();
        if (!known.contains(signature))
            others.append(QString::fromLatin1(signature));
    }
    // A new operation belongs in a small object reached through a property (see below).
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String(", "))));
    // With no unknown member left, a difference in number means that the table has a row too many:
    // one without a member, or one listed twice.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), methodTable().size());
}

// The property's name becomes the name of the test row, and again the row number is what gets
// passed.
void TestControllerInterface::properties_data()
{
    QTest::addColumn<int>("position");
    const QVector<Property> &table = propertyTable();
    for (int i = 0; i < table.size(); ++i)
        QTest::newRow(table.at(i).name) << i;
}

// Looks at the declaration first and then at the value a living controller gives. The two
// QVariantList properties end after the check for a valid value; the small objects are checked
// further for class, parent and identity.
void TestControllerInterface::properties()
{
    QFETCH(int, position);
    const Property &expected = propertyTable().at(position);
    const QMetaObject &meta = FieldmateController::staticMetaObject;
    const int index = meta.indexOfProperty(expected.name);
    QVERIFY2(index >= 0, expected.name);
    const QMetaProperty property = meta.property(index);
    QCOMPARE(QByteArray(property.typeName()), QByteArray(expected.type));
    // QML can read a property but not replace it, neither a list nor one of the small objects.
    QVERIFY(!property.isWritable());
    // True when the text starts with its terminating zero, which means an empty string: no notify
    // signal, hence constant.
    const bool constant = !*expected.notify;
    QCOMPARE(property.isConstant(), constant);
    // A constant property has no notify signal whose name could be compared.
    if (!constant)
        QCOMPARE(property.notifySignal().name(), QByteArray(expected.notify));

    // Each small object is there from construction, a child of the controller (labelSave
    // only in the stand-alone program, where the controller writes the label file).
    LabelFixture label(100, 50);
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    const QVariant value = property.read(&controller);
    // Holds for labelSave too: a null QObject pointer inside a QVariant is still a valid value.
    QVERIFY(value.isValid());
    if (!*expected.className)
        return;
    QObject *object = value.value<QObject *>();
    // Wrapped in QByteArray because == on two plain char pointers would compare addresses. This
    // controller works on a host's canvas, so the property exists and its object is null.
    if (QByteArray(expected.name) == "labelSave") {
        QVERIFY(!object);
        return;
    }
    QVERIFY(object);
    // Asks the object itself for its class, as the declared type is QObject* for all of them.
    QCOMPARE(QByteArray(object->metaObject()->className()), QByteArray(expected.className));
    // As a child of the controller the object is deleted along with it, so whoever reads the
    // property does not own it.
    QCOMPARE(object->parent(), &controller);
    // A second read has to give the same object; a property declared constant is not read again by
    // QML bindings, which would otherwise hold on to an old one.
    QCOMPARE(property.read(&controller).value<QObject *>(), object);
}

// The counterpart of noOtherMethods() for properties; a property added to the controller has to be
// entered in propertyTable() to pass.
void TestControllerInterface::noOtherProperties()
{
    QSet<QByteArray> known;
    for (const Property &property : propertyTable())
        known.insert(property.name);
    const QMetaObject &meta = FieldmateController::staticMetaObject;
    QStringList others;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        if (!known.contains(meta.property(i).name()))
            others.append(QString::fromLatin1(meta.property(i).name()));
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String(", "))));
    // As with the methods, this catches a row that no longer has a property, which the loop above
    // cannot see.
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), propertyTable().size());
}

// Follows one label of 100 x 50 units with a picture of 400 x 200 pixels through three scales: as
// drawn, fitted to the window, and zoomed.
void TestControllerInterface::pictureScaleFollowsFitAndZoom()
{
    LabelFixture label(100, 50);
    label.addItem(1, QRectF(10, 5, 20, 10));
    QmlImageProviderCode provider(nullptr, QStringLiteral("canvasImage"));
    FieldmateController controller(&label.canvas, &label.controller, &provider);
    QObject *scale = controller.property("pictureScale").value<QObject *>();
    QVERIFY(scale);
    // Known before the picture is drawn: four pixels per canvas unit.
    QCOMPARE(scale->property("size").toSize(), QSize(400, 200));
    // The object is known here as a plain QObject, so the signal is named by text. The spy starts
    // after construction and sees just the changes made below.
    QSignalSpy changed(scale, SIGNAL(changed()));

    // The room is 800 x 300. Width would allow 800 / 100 = 8 pixels per unit, height 300 / 50 = 6;
    // the smaller one is used for both directions, so the label keeps its shape and fits.
    controller.getQmlImageSize(QSizeF(400, 200), 800, 300);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(scale->property("baseScaleX").toDouble(), 6.0);
    QCOMPARE(scale->property("baseScaleY").toDouble(), 6.0);
    // Before any zoom the current scale equals the base scale.
    QCOMPARE(scale->property("scaleX").toDouble(), 6.0);

    // Emptied so that the next check answers for the zoom alone; the number of signals is left
    // open in both checks.
    changed.clear();
    controller.updateZoomedItems(2);
    QVERIFY(!changed.isEmpty());
    // Zoom leaves the fitted scale as it is and multiplies the current one: 6 * 2 = 12.
    QCOMPARE(scale->property("baseScaleX").toDouble(), 6.0);
    QCOMPARE(scale->property("scaleX").toDouble(), 12.0);
    QCOMPARE(scale->property("scaleY").toDouble(), 12.0);
    // The working copy's item positions follow the zoom: the item lies at x = 10 on the canvas,
    // and 10 * 12 = 120.
    QCOMPARE(controller.workingCopy().items().value(1).posX, 120.0);

    // Without an image provider there is no picture to measure.
    FieldmateController blind(&label.canvas, &label.controller, nullptr);
    QVERIFY(blind.property("pictureScale").value<QObject *>()->property("size").toSize().isEmpty());
}

// Rows give a label file and the folder expected for it. Relative names count from the current
// directory, so "labels/shelf.hxl" gives the labels folder below it and a bare file name gives the
// directory itself.
void TestControllerInterface::labelFolder_data()
{
    QTest::addColumn<QString>("labelFile");
    QTest::addColumn<QString>("folder");
    const QString here = QDir::currentPath();
    QTest::newRow("no label file") << QString() << QString();
    QTest::newRow("absolute") << QStringLiteral("/srv/labels/shelf.hxl")
                              << QStringLiteral("/srv/labels");
    QTest::newRow("relative") << QStringLiteral("labels/shelf.hxl")
                              << QDir(here).filePath(QStringLiteral("labels"));
    QTest::newRow("bare name") << QStringLiteral("shelf.hxl") << here;
}

// Folders works from the file's name alone, so the rows need no such file on the disk.
void TestControllerInterface::labelFolder()
{
    QFETCH(QString, labelFile);
    QFETCH(QString, folder);
    const Folders folders(labelFile);
    QCOMPARE(folders.property("label").toString(), folder);
    if (labelFile.isEmpty()) {
        // A host's label: the controller knows no file.
        LabelFixture label(10, 10);
        // Made without naming a label file, so its own folders object has to report an empty
        // folder, just like one built from an empty name.
        FieldmateController controller(&label.canvas, &label.controller, nullptr);
        QObject *own = controller.property("folders").value<QObject *>();
        QVERIFY(own);
        QCOMPARE(own->property("label").toString(), QString());
    }
}

// Starts each test in declaration order, once for every row where it has a _data slot.
QTEST_MAIN(TestControllerInterface)
#include "tst_controller_interface.moc"
