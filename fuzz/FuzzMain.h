#pragma once

// Shared by the fuzz targets: a Qt application object for code that needs
// one, made once on the first input.
#include <QCoreApplication>

namespace fuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace fuzz
