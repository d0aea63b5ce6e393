// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/qmlutils/qmlimageprovidercode.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A picture whose corners can be told apart, so scaling and orientation show.
QImage testPicture(QColor fill, QSize size = QSize(40, 30))
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(fill);
    picture.setPixelColor(0, 0, Qt::blue);
    return picture;
}

QQuickImageProvider *engineProvider(QQmlEngine &engine, const QString &providerId)
{
    return static_cast<QQuickImageProvider *>(engine.imageProvider(providerId));
}

// A window showing the provider's picture in an Image with the given further properties; the
// Image, or null with error set. root keeps the window.
QQuickItem *showPicture(QQmlEngine &engine, const char *imageProperties,
                        std::unique_ptr<QObject> *root, QString *error)
{
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick 2.12\n"
                                 "import QtQuick.Window 2.1\n"
                                 "Window {\n"
                                 "    width: 100; height: 100; visible: true\n"
                                 "    property alias picture: picture\n"
                                 "    Image { id: picture; cache: false; ")
                          + imageProperties
                          + "\n            source: 'image://canvasImage/readOnlyCanvas' }\n"
                            "}\n",
                      // A local URL keeps loading synchronous (no remote qmldir look-ups).
                      QUrl::fromLocalFile(QDir::current().filePath("window.qml")));
    root->reset(component.create());
    if (!*root) {
        *error = component.errorString();
        return nullptr;
    }
    auto *picture = (*root)->property("picture").value<QQuickItem *>();
    if (!picture)
        *error = QStringLiteral("the window has no picture");
    return picture;
}

} // namespace

class TestQmlImageProviderCode : public QObject
{
    Q_OBJECT

private slots:
    void qmlShowsTheStoredPicture();
    void requestedSizes_data();
    void requestedSizes();
    void drawnOnRequest();
    void providerDeletedBeforeEngine();
    void engineDeletedBeforeProvider();
    void sameIdRegisteredAgain();
    void withoutEngineOnlyStores();
};

void TestQmlImageProviderCode::qmlShowsTheStoredPicture()
{
    QQmlApplicationEngine engine;
    QmlImageProviderCode provider(&engine, "canvasImage");
    QCOMPARE(provider.providerId(), QString("canvasImage"));
    provider.setImage(testPicture(Qt::red), "readOnlyCanvas");

    std::unique_ptr<QObject> root;
    QString error;
    QQuickItem *picture = showPicture(engine, "", &root, &error);
    QVERIFY2(picture, qPrintable(error));

    QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
    QCOMPARE(picture->property("sourceSize").toSize(), QSize(40, 30));
    QSharedPointer<QQuickItemGrabResult> grab = picture->grabToImage();
    QVERIFY(grab);
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait());
    const QImage shown = grab->image();
    QCOMPARE(shown.size(), QSize(40, 30));
    QCOMPARE(shown.pixelColor(20, 15), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));

    // A new picture under the same id is what the next load shows (the window reloads by
    // clearing the source and setting it again); loaded on the engine's loader thread this time.
    provider.setImage(testPicture(Qt::green, QSize(60, 20)), "readOnlyCanvas");
    picture->setProperty("asynchronous", true);
    picture->setProperty("source", QUrl());
    picture->setProperty("source", QUrl("image://canvasImage/readOnlyCanvas"));
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    QCOMPARE(picture->property("sourceSize").toSize(), QSize(60, 20));

    // An id nobody stored fails to load instead of showing a stale picture.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Failed to get image from provider.*nothingHere"));
    picture->setProperty("source", QUrl("image://canvasImage/nothingHere"));
    QTRY_COMPARE(picture->property("status").toInt(), 3 /* Image.Error */);
}

void TestQmlImageProviderCode::requestedSizes_data()
{
    QTest::addColumn<bool>("drawn"); // kept as a renderer instead of an image
    QTest::addColumn<QString>("imageId");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected"); // invalid: no picture

    for (const bool drawn : {false, true}) {
        const char *kind = drawn ? "drawn: " : "stored: ";
        auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(kind + QString(name)));
        };
        row("natural size") << drawn << "pic" << QSize() << QSize(40, 30);
        row("zero request is natural") << drawn << "pic" << QSize(0, 0) << QSize(40, 30);
        row("width only keeps ratio") << drawn << "pic" << QSize(20, 0) << QSize(20, 15);
        row("height only keeps ratio") << drawn << "pic" << QSize(-1, 60) << QSize(80, 60);
        row("both given") << drawn << "pic" << QSize(10, 10) << QSize(10, 10);
        row("unknown id") << drawn << "other" << QSize() << QSize();
        row("ids are case-sensitive") << drawn << "PIC" << QSize() << QSize();
    }
}

void TestQmlImageProviderCode::requestedSizes()
{
    QFETCH(bool, drawn);
    QFETCH(QString, imageId);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);

    QQmlApplicationEngine engine;
    QmlImageProviderCode provider(&engine, "canvasImage");
    if (drawn)
        provider.setImageRenderer(
            [](const QSize &size) {
                return testPicture(Qt::red, size.isEmpty() ? QSize(40, 30) : size);
            },
            QSize(40, 30), "pic");
    else
        provider.setImage(testPicture(Qt::red), "pic");
    QQuickImageProvider *registered = engineProvider(engine, "canvasImage");
    QVERIFY(registered);
    QCOMPARE(registered->imageType(), QQmlImageProviderBase::Image);

    QSize size(-7, -7);
    const QImage answer = registered->requestImage(imageId, &size, requested);
    if (!expected.isValid()) {
        QVERIFY(answer.isNull());
        return;
    }
    QCOMPARE(answer.size(), expected);
    QCOMPARE(size, QSize(40, 30)); // always the picture's own size
}

// A picture kept as a renderer is drawn at the size the window asks for, in the thread that
// made the provider even when the engine's loader thread asks; the full picture only for
// image(), once. A picture set afterwards replaces it.
void TestQmlImageProviderCode::drawnOnRequest()
{
    QQmlApplicationEngine engine;
    QmlImageProviderCode provider(&engine, "canvasImage");
    QList<QSize> asked;
    QList<QThread *> threads;
    provider.setImageRenderer(
        [&](const QSize &size) {
            asked.append(size);
            threads.append(QThread::currentThread());
            return testPicture(Qt::red, size.isEmpty() ? QSize(400, 300) : size);
        },
        QSize(400, 300), "readOnlyCanvas");
    QCOMPARE(provider.imageSize("readOnlyCanvas"), QSize(400, 300));
    QVERIFY(asked.isEmpty());

    std::unique_ptr<QObject> root;
    QString error;
    QQuickItem *picture =
        showPicture(engine, "asynchronous: true; sourceSize.width: 40;", &root, &error);
    QVERIFY2(picture, qPrintable(error));
    QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
    QCOMPARE(QSizeF(picture->implicitWidth(), picture->implicitHeight()), QSizeF(40, 30));
    QCOMPARE(asked, QList<QSize> {QSize(40, 30)});
    QCOMPARE(threads, QList<QThread *> {QThread::currentThread()});

    const QImage full = provider.image("readOnlyCanvas");
    QCOMPARE(full.size(), QSize(400, 300));
    QCOMPARE(provider.image("readOnlyCanvas").cacheKey(), full.cacheKey());
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked.last().isEmpty());

    provider.setImage(testPicture(Qt::green, QSize(6, 6)), "readOnlyCanvas");
    QCOMPARE(provider.imageSize("readOnlyCanvas"), QSize(6, 6));
    QCOMPARE(provider.image("readOnlyCanvas").pixelColor(3, 3), QColor(Qt::green));
    QCOMPARE(asked.size(), 2);
}

void TestQmlImageProviderCode::providerDeletedBeforeEngine()
{
    // The launcher's order: the provider goes first, the engine later deletes what it was given.
    auto engine = std::make_unique<QQmlApplicationEngine>();
    auto provider = std::make_unique<QmlImageProviderCode>(engine.get(), "canvasImage");
    provider->setImage(testPicture(Qt::red), "readOnlyCanvas");
    QQuickImageProvider *registered = engineProvider(*engine, "canvasImage");
    QVERIFY(registered);

    provider.reset();
    QCOMPARE(engineProvider(*engine, "canvasImage"), registered);
    // The store outlives the object that filled it for as long as the engine may ask.
    QSize size;
    QCOMPARE(registered->requestImage("readOnlyCanvas", &size, QSize()).size(), QSize(40, 30));
    engine.reset();
}

void TestQmlImageProviderCode::engineDeletedBeforeProvider()
{
    auto engine = std::make_unique<QQmlApplicationEngine>();
    QmlImageProviderCode provider(engine.get(), "canvasImage");
    provider.setImage(testPicture(Qt::red), "readOnlyCanvas");

    engine.reset();
    // Still a usable store; nothing of the engine is touched any more.
    QCOMPARE(provider.image("readOnlyCanvas").size(), QSize(40, 30));
    provider.setImage(testPicture(Qt::green, QSize(5, 5)), "readOnlyCanvas");
    QCOMPARE(provider.image("readOnlyCanvas").size(), QSize(5, 5));
}

void TestQmlImageProviderCode::sameIdRegisteredAgain()
{
    // A host that replaces its provider: the engine drops (and deletes) the first provider
    // object; both QmlImageProviderCode objects stay safe to use and to delete.
    QQmlApplicationEngine engine;
    auto first = std::make_unique<QmlImageProviderCode>(&engine, "canvasImage");
    first->setImage(testPicture(Qt::red), "readOnlyCanvas");
    auto second = std::make_unique<QmlImageProviderCode>(&engine, "canvasImage");
    second->setImage(testPicture(Qt::green, QSize(8, 8)), "readOnlyCanvas");

    QSize size;
    QCOMPARE(engineProvider(engine, "canvasImage")
                 ->requestImage("readOnlyCanvas", &size, QSize())
                 .size(),
             QSize(8, 8));
    QCOMPARE(first->image("readOnlyCanvas").size(), QSize(40, 30));
    first.reset();
    second.reset();
}

void TestQmlImageProviderCode::withoutEngineOnlyStores()
{
    QmlImageProviderCode provider(nullptr, "canvasImage");
    QVERIFY(provider.image("readOnlyCanvas").isNull());
    provider.setImage(testPicture(Qt::red), "readOnlyCanvas");
    QCOMPARE(provider.image("readOnlyCanvas").pixelColor(1, 1), QColor(Qt::red));
}

QTEST_MAIN(TestQmlImageProviderCode)
#include "tst_qmlimageprovidercode.moc"
