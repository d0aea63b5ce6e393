// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import librariesqml.HxFieldmate 1.0

// Drop target over one data-aware item of the picture. A free item takes a dropped field;
// a connected one shows its connection as a chip with a remove cross, and is a Tab stop where
// Delete removes the connection. Its place and connection are read from its row of the item
// model, and its layer (the Repeater's parent) draws it: a big label has hundreds of them.
DropTarget {
}
