// idiomat: chooses the language of vorlix by writing Language.txt in the current directory.

#include "CIdiomatApp.h"

int main(int argc, char* argv[]) {
    CIdiomatApp app(argc, argv);
    return app.initInstance();
}
