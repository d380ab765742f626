/*
 * Runs the app; QApplication is built first, so it outlives LunavekApp.
 */
#include "app/LunavekApp.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    lunavek::LunavekApp lunavek(app);
    return lunavek.run();
}
