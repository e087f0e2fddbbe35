/*
 * Hands out one function-local static TransferSelection, built on first call.
 */
#include "TransferSelection.h"

TransferSelection& transferSelection() {
    static TransferSelection selection;
    return selection;
}
