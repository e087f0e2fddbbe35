/*
 * Hands out one function-local static TransferControl, built on first call.
 */
#include "TransferControl.h"

TransferControl& transferControl() {
    static TransferControl control;
    return control;
}
