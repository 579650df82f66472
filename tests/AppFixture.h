// Shared set-up of the shell's tests: settings, data folder and interaction in a temporary place.
#pragma once

#include "ui/Interaction.h"
#include "ui/RecordingInteraction.h"
#include "ui/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

class AppFixture {
public:
    AppFixture()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
        qputenv("TESSARO_DATA_DIR", (dir.path() + QStringLiteral("/data")).toUtf8());
        ui::ApplyDefaultSettings();
        ui::setInteraction(&ui);
    }
    ~AppFixture() { ui::setInteraction(nullptr); }

    // The file behind the settings store.
    QString settingsFile() const
    {
        std::unique_ptr<QSettings> s(ui::openSettingsStore());
        return s->fileName();
    }
    std::unique_ptr<QSettings> store() const { return std::unique_ptr<QSettings>(ui::openSettingsStore()); }

    QTemporaryDir dir;
    ui::RecordingInteraction ui;
};

// Runs every event posted so far, such as the first-show steps a window queues when it is shown: a
// marker posted now arrives after all of them. True once the marker arrived.
inline bool runPostedEvents()
{
    bool arrived = false;
    QObject marker;
    QTimer::singleShot(0, &marker, [&arrived] { arrived = true; });
    return QTest::qWaitFor([&arrived] { return arrived; });
}
