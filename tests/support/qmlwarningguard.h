// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

class QQmlEngine;

// Makes a QML warning that a Qt Quick test does not expect fail that test. Call from the
// runner's qmlEngineAvailable(QQmlEngine *). Every warning the engine reports (a TypeError or
// ReferenceError in a binding, "Invalid image provider", a failed signal connection, ...) is
// written as before; unless the running test announced it with TestCase.ignoreWarning() (in
// C++ QTest::ignoreMessage), the test function that was running fails with
// "Unexpected QML warning: <the warning>". A warning outside any test function (while a test
// file's components are created or destroyed) fails the run as well.
void guardQmlWarnings(QQmlEngine *engine);
