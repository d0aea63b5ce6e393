// SPDX-License-Identifier: LGPL-2.1-or-later
// A label as the label targets load it: a canvas up to the model's largest size, its sources
// and its file controller.
#pragma once

#include "fuzz/fuzz_support.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/labelfile/filecontroller.h"

#include <QColor>

struct FuzzLabel
{
    static constexpr double maxCanvas = 13824.0;

    HxCanvasModel canvas {{Qt::black, Qt::white}, 100.0, 100.0, maxCanvas, maxCanvas};
    HxDatasourceManager manager;
    DatasourceController datasources {&canvas, &manager};
    FileController files {&canvas, &datasources};

    /// Loads the label file at path; false when it is refused, which must name a problem.
    bool load(const QString &path)
    {
        if (files.loadLabel(path, true, true))
            return true;
        FUZZ_CHECK(!files.lastErrors().isEmpty(),
                   QStringLiteral("a refused load names no problem"));
        return false;
    }
};
