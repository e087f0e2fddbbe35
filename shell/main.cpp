// vorlix: the data exchange manager, coordinate editor and GSI-to-DXF converter for the KPL-310.

#include "CVORLIXApp.h"

int main(int argc, char* argv[]) {
    CVORLIXApp app(argc, argv);
    return app.initInstance();
}
