#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Made before the application object of a benchmark that draws: the offscreen platform unless
// the caller names one, and a settings folder of the benchmark's own, removed when it ends, so
// that no run reads or writes the user's settings.
class OffscreenEnvironment
{
public:
    OffscreenEnvironment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
    }

private:
    QTemporaryDir m_configHome;
};
