// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/qmlutils/scenegraphchoice.h"

#include <QQuickWindow>
#include <QtTest>

// Which OpenGL renderers count as running on the CPU, and that a user's QT_QUICK_BACKEND or
// QMLSCENE_DEVICE is kept. (The choice on a real X server is tested with the window, in
// tst_launcher_window.)
class TestSceneGraphChoice : public QObject
{
    Q_OBJECT
private slots:
    void softwareRenderers_data();
    void softwareRenderers();
    void environmentIsKept_data();
    void environmentIsKept();
    void choiceOnThisPlatform();
};

void TestSceneGraphChoice::softwareRenderers_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("Mesa llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("Mesa softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("Mesa swrast") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("OpenSWR") << QByteArray("SWR (LLVM 11.0.1, 256 bits)") << true;
    QTest::newRow("Windows generic") << QByteArray("GDI Generic") << true;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    // The LLVM of a graphics driver's shader compiler is not llvmpipe.
    QTest::newRow("AMD through LLVM")
        << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13)")
        << false;
    QTest::newRow("VMware's accelerated SVGA")
        << QByteArray("SVGA3D; build: RELEASE; LLVM;") << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1050/PCIe/SSE2") << false;
    QTest::newRow("virgl (the host's processor)")
        << QByteArray("virgl (Mesa Intel(R) Xe)") << false;
}

void TestSceneGraphChoice::softwareRenderers()
{
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(isSoftwareOpenGLRenderer(renderer), software);
}

void TestSceneGraphChoice::environmentIsKept_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("software");
    QTest::newRow("software asked")
        << QByteArray("QT_QUICK_BACKEND") << QByteArray("software") << true;
    QTest::newRow("set and empty: OpenGL")
        << QByteArray("QT_QUICK_BACKEND") << QByteArray() << false;
    QTest::newRow("the older variable")
        << QByteArray("QMLSCENE_DEVICE") << QByteArray("software") << true;
}

void TestSceneGraphChoice::environmentIsKept()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, software);
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QMLSCENE_DEVICE");
    qputenv(variable.constData(), value);
    const SceneGraphChoice choice = chooseSceneGraph();
    QCOMPARE(choice.reason, SceneGraphChoice::FromEnvironment);
    QCOMPARE(choice.software, software);
    // Qt is left to read the variable itself: nothing was asked of it.
    QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
    QVERIFY(choice.openGLRenderer.isEmpty());
    qunsetenv(variable.constData());
}

// On the platform the test runs on (offscreen, normally without any OpenGL), the choice
// follows what OpenGL there is, and a software choice is passed on to Qt Quick.
void TestSceneGraphChoice::choiceOnThisPlatform()
{
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("QMLSCENE_DEVICE");
    const SceneGraphChoice choice = chooseSceneGraph();
    QVERIFY(choice.reason != SceneGraphChoice::FromEnvironment);
    QCOMPARE(choice.openGLRenderer.isEmpty(), choice.reason == SceneGraphChoice::NoOpenGL);
    QCOMPARE(choice.software, choice.reason != SceneGraphChoice::HardwareOpenGL);
    if (choice.reason != SceneGraphChoice::NoOpenGL)
        QCOMPARE(isSoftwareOpenGLRenderer(choice.openGLRenderer), choice.software);
    QCOMPARE(QQuickWindow::sceneGraphBackend(),
             choice.software ? QStringLiteral("software") : QString());
    qInfo().noquote() << choice.describe();
}

QTEST_MAIN(TestSceneGraphChoice)

#include "tst_scenegraphchoice.moc"
