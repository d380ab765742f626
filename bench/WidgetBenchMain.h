#pragma once

// The main of a benchmark program that shows widgets: the offscreen
// platform unless another is asked for, and settings of the benchmark's own.

#include "platform/settings/Preferences.h"

#include <QDir>

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace lunavek {

inline int runWidgetBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("LunavekBench");
    auto& prefs = *new platform::Preferences(QDir::temp().filePath("lunavek-bench.ini"));
    platform::Preferences::setShared(&prefs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace lunavek
