// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/qmlutils/scenegraphchoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <memory>

namespace {

// The renderer of a context, made current on a surface of its own for the question.
QByteArray rendererOf(QOpenGLContext *context)
{
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return QByteArray();
    const auto *name =
        reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const QByteArray renderer(name ? name : "");
    context->doneCurrent();
    return renderer;
}

} // namespace

bool isSoftwareOpenGLRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.trimmed().toLower();
    // Mesa: llvmpipe, softpipe, the older swrast ("Software Rasterizer") and OpenSWR; the
    // generic renderers of other systems. A graphics processor's name may mention LLVM (the
    // compiler of its driver) without being one of these.
    static const char *const prefixes[] = {"llvmpipe", "softpipe", "swr "};
    for (const char *prefix : prefixes) {
        if (name.startsWith(prefix))
            return true;
    }
    static const char *const names[] = {"software rasterizer", "software renderer", "gdi generic",
                                        "basic render driver"};
    for (const char *part : names) {
        if (name.contains(part))
            return true;
    }
    return false;
}

QString SceneGraphChoice::describe() const
{
    const QString renderer = QString::fromUtf8(openGLRenderer);
    switch (reason) {
    case FromEnvironment:
        return QStringLiteral("Qt Quick draws as QT_QUICK_BACKEND or QMLSCENE_DEVICE asks");
    case HardwareOpenGL: return QStringLiteral("Qt Quick draws with OpenGL (%1)").arg(renderer);
    case SoftwareOpenGL:
        return QStringLiteral("Qt Quick draws with its software renderer: OpenGL here runs on "
                              "the CPU (%1)")
            .arg(renderer);
    case NoOpenGL:
        return QStringLiteral("Qt Quick draws with its software renderer: no OpenGL context "
                              "could be made");
    }
    return QString();
}

SceneGraphChoice chooseSceneGraph()
{
    SceneGraphChoice choice;
    // As Qt reads them: QT_QUICK_BACKEND first.
    for (const char *variable : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE"}) {
        if (qEnvironmentVariableIsSet(variable)) {
            choice.reason = SceneGraphChoice::FromEnvironment;
            choice.software = qgetenv(variable) == "software";
            return choice;
        }
    }
    // The application's shared context exists already when Qt::AA_ShareOpenGLContexts was
    // set; otherwise a context is made for the question.
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> ownContext;
    if (!context) {
        ownContext = std::make_unique<QOpenGLContext>();
        ownContext->create();
        context = ownContext.get();
    }
    if (context->isValid())
        choice.openGLRenderer = rendererOf(context);
    if (choice.openGLRenderer.isEmpty())
        choice.reason = SceneGraphChoice::NoOpenGL;
    else if (isSoftwareOpenGLRenderer(choice.openGLRenderer))
        choice.reason = SceneGraphChoice::SoftwareOpenGL;
    else
        choice.reason = SceneGraphChoice::HardwareOpenGL;
    choice.software = choice.reason != SceneGraphChoice::HardwareOpenGL;
    if (choice.software)
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    return choice;
}
