/*
 * Passes the arguments on and returns morvexMain's result as exit code.
 */
#include "app/morvex_main.h"

int main(int argc, char** argv) {
    return morvex::morvexMain(argc, argv);
}
