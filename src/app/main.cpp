// Tessaro, a desktop client for Oracle Data Pump.
#include "app/Startup.h"

int main(int argc, char **argv)
{
    return app::runTessaro(argc, argv);
}
