// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/logging/logger.h"

// The controller's records carry the controller's own source file, fieldmate_controller, in
// whichever of its files they are written (the validation has a file of its own).
const char *controllerSourceFile();

#define CONTROLLER_LOG_WARNING()                                                                   \
    CuteMessageLogger(loggerInstance(), Logger::Warning, controllerSourceFile(), __LINE__,         \
                      Q_FUNC_INFO)                                                                 \
        .write()
