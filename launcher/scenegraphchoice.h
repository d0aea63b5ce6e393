// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the window is drawn with. Qt Quick draws with OpenGL unless told otherwise; where
// OpenGL itself runs on the CPU (Mesa's llvmpipe or softpipe: virtual machines, remote
// desktops, a virtual X server) the launcher draws with Qt Quick's software renderer instead,
// which paints with the CPU directly: no shader has to be compiled before the first frame,
// and only the changed parts of the window are drawn again. Where there is no OpenGL at all
// it does the same, so the window still shows. QT_QUICK_BACKEND (or the older
// QMLSCENE_DEVICE), when set, is the user's choice and is left to Qt: set and empty, it asks
// for OpenGL.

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
/// once, after the application object exists and before the first Qt Quick window. It reads
/// the renderer of the application's shared OpenGL context (Qt::AA_ShareOpenGLContexts); only
/// where there is none does it make a context of its own for the question.
SceneGraphChoice chooseSceneGraph();
