// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"
#include "controller/fieldmate_records.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <array>

class HxDatasource;
class HxDatasourceManager;
class QRandomGenerator;

// Builds the window's catalogue: one working record per data source of the label with its
// fields, the items connected to each field and one colour per connection, and the lists the
// QML window reads.
//
// Colours come from a fixed palette in an order shuffled once per builder, so that two
// windows opened one after the other do not start with the same colours; every connection
// takes the next colour, and a rebuild of the whole catalogue starts again at the first.
class FIELDMATE_EXPORT CatalogueBuilder
{
public:
    /// Shuffles the palette with the system's random generator.
    CatalogueBuilder();
    /// Shuffles the palette with the generator given (a seeded one in tests).
    explicit CatalogueBuilder(QRandomGenerator &generator);

    /// The palette in this builder's order.
    QStringList colors() const { return m_colors; }
    /// The colour for the next connection.
    QString nextColor();
    /// The colour for the next connection, skipping the colours in inUse: the next entry in
    /// this builder's order that no connection on screen has. Only when every entry is in use
    /// does it fall back to the plain next one.
    QString nextColor(const QSet<QString> &inUse);
    /// The colour for a connection the user makes, with the colours in inUse on screen: with
    /// none, the plain next one; otherwise the free entry farthest, by perceptual distance,
    /// from the one on screen nearest to it (of equals, the first in this builder's order
    /// from the next one on), so that connections side by side look different. Only when
    /// every entry is in use does it fall back to the plain next one.
    QString farthestColor(const QSet<QString> &inUse);
    /// How different two colours ("#rrggbb") look: their distance in OKLab (0 the same; the
    /// palette's greens and yellows that pass for one another lie under 0.1).
    static double perceptualDistance(const QString &a, const QString &b);
    /// The colours of the connected items, leaving out those of one source (-1: none left out).
    static QSet<QString> colorsInUse(const QMap<int, DataAwareItem> &items,
                                     int exceptDataSourceId = -1);

    /// The working record of one source. Every item connected to one of its fields gets the
    /// source's name and the next colour.
    DataSourceInfoRaw readSource(int dataSourceId, const HxDatasource &dataSource,
                                 QMap<int, DataAwareItem> &items);
    /// The records of every source of the manager, colours from the first again.
    QMap<int, DataSourceInfoRaw> readAll(const HxDatasourceManager &manager,
                                         QMap<int, DataAwareItem> &items);

    /// The lists the window reads: DataAwareItem and DataSourceInfo values in id order. The
    /// items come with their card strips (assignCardSlots).
    static QVariantList qmlItems(const QMap<int, DataAwareItem> &items);
    /// Connected items that overlap on the picture (by more than half a pixel) share it: each
    /// one's card takes its own strip of the item, the top-most item (then the left-most, then
    /// the lower id) the first one, so stacked cards never cover one another's names. Sets
    /// cardSlot and cardSlots of every item of the list (0 and 1 where nothing overlaps). The
    /// items are put into the cells of a grid as large as a typical item and compared only
    /// with those of their own cells (an item spanning many cells with all), so the work
    /// follows the number of overlaps, not the square of the number of items.
    static void assignCardSlots(QVector<DataAwareItem> &items);
    static QVariantList qmlSources(const QMap<int, DataSourceInfoRaw> &sources);

    /// The fixed palette, before shuffling.
    static const QStringList &palette();

private:
    /// readSource with the colours taken so far, which it adds to.
    DataSourceInfoRaw readSource(int dataSourceId, const HxDatasource &dataSource,
                                 QMap<int, DataAwareItem> &items, QSet<QString> &inUse);

    static std::array<double, 3> oklab(const QString &color);
    std::array<double, 3> labOf(const QString &color);

    QStringList m_colors;
    int m_nextColorIndex = 0;
    QHash<QString, std::array<double, 3>> m_labs;
};
