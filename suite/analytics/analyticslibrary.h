// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QJsonObject>
#include <QString>

// Usage analytics. Events never leave the machine: each one is appended as one JSON line to
// a local file, by default <application data folder>/analytics.jsonl. The environment
// variable FIELDMATE_ANALYTICS_FILE names another file, or "off" to write nothing.
class AnalyticsLibrary
{
public:
    enum AnalyticHitType {
        AppOpenHit = 1,
        AppCloseHit = 2,
        ScreenViewHit = 3,
        EventHit = 4,
    };

    static void sendAppOpenHit(QString runId, QString appName, QString version);
    static void sendAppCloseHit(QString runId, QString appName, QString version);
    static void sendAnalyticHit(AnalyticHitType type, QJsonObject data);

    /// The file events are written to; empty when analytics are off.
    static QString eventFilePath();
};
