#pragma once

#include "FakeSerialComponent.h"
#include "ProtocolEngine.h"
#include "TransferSession.h"

// A transfer session of a test's own, with its engine on a scripted port: each case builds a fresh one, so no
// record carries over from the case before.
struct SessionOnFakePort {
    FakeSerialComponent port;
    TransferSession session;
    ProtocolEngine engine{port, session};
};
