#pragma once

#include "suite/canvas/idatasourceitem.h"
#include "suite/canvas/item.h"

#include <QString>
#include <QStringList>

#include <memory>

// The concrete item kinds: RectangleItem ("rectangle"), LineItem ("line"), TextItem ("text"),
// BarcodeItem ("barcode"), ImageItem ("image"), RfidItem ("rfid") and StampItem ("stamp").
// Text, barcode, image, RFID and stamp items are data-aware (IDatasourceItem).

/// Every kind name a label file may use, in a fixed order.
QStringList itemKinds();

/// A new item of the named kind, or null for an unknown kind.
std::unique_ptr<Item> createItem(const QString &kind, qint16 id);
