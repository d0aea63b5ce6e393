// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What Qt Quick windows are drawn with, chosen once before the first one is made. Part of
// HxQmlUtils, so that every program showing the connector (the launcher, a host application)
// makes the same choice; see docs/embedding.md.
//
// Qt Quick draws with OpenGL unless told otherwise, and where no OpenGL context can be made
// (no graphics driver, QT_QPA_PLATFORM=offscreen without a display) its default renderer ends
// the program at the first frame ("Failed to create OpenGL context"). chooseSceneGraph() asks
// for an OpenGL context and draws with Qt Quick's software renderer where there is none, and
// also where OpenGL itself runs on the CPU (Mesa's llvmpipe or softpipe: virtual machines,
// remote desktops, a virtual X server): the software renderer paints with the CPU directly,
// no shader has to be compiled before the first frame, and only the changed parts of a window
// are drawn again. QT_QUICK_BACKEND (or the older QMLSCENE_DEVICE), when set, is the user's
// choice and is left to Qt: set and empty, it asks for OpenGL.

struct SceneGraphChoice
{
    enum Reason {
        FromEnvironment, // QT_QUICK_BACKEND or QMLSCENE_DEVICE is set
        HardwareOpenGL, // OpenGL runs on a graphics processor: Qt's default stays
        SoftwareOpenGL, // OpenGL runs on the CPU: software renderer
        NoOpenGL // no OpenGL context could be made: software renderer
    };
    Reason reason = FromEnvironment;
    bool software = false;
    // The OpenGL renderer's own name (GL_RENDERER), where one was asked.
    QByteArray openGLRenderer;

    /// One line for the log: what draws the window, and why.
    QString describe() const;
};

/// Whether an OpenGL renderer name (GL_RENDERER) is a rasterizer that runs on the CPU.
bool isSoftwareOpenGLRenderer(const QByteArray &renderer);

/// Chooses the scene graph for the windows still to be made and returns the choice. Call it
/// once, after the application object exists and before the QML engine creates the first
/// Qt Quick window (a host: before QQmlApplicationEngine::load or the first QQuickView). It reads
/// the renderer of the application's shared OpenGL context (Qt::AA_ShareOpenGLContexts); only
/// where there is none does it make a context of its own for the question.
SceneGraphChoice chooseSceneGraph();
